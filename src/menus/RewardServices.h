// The rewards' way to the ad service (rewarded videos), the local notifications and the data
// store's all-or-nothing changes. Tests can stand in for the video and the notifications.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "common/GameTypes.h"

namespace game::rewards {

// Asks for a rewarded video; does nothing when none is ready.
void ShowVideoReward();
// Makes `handler` the ad service's single reward handler (the last one set gets the result).
void SetRewardHandler(std::function<void(REWARDSTATE)> handler);
// The same by taking over the service's callback field directly (the lucky spin's way).
void AssignRewardCallback(std::function<void(REWARDSTATE)> handler);
// Delivers a video result to the current handler (the ad service calls it; so can tests).
void DeliverVideoResult(REWARDSTATE state);

// Schedules the local notification `delaySeconds` from now.
void ScheduleNotification(const std::string& title, const std::string& body, double delaySeconds);

// Runs `change` as one change of the player's data: all of its writes stored, or none (false;
// the records in memory then read as stored).
bool Atomically(const std::function<void()>& change);

// Test stand-ins: when set, a video request goes to `videoRequested` instead of the ad service,
// and every scheduled notification is also recorded here.
struct Notification {
    std::string title;
    std::string body;
    double delaySeconds = 0.0;
};
struct TestHooks {
    static inline std::function<void()> videoRequested;
    static inline std::vector<Notification>* notifications = nullptr;
};

}  // namespace game::rewards
