// A "Game"-like scene for the daily calendar and the lucky spin: the shell managers, the data store,
// the home screen and the overlay and popup groups, on an in-memory store with a set clock, the
// rewarded video and the notifications stood in for, stepped in 1/60 s frames.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "data/DataManager.h"
#include "data/Keys.h"
#include "data/Money.h"
#include "engine/audio/Audio.h"
#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/prefs/MemoryPrefs.h"
#include "engine/prefs/Prefs.h"
#include "engine/resources/Resources.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiQuery.h"
#include "menus/HomeManager.h"
#include "menus/HomeScreen.h"
#include "menus/PopupDaily.h"
#include "menus/PopupReward.h"
#include "menus/RewardScreens.h"
#include "menus/RewardServices.h"
#include "menus/SpinEngine.h"
#include "menus/UISpin.h"
#include "platform/IAnalytics.h"
#include "services/AnalyticsManager.h"
#include "shell/EventDispatcher.h"
#include "shell/GameManager.h"
#include "shell/PopupManager.h"
#include "shell/ScreenManager.h"

namespace rewards_test {

struct EventLog : platform::IAnalytics {
    std::vector<std::string> names;
    void LogEvent(std::string_view name, const nlohmann::json&) override { names.emplace_back(name); }
    int Count(const std::string& name) const {
        int n = 0;
        for (const auto& s : names) n += s == name;
        return n;
    }
};

constexpr const char* kHome = "Canvas/Home";
constexpr const char* kDaily = "Canvas/Popups/PopupDaily(Clone)";
constexpr const char* kReward = "Canvas/Popups/PopupReward(Clone)";
constexpr const char* kSpin = "Canvas/Overlays/UISpin(Clone)";

class RewardsFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Time::Reset();
        engine::Input::Reset();
        engine::Audio::Init(true);
        engine::Resources::SetRoot(VEXAR_SOURCE_DIR "/assets");
        engine::Prefs::Set(std::make_unique<engine::MemoryPrefs>());
        engine::Clock::SetNow("2027-01-05T09:30:00");
        engine::Random::Seed(7);
        game::Money::Reset();
        game::GameManager::scene = game::Scene::HOME;
        game::AnalyticsManager::SetService(analytics);
        game::RegisterRewardTemplates();
        game::rewards::TestHooks::videoRequested = [this] { ++videoRequests; };
        game::rewards::TestHooks::notifications = &notifications;
    }
    void TearDown() override {
        scene.reset();
        game::rewards::TestHooks::videoRequested = nullptr;
        game::rewards::TestHooks::notifications = nullptr;
        game::rewards::SetRewardHandler(nullptr);
        game::AnalyticsManager::SetService(nullptr);
        game::Money::Reset();
        engine::Clock::Reset();
        engine::Prefs::Set(nullptr);
        engine::Input::Reset();
        engine::Time::Reset();
    }

    // A program start on the current store (a later clock makes it a later day).
    void Start(int coins = -1) {
        scene.reset();
        if (coins >= 0) engine::Prefs::Get().SetInt(game::Keys::KEY_COIN, coins);
        game::GameManager::scene = game::Scene::HOME;
        scene = std::make_unique<engine::Scene>("Game");
        scene->RequireSystem<engine::PhysicsWorld>();
        scene->RequireSystem<engine::TweenManager>();
        scene->RequireSystem<engine::EventSystem>();
        gm = scene->CreateObject("GameManager")->AddComponent<game::GameManager>();
        engine::GameObject* managers = scene->CreateObject("Managers");
        engine::Transform* mt = &managers->transform();
        scene->CreateObject("EventDispatcher", mt)->AddComponent<game::EventDispatcher>();
        dm = scene->CreateObject("DataManager", mt)->AddComponent<game::DataManager>();
        scene->CreateObject("AnalyticsManager", mt)->AddComponent<game::AnalyticsManager>();
        auto* screens = scene->CreateObject("ScreenManager", mt)->AddComponent<game::ScreenManager>();
        auto* popups = scene->CreateObject("PopupManager", mt)->AddComponent<game::PopupManager>();
        engine::GameObject* canvas = scene->CreateObject("Canvas");
        canvas->AddComponent<engine::Canvas>();
        canvas->AddComponent<engine::RectTransform>()->Set({0.f, 0.f}, {1.f, 1.f}, {0.5f, 0.5f}, {0.f, 0.f},
                                                           {0.f, 0.f});
        home = game::BuildHomeScreen(*scene, Root(canvas, "Home"));
        gm->homeManager = home;
        screens->Group = &Root(canvas, "Overlays")->transform();
        popups->Group = &Root(canvas, "Popups")->transform();
        scene->Begin();
        Run(1.f);  // the home column has slid in
    }

    engine::GameObject* Root(engine::GameObject* canvas, const char* name) {
        engine::GameObject* go = scene->CreateObject(name, &canvas->transform());
        go->AddComponent<engine::RectTransform>()->Set({0.f, 0.f}, {1.f, 1.f}, {0.5f, 0.5f}, {0.f, 0.f}, {0.f, 0.f});
        return go;
    }

    // Frames with the set clock moving along, as the program moves it.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            scene->Step(1.f / 60.f);
            engine::Clock::Tick(1.0 / 60.0);
        }
    }
    void Run(float seconds) { Frames(static_cast<int>(std::lround(seconds * 60.f))); }

    engine::GameObject* Find(const std::string& path) { return engine::UiQuery::FindByPath(*scene, path); }
    // A real press and release on the element, then the press feedback's delay.
    void Click(const std::string& path) {
        engine::GameObject* go = Find(path);
        ASSERT_NE(go, nullptr) << path;
        std::string error;
        ASSERT_TRUE(engine::UiQuery::Click(*scene, *go, &error)) << path << ": " << error;
        Run(0.4f);
    }
    bool Active(const std::string& path) {
        engine::GameObject* go = Find(path);
        return go && go->activeInHierarchy();
    }
    // Shown: active and not scaled away.
    bool Visible(const std::string& path) {
        engine::GameObject* go = Find(path);
        return go && go->activeInHierarchy() && go->transform().localScale().x > 0.5f;
    }
    std::string TextAt(const std::string& path) {
        engine::GameObject* go = Find(path);
        auto* t = go ? go->GetComponent<engine::Text>() : nullptr;
        return t ? t->text : "<none>";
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

    std::unique_ptr<engine::Scene> scene;
    game::GameManager* gm = nullptr;
    game::DataManager* dm = nullptr;
    game::HomeManager* home = nullptr;
    std::shared_ptr<EventLog> analytics = std::make_shared<EventLog>();
    int videoRequests = 0;
    std::vector<game::rewards::Notification> notifications;
};

}  // namespace rewards_test
