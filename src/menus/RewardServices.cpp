/*
 * Routes the reward code to the ad service, the notifications and the data store, and uses a local
 * slot or a plain call when the ad service or the data store has no instance. Both setters and
 * DeliverVideoResult choose where the handler lives by whether a ToolManager exists at that
 * moment, so a handler is found again only if that has not changed in between.
 */
#include "menus/RewardServices.h"

#include "data/DataManager.h"
#include "platform/INotifications.h"
#include "platform/Platform.h"
#include "services/ToolManager.h"

namespace game::rewards {

namespace {
// The handler while the scene has no ad service (tests of the menus alone).
std::function<void(REWARDSTATE)>& LocalHandler() {
    static std::function<void(REWARDSTATE)> handler;
    return handler;
}
}  // namespace

void ShowVideoReward() {
    if (TestHooks::videoRequested) {
        TestHooks::videoRequested();
        return;
    }
    if (auto* tm = ToolManager::instance()) tm->ShowVideoReward();
}

void SetRewardHandler(std::function<void(REWARDSTATE)> handler) {
    if (auto* tm = ToolManager::instance()) {
        tm->SetCallbackRewardVideo(std::move(handler));
        return;
    }
    LocalHandler() = std::move(handler);
}

void AssignRewardCallback(std::function<void(REWARDSTATE)> handler) {
    if (auto* tm = ToolManager::instance()) {
        tm->rewardCallback = std::move(handler);
        return;
    }
    LocalHandler() = std::move(handler);
}

void DeliverVideoResult(REWARDSTATE state) {
    // Runs a copy, so the handler may replace or clear the current one while it is still running.
    std::function<void(REWARDSTATE)> handler;
    if (auto* tm = ToolManager::instance())
        handler = tm->rewardCallback;
    else
        handler = LocalHandler();
    if (handler) handler(state);
}

void ScheduleNotification(const std::string& title, const std::string& body, double delaySeconds) {
    if (TestHooks::notifications) TestHooks::notifications->push_back({title, body, delaySeconds});
    platform::Platform::notifications().Schedule(title, body, delaySeconds);
}

bool Atomically(const std::function<void()>& change) {
    if (auto* dm = DataManager::Instance()) return dm->Atomically(change);
    change();
    return true;
}

}  // namespace game::rewards
