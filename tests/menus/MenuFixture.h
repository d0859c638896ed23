// A "Game"-like scene with the shell managers, the data store and the menu screens built by the
// game's own builders (home, level select with a chosen number of levels and, when asked, its item
// shop, the hangar, the rate prompt), on an in-memory store, with analytics and the store page
// recorded, stepped in 1/60 s frames.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/DataManager.h"
#include "data/Keys.h"
#include "data/Money.h"
#include "engine/audio/Audio.h"
#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/prefs/MemoryPrefs.h"
#include "engine/prefs/Prefs.h"
#include "engine/resources/Resources.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiQuery.h"
#include "menus/HomeManager.h"
#include "menus/HomeScreen.h"
#include "menus/PanelShop.h"
#include "menus/RateApp.h"
#include "menus/SelectLevelManager.h"
#include "menus/SelectLevelScreen.h"
#include "menus/ShopManager.h"
#include "menus/ShopScreens.h"
#include "menus/TutManager.h"
#include "menus/TutScreen.h"
#include "platform/IAnalytics.h"
#include "services/AnalyticsManager.h"
#include "shell/EventDispatcher.h"
#include "shell/GameManager.h"
#include "shell/PopupManager.h"
#include "shell/ScreenManager.h"

namespace menus_test {

// Keeps event names in the order they were logged and drops their parameters, so tests can count
// events but not inspect their payload.
struct Recorder : platform::IAnalytics {
    std::vector<std::string> names;
    void LogEvent(std::string_view name, const nlohmann::json&) override { names.emplace_back(name); }
    int Count(const std::string& name) const {
        int n = 0;
        for (const auto& s : names) n += s == name;
        return n;
    }
};

// SetUp prepares the shared services but builds no scene, so a test calls one of the Start
// overloads before using the manager pointers. Calling Start again acts as a restart: the scene is
// rebuilt while the stored preferences stay.
class MenuFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Time::Reset();
        engine::Input::Reset();
        engine::Audio::Init(true);
        // A new store for each test; it is not replaced by Start, which is what lets values
        // survive a restart within one test.
        engine::Prefs::Set(std::make_unique<engine::MemoryPrefs>());
        engine::Resources::SetRoot(VEXAR_SOURCE_DIR "/assets");
        // A fixed time keeps results that depend on the date repeatable. It moves only when
        // clockMoves is set.
        engine::Clock::SetNow("2027-01-05T09:30:00");
        game::Money::Reset();
        game::GameManager::scene = game::Scene::HOME;
        game::AnalyticsManager::SetService(analytics);
        // The lambda captures this fixture, so TearDown has to clear it before the fixture is
        // destroyed.
        game::RateApp::urlOpener = [this](const std::string& url) { opened.push_back(url); };
    }
    void TearDown() override {
        // The scene goes first, while the store, input and services its components may use still
        // exist.
        scene.reset();
        game::RateApp::urlOpener = nullptr;
        game::AnalyticsManager::SetService(nullptr);
        game::Money::Reset();
        engine::Clock::Reset();
        engine::Prefs::Set(nullptr);
        engine::Input::Reset();
        engine::Time::Reset();
    }

    engine::PlayerPrefs& prefs() { return engine::Prefs::Get(); }

    struct Options {
        int levels = 10;
        bool itemShop = false;     // the level map's booster panel
        // Left empty, the stored amount stays as it was; a value of 0 is written like any other.
        std::optional<int> coins;  // stored before the start
        bool tutorial = false;     // the first-run walk-through's overlay (as the stored step says)
    };
    // A program start on the current store.
    void Start(int levels = 10) { Start(Options{.levels = levels}); }
    // A program start with `coins` coins and the level map's item shop.
    void StartWithCoins(int coins) { Start(Options{.itemShop = true, .coins = coins}); }
    void Start(const Options& o) {
        // Destroys the old scene before the new one is made. Assigning over it would build the new
        // scene first, and two would exist for a moment.
        scene.reset();
        // Written before any manager exists, so whatever reads the store during start-up finds
        // this amount.
        if (o.coins) prefs().SetInt(game::Keys::KEY_COIN, *o.coins);
        game::GameManager::scene = game::Scene::HOME;
        scene = std::make_unique<engine::Scene>("Game");
        scene->RequireSystem<engine::PhysicsWorld>();
        scene->RequireSystem<engine::TweenManager>();
        scene->RequireSystem<engine::EventSystem>();
        gm = scene->CreateObject("GameManager")->AddComponent<game::GameManager>();
        auto* managers = scene->CreateObject("Managers");
        scene->CreateObject("EventDispatcher", &managers->transform())->AddComponent<game::EventDispatcher>();
        dm = scene->CreateObject("DataManager", &managers->transform())->AddComponent<game::DataManager>();
        scene->CreateObject("AnalyticsManager", &managers->transform())->AddComponent<game::AnalyticsManager>();
        auto* screens = scene->CreateObject("ScreenManager", &managers->transform())->AddComponent<game::ScreenManager>();
        auto* popups = scene->CreateObject("PopupManager", &managers->transform())->AddComponent<game::PopupManager>();
        auto* canvas = scene->CreateObject("Canvas");
        canvas->AddComponent<engine::Canvas>();
        canvas->AddComponent<engine::RectTransform>()->Set({0.f, 0.f}, {1.f, 1.f}, {0.5f, 0.5f}, {0.f, 0.f},
                                                           {0.f, 0.f});
        home = game::BuildHomeScreen(*scene, Screen("Home"));
        auto* selectRoot = Screen("SelectLevel");
        select = game::BuildSelectLevelScreen(*scene, selectRoot, o.levels);
        // Placed under the level select root, so it is hidden and shown together with that screen.
        if (o.itemShop) panel = game::BuildItemShop(*scene, &selectRoot->transform());
        // Level select and shop are switched off before Begin, which leaves home as the active one
        // of the three screens.
        selectRoot->SetActive(false);
        auto* shopRoot = Screen("Shop");
        shop = game::BuildShopScreen(*scene, &shopRoot->transform());
        shopRoot->SetActive(false);
        screens->Group = &Screen("Overlays")->transform();
        popups->Group = &Screen("Popups")->transform();
        rate = game::BuildRateApp(*scene, &canvas->transform());
        // Needs the finished home screen, so it can't be built any earlier.
        if (o.tutorial) tut = game::BuildTutorial(*scene, &canvas->transform(), home);
        // These links have to be in place before Begin, since the game manager may use them from
        // its first callback on.
        gm->homeManager = home;
        gm->selectLevelManager = select;
        gm->shopManager = shop;
        scene->Begin();
        // One step after Begin, so tests start from a scene that has already run a frame.
        Frame();
    }
    // Looks the canvas up by name, so it works only after Start has created it. The anchors run
    // from 0 to 1 with no offsets, which stretches the screen over its whole parent.
    engine::GameObject* Screen(const char* name) {
        auto* go = scene->CreateObject(name, &scene->Find("Canvas")->transform());
        go->AddComponent<engine::RectTransform>()->Set({0.f, 0.f}, {1.f, 1.f}, {0.5f, 0.5f}, {0.f, 0.f}, {0.f, 0.f});
        return go;
    }

    // One frame; with `clockMoves` the set clock moves along, as the program moves it.
    void Frame() {
        scene->Step(1.f / 60.f);
        if (clockMoves) engine::Clock::Tick(1.0 / 60.0);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    // Rounds instead of truncating, because a product such as 0.3 times 60 may fall just under 18
    // and lose a frame.
    void Run(float seconds) { Frames(static_cast<int>(std::lround(seconds * 60.f))); }

    // A press on a button, then long enough for its press feedback to end.
    void Press(engine::Button* b) {
        // Calls the listeners directly, without a pointer event, so whether the button can be
        // reached on screen plays no part. Click covers that.
        b->onClick.Invoke();
        Run(0.3f);
    }
    void OpenSelectLevel() {
        gm->ChangeState(game::Scene::SELECTLEVEL);
        Run(0.1f);
    }
    // Levels count from 1. With ten levels, 11 is out of range, and 0 wraps to a huge index; at()
    // throws for both.
    engine::Button* Level(int n) { return select->btnLevels.at(static_cast<size_t>(n) - 1); }
    engine::Button* ButtonAt(const char* path) {
        engine::GameObject* go = scene->Find(path);
        // Records a failure but goes on and returns null, so the caller must still check the
        // result before using it.
        EXPECT_NE(go, nullptr) << path;
        return go ? go->GetComponent<engine::Button>() : nullptr;
    }

    engine::GameObject* Find(const std::string& path) { return engine::UiQuery::FindByPath(*scene, path); }
    // A real press and release on the element, then the press feedback's delay.
    void Click(const std::string& path) {
        engine::GameObject* go = Find(path);
        // A fatal assertion leaves only this helper, and the test that called it carries on.
        ASSERT_NE(go, nullptr) << path;
        std::string error;
        ASSERT_TRUE(engine::UiQuery::Click(*scene, *go, &error)) << path << ": " << error;
        Run(0.4f);
    }
    // False both for a hidden element and for a path that matches nothing, so a mistyped path
    // looks the same as an inactive one.
    bool Active(const std::string& path) {
        engine::GameObject* go = Find(path);
        return go && go->activeInHierarchy();
    }
    bool Interactable(const std::string& path) {
        engine::GameObject* go = Find(path);
        auto* b = go ? go->GetComponent<engine::Button>() : nullptr;
        return b && b->IsInteractable();
    }
    std::string TextAt(const std::string& path) {
        engine::GameObject* go = Find(path);
        auto* t = go ? go->GetComponent<engine::Text>() : nullptr;
        // The marker contains the path, so a failed comparison shows which label was not found.
        return t ? t->text : "<no label at " + path + ">";
    }
    int Stored(const char* key) { return prefs().GetInt(key); }

    // Owns every object the raw pointers below refer to; they are usable only until this scene is
    // reset.
    std::unique_ptr<engine::Scene> scene;
    game::GameManager* gm = nullptr;
    game::DataManager* dm = nullptr;
    game::HomeManager* home = nullptr;
    game::SelectLevelManager* select = nullptr;
    game::PanelShop* panel = nullptr;
    game::ShopManager* shop = nullptr;
    game::RateApp* rate = nullptr;
    game::TutManager* tut = nullptr;
    // Shared with the analytics manager, so a test can read the names while the service is in use.
    // The fixture is new for each test, so counts start at zero.
    std::shared_ptr<Recorder> analytics = std::make_shared<Recorder>();
    // Addresses the rate prompt asked to open, in order; nothing is really opened.
    std::vector<std::string> opened;
    bool clockMoves = false;
};

}  // namespace menus_test
