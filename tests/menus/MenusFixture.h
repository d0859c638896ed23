// A "Game"-like scene with the store, the event bus, the hangar and the booster panel built by the
// game's own builders, on an in-memory store, stepped in 1/60 s frames.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "data/DataManager.h"
#include "data/Keys.h"
#include "data/Money.h"
#include "engine/audio/Audio.h"
#include "engine/core/GameObject.h"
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
#include "engine/ui/UiQuery.h"
#include "menus/PanelShop.h"
#include "menus/ShopManager.h"
#include "menus/ShopScreens.h"
#include "shell/EventDispatcher.h"
#include "shell/GameManager.h"

// Each test gets an empty store and freshly reset global state from SetUp, but no scene until it
// calls Start, which must come before any lookup, click or frame. Start may be called again in the
// same test: the store is kept and the scene is rebuilt, which acts as a program restart. The raw
// pointers belong to the current scene, so they and anything fetched through them go stale at the
// next Start. Lookups use slash-separated object paths, and time advances only through Frames,
// directly or by way of Run and Click.
struct MenusFixture : ::testing::Test {
    std::unique_ptr<engine::Scene> scene;
    game::GameManager* gm = nullptr;
    game::DataManager* dm = nullptr;
    game::ShopManager* shop = nullptr;
    game::PanelShop* panel = nullptr;

    void SetUp() override {
        engine::Time::Reset();
        engine::Input::Reset();
        engine::Audio::Init(true);
        engine::Resources::SetRoot(VEXAR_SOURCE_DIR "/assets");
        // The store is replaced here and not in Start, so data saved before a second Start is
        // still there after it.
        engine::Prefs::Set(std::make_unique<engine::MemoryPrefs>());
        game::Money::Reset();
        // The current screen is a static member and outlives the scene, so a test that ended on
        // another screen would otherwise pass it on to the next one.
        game::GameManager::scene = game::Scene::HOME;
    }
    void TearDown() override {
        // The scene goes first, so its components are destroyed while the store, the input and the
        // clock are still in place.
        scene.reset();
        game::Money::Reset();
        engine::Prefs::Set(nullptr);
        engine::Input::Reset();
        engine::Time::Reset();
    }

    // A program start on the current store with `coins` coins.
    void Start(int coins) {
        // The old scene is destroyed before the new one is built, so two sets of managers never
        // exist side by side.
        scene.reset();
        // The balance is written before any component is created, so whatever reads it at start-up
        // finds this value. It also overwrites the balance left by an earlier Start.
        engine::Prefs::Get().SetInt(game::Keys::KEY_COIN, coins);
        scene = std::make_unique<engine::Scene>("Game");
        scene->RequireSystem<engine::PhysicsWorld>();
        scene->RequireSystem<engine::TweenManager>();
        scene->RequireSystem<engine::EventSystem>();
        gm = scene->CreateObject("GameManager")->AddComponent<game::GameManager>();
        engine::GameObject* managers = scene->CreateObject("Managers");
        scene->CreateObject("EventDispatcher", &managers->transform())->AddComponent<game::EventDispatcher>();
        dm = scene->CreateObject("DataManager", &managers->transform())->AddComponent<game::DataManager>();
        engine::GameObject* canvas = scene->CreateObject("Canvas");
        canvas->AddComponent<engine::Canvas>();
        canvas->AddComponent<engine::RectTransform>()->Set({0.f, 0.f}, {1.f, 1.f}, {0.5f, 0.5f}, {0.f, 0.f},
                                                           {0.f, 0.f});
        engine::GameObject* select = Root(canvas, "SelectLevel");
        panel = game::BuildItemShop(*scene, &select->transform());
        engine::GameObject* shopRoot = Root(canvas, "Shop");
        shop = game::BuildShopScreen(*scene, &shopRoot->transform());
        gm->shopManager = shop;
        // The hangar is built and handed to the GameManager but hidden before Begin, so the scene
        // begins with it closed.
        shopRoot->SetActive(false);
        scene->Begin();
        Frames(1);
    }

    engine::GameObject* Root(engine::GameObject* canvas, const char* name) {
        engine::GameObject* go = scene->CreateObject(name, &canvas->transform());
        go->AddComponent<engine::RectTransform>()->Set({0.f, 0.f}, {1.f, 1.f}, {0.5f, 0.5f}, {0.f, 0.f}, {0.f, 0.f});
        return go;
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) scene->Step(1.f / 60.f);
    }
    // Rounds to the nearest whole frame: 0.4 s is 24 frames, and 0.01 s is 0.6 of a frame and
    // still steps one, where truncation would step none.
    void Run(float seconds) { Frames(static_cast<int>(std::lround(seconds * 60.f))); }

    engine::GameObject* Find(const std::string& path) { return engine::UiQuery::FindByPath(*scene, path); }
    // A real press and release on the element, then the press feedback's delay.
    void Click(const std::string& path) {
        engine::GameObject* go = Find(path);
        // A failed ASSERT leaves only this helper, not the test that called it, so the test
        // carries on after the failure is recorded.
        ASSERT_NE(go, nullptr) << path;
        std::string error;
        ASSERT_TRUE(engine::UiQuery::Click(*scene, *go, &error)) << path << ": " << error;
        Run(0.4f);
    }
    // A missing object counts as inactive, so false alone does not show that the path exists.
    bool Active(const std::string& path) {
        engine::GameObject* go = Find(path);
        return go && go->activeInHierarchy();
    }
    bool Interactable(const std::string& path) {
        engine::GameObject* go = Find(path);
        auto* b = go ? go->GetComponent<engine::Button>() : nullptr;
        return b && b->IsInteractable();
    }
    int Stored(const char* key) { return engine::Prefs::Get().GetInt(key); }
};
