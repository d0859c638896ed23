/*
 * Gives each test its own running scene: SetUp resets the static state that outlives a scene, then
 * builds, begins and steps a new one, and TearDown destroys it before the preference store goes.
 */
#pragma once
// The whole "Game" scene as the program builds it, on the source tree's assets and an in-memory
// preference store, stepped once.
#include <gtest/gtest.h>

#include <memory>

#include "app/GameScene.h"
#include "engine/app/EngineServices.h"
#include "engine/audio/Audio.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/prefs/MemoryPrefs.h"
#include "engine/prefs/Prefs.h"
#include "engine/resources/Resources.h"
#include "shell/GameManager.h"
#include "shell/PopupManager.h"
#include "shell/ScreenManager.h"

namespace gametest {

struct WholeGameScene : ::testing::Test {
    std::unique_ptr<engine::Scene> scene;
    void SetUp() override {
        engine::Time::Reset();
        engine::Input::Reset();
        engine::Audio::Init(true);
        engine::Resources::SetRoot(VEXAR_SOURCE_DIR "/assets");
        engine::Prefs::Set(std::make_unique<engine::MemoryPrefs>());
        game::GameManager::scene = game::Scene::HOME;
        // These containers are static, so without clearing them entries left by an earlier test's
        // scene would carry over into this one.
        game::ScreenManager::PanelList.clear();
        game::PopupManager::popupsDict.clear();
        game::PopupManager::activePopups.clear();
        scene = std::make_unique<engine::Scene>("Game");
        engine::services::PrepareScene(*scene);
        game::BuildGameScene(*scene);
        scene->Begin();
        scene->Step(1 / 60.f);
    }
    void TearDown() override {
        // Destroyed first, so that objects torn down with the scene still have the preference
        // store in place.
        scene.reset();
        engine::Prefs::Set(nullptr);
        engine::Time::Reset();
    }
};

}  // namespace gametest
