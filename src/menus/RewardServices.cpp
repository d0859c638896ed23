#include "menus/RewardServices.h"

#include <spdlog/spdlog.h>

#include "data/DataManager.h"

#if __has_include("services/ToolManager.h")
#include "services/ToolManager.h"
#define VEXAR_HAS_TOOL_MANAGER 1
#endif
#if __has_include("platform/Platform.h")
#include "platform/Platform.h"
#define VEXAR_HAS_PLATFORM 1
#endif

namespace game::rewards {

namespace {
// The handler while the program has no ad service.
std::function<void(REWARDSTATE)>& LocalHandler() {
    static std::function<void(REWARDSTATE)> handler;
    return handler;
}

template <class D>
void RunAtomically(D* dm, const std::function<void()>& change) {
    if constexpr (requires { dm->Atomically(change); })
        dm->Atomically(change);
    else
        change();
}
}  // namespace

void ShowVideoReward() {
    if (TestHooks::videoRequested) {
        TestHooks::videoRequested();
        return;
    }
#ifdef VEXAR_HAS_TOOL_MANAGER
    if (auto* tm = ToolManager::Instance()) tm->ShowVideoReward();
#else
    spdlog::info("rewards: no rewarded video service");
#endif
}

void SetRewardHandler(std::function<void(REWARDSTATE)> handler) {
#ifdef VEXAR_HAS_TOOL_MANAGER
    if (auto* tm = ToolManager::Instance()) {
        tm->SetCallbackRewardVideo(std::move(handler));
        return;
    }
#endif
    LocalHandler() = std::move(handler);
}

void DeliverVideoResult(REWARDSTATE state) {
#ifdef VEXAR_HAS_TOOL_MANAGER
    if (auto* tm = ToolManager::Instance()) {
        if (tm->rewardCallback) tm->rewardCallback(state);
        return;
    }
#endif
    if (auto handler = LocalHandler()) handler(state);
}

void ScheduleNotification(const std::string& title, const std::string& body, double delaySeconds) {
    if (TestHooks::notifications) TestHooks::notifications->push_back({title, body, delaySeconds});
#ifdef VEXAR_HAS_PLATFORM
    platform::Platform::notifications().Schedule(title, body, delaySeconds);
#else
    spdlog::info("rewards: notification in {} s: \"{}\" \"{}\"", delaySeconds, title, body);
#endif
}

void Atomically(const std::function<void()>& change) {
    if (auto* dm = DataManager::Instance())
        RunAtomically(dm, change);
    else
        change();
}

}  // namespace game::rewards
