#pragma once
// The menu scene of MenuFixture for the daily calendar and the lucky spin: a set clock that moves
// with the frames, a seeded draw, and the rewarded video and the notifications stood in for.
#include "MenuFixture.h"
#include "engine/core/Random.h"
#include "menus/PopupDaily.h"
#include "menus/PopupReward.h"
#include "menus/RewardScreens.h"
#include "menus/RewardServices.h"
#include "menus/SpinEngine.h"
#include "menus/UISpin.h"

namespace rewards_test {

constexpr const char* kHome = "Canvas/Home";
constexpr const char* kDaily = "Canvas/Popups/PopupDaily(Clone)";
constexpr const char* kReward = "Canvas/Popups/PopupReward(Clone)";
constexpr const char* kSpin = "Canvas/Overlays/UISpin(Clone)";

class RewardsFixture : public menus_test::MenuFixture {
protected:
    void SetUp() override {
        MenuFixture::SetUp();
        clockMoves = true;
        engine::Random::Seed(7);
        game::RegisterRewardTemplates();
        game::rewards::TestHooks::videoRequested = [this] { ++videoRequests; };
        game::rewards::TestHooks::notifications = &notifications;
    }
    void TearDown() override {
        scene.reset();
        game::rewards::TestHooks::videoRequested = nullptr;
        game::rewards::TestHooks::notifications = nullptr;
        game::rewards::SetRewardHandler(nullptr);
        MenuFixture::TearDown();
    }

    // A program start on the current store (a later clock makes it a later day).
    void Start(int coins = -1) {
        Options o;
        if (coins >= 0) o.coins = coins;
        MenuFixture::Start(o);
        Run(1.f);  // the home column has slid in
    }

    // Shown: active and not scaled away.
    bool Visible(const std::string& path) {
        engine::GameObject* go = Find(path);
        return go && go->activeInHierarchy() && go->transform().localScale().x > 0.5f;
    }
    bool Badge(const char* button) { return Active(std::string(kHome) + "/RightFrame/" + button + "/redPoint"); }

    game::UISpin* Spin() {
        engine::GameObject* go = Find(kSpin);
        return go ? go->GetComponent<game::UISpin>() : nullptr;
    }
    game::SpinEngine* Wheel() {
        engine::GameObject* go = Find(std::string(kSpin) + "/WheelStage/Wheel");
        return go ? go->GetComponent<game::SpinEngine>() : nullptr;
    }
    void OpenSpin() {
        Click(std::string(kHome) + "/RightFrame/btnSpin");
        Run(0.3f);
    }
    // Runs until the reward box opens (or `limit` seconds pass).
    void RunUntilReward(float limit = 12.f) {
        for (int i = 0; i < static_cast<int>(limit * 60.f) && !Active(kReward); ++i) Frames(1);
    }
    void Video(game::REWARDSTATE state = game::REWARDSTATE::DONE) {
        game::rewards::DeliverVideoResult(state);
        Run(0.1f);
    }
    // The home screen again, as after closing an overlay.
    void NextDay(const char* when = "2027-01-06T08:00:00") {
        engine::Clock::SetNow(when);
        Start();
    }

    int videoRequests = 0;
    std::vector<game::rewards::Notification> notifications;
};

}  // namespace rewards_test
