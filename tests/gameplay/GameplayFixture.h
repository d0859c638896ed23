#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "data/DataManager.h"
#include "engine/app/EngineServices.h"
#include "engine/audio/Audio.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/prefs/MemoryPrefs.h"
#include "engine/prefs/Prefs.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "gameplay/GamePlay.h"
#include "gameplay/GamePlayManager.h"
#include "gameplay/GameplayScreens.h"
#include "gameplay/PlayerController.h"
#include "shell/EventDispatcher.h"
#include "shell/Extensions.h"
#include "shell/GameManager.h"

// The game manager, the event bus, the data store, the gameplay world and the HUD with its
// panels, on an in-memory store; stepped in 1/60 s frames.
struct GameplayFixture : ::testing::Test {
    std::unique_ptr<engine::Scene> scene;
    engine::MemoryPrefs* prefs = nullptr;
    game::GameManager* gm = nullptr;
    game::GamePlay* gp = nullptr;
    game::GamePlayManager* gpm = nullptr;
    game::PlayerController* pc = nullptr;

    // Stored before the scene starts (coins, tokens...).
    virtual void Arrange(engine::MemoryPrefs&) {}

    void SetUp() override {
        engine::Time::Reset();
        engine::Input::Reset();
        engine::Audio::Init(true);
        engine::Resources::SetRoot(VEXAR_SOURCE_DIR "/assets");
        auto store = std::make_unique<engine::MemoryPrefs>();
        prefs = store.get();
        engine::Prefs::Set(std::move(store));
        Arrange(*prefs);
        game::GamePlayManager::state = game::StateGame::LOADING;
        game::PlayerController::isDie = false;
        game::GameManager::scene = game::Scene::HOME;

        scene = std::make_unique<engine::Scene>("Game");
        engine::services::PrepareScene(*scene);
        gm = scene->CreateObject("GameManager")->AddComponent<game::GameManager>();
        engine::GameObject* managers = scene->CreateObject("Managers");
        scene->CreateObject("EventDispatcher", &managers->transform())->AddComponent<game::EventDispatcher>();
        scene->CreateObject("DataManager", &managers->transform())->AddComponent<game::DataManager>();

        engine::GameObject* world = scene->CreateObject("World");
        engine::GameObject* gpGo = scene->CreateObject("GamePlay", &world->transform());
        gp = gpGo->AddComponent<game::GamePlay>();

        engine::GameObject* canvas = scene->CreateObject("Canvas");
        canvas->AddComponent<engine::Canvas>();
        canvas->AddComponent<engine::RectTransform>()->Set({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
        engine::GameObject* hud = scene->CreateObject("GamePlay", &canvas->transform());
        hud->AddComponent<engine::RectTransform>()->Set({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
        gpm = hud->AddComponent<game::GamePlayManager>();
        gm->gamePlayManager = gpm;
        gpm->gamePlay = gp;
        gp->gamePlayManager = gpm;

        game::BuildGameplayWorld(*scene, &gpGo->transform());
        game::BuildGameplayHud(*scene, &hud->transform());
        hud->SetActive(false);
        pc = gpGo->GetComponentInChildren<game::PlayerController>(true);
        scene->Begin();
    }

    void TearDown() override {
        scene.reset();
        engine::Prefs::Set(nullptr);
        engine::Input::Reset();
        engine::Time::Reset();
    }

    // What entering the gameplay screen and building the level do for the player side.
    void EnterLevel() {
        game::Extensions::Show(gp, 1.f);
        game::Extensions::Show(gpm, 1.f);
        Run(1.f / 60.f);
        game::PlayerController::isDie = false;
        game::GamePlayManager::state = game::StateGame::PLAY;
    }

    void Run(float seconds) {
        const long n = std::max(1L, std::lround(seconds * 60.f));
        for (long i = 0; i < n; ++i) scene->Step(1 / 60.f);
    }

    // Past the fly-in and the shield.
    void Settle() { Run(5.5f); }

    static glm::vec2 CentreOf(engine::Component* c) {
        return c->gameObject().GetComponent<engine::RectTransform>()->canvasCenter();
    }
    // A press and release at a canvas point through the event system.
    void Tap(glm::vec2 p) {
        engine::Input::InjectPointer(engine::TouchPhase::Began, p);
        engine::Input::InjectPointer(engine::TouchPhase::Ended, p);
        Run(2.f / 60.f);
    }
    // Tap a button and wait out its press feedback (0.2 s of real time).
    void Press(engine::Button* b) {
        ASSERT_NE(b, nullptr);
        ASSERT_TRUE(b->gameObject().activeInHierarchy()) << b->gameObject().path();
        Tap(CentreOf(b));
        Run(0.3f);
    }
    // Destroys the ship once its shield is gone and lets the continue offer come up.
    void Die() {
        pc->OnHit();
        Run(1.1f);
    }
    glm::vec2 ShipCanvas() const {
        const glm::vec3 p = pc->transform().position();
        return {p.x * 100.f + 360.f, 640.f - p.y * 100.f};
    }
};
