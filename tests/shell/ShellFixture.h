/*
 * Gives each shell test a clean engine and shell state and a helper to step the scene. Some of
 * that state is static and outlives a scene, so SetUp clears the panel and popup lists by hand;
 * otherwise they could hold entries from the test before.
 */
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioListener.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/prefs/MemoryPrefs.h"
#include "engine/prefs/Prefs.h"
#include "engine/resources/Resources.h"
#include "shell/GameManager.h"
#include "shell/HDebug.h"
#include "shell/PopupManager.h"
#include "shell/ScreenManager.h"

// A fresh scene on an empty in-memory store and the null audio back end, stepped in 1/60 s frames.
struct ShellFixture : ::testing::Test {
    std::unique_ptr<engine::Scene> scene;
    // Borrowed: engine::Prefs owns the store, and the pointer is no longer valid after TearDown.
    engine::MemoryPrefs* prefs = nullptr;

    void SetUp() override {
        engine::Time::Reset();
        engine::Audio::Init(true);
        engine::AudioListener::SetVolume(1.f);
        engine::Resources::SetRoot(VEXAR_SOURCE_DIR "/assets");
        auto store = std::make_unique<engine::MemoryPrefs>();
        prefs = store.get();
        engine::Prefs::Set(std::move(store));
        game::GameManager::scene = game::Scene::HOME;
        game::ScreenManager::PanelList.clear();
        game::PopupManager::popupsDict.clear();
        game::PopupManager::activePopups.clear();
        scene = std::make_unique<engine::Scene>("Game");
    }
    void TearDown() override {
        scene.reset();
        engine::Prefs::Set(nullptr);
        engine::Time::Reset();
    }
    void Run(float seconds) {
        // Rounded, not cut off, so that a float product just below a whole number does not lose a
        // frame.
        const long n = std::lround(seconds * 60.f);
        for (long i = 0; i < n; ++i) scene->Step(1 / 60.f);
    }
};
