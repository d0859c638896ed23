/*
 * Drives a live scene in fixed 1/60 s steps so that tween tests can speak in seconds. Time is
 * reset on both sides of a test because its static state, such as the time scale, outlives the
 * scene.
 */
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/Tweens.h"

// A running scene with one object, driven in 1/60 s frames.
struct TweenFixture : ::testing::Test {
    std::unique_ptr<engine::Scene> scene;
    engine::GameObject* obj = nullptr;
    void SetUp() override {
        engine::Time::Reset();
        scene = std::make_unique<engine::Scene>();
        obj = scene->CreateObject("obj");
        scene->Begin();
    }
    void TearDown() override {
        scene.reset();
        engine::Time::Reset();
    }
    engine::Transform& tr() { return obj->transform(); }
    engine::TweenManager& tweens() { return scene->RequireSystem<engine::TweenManager>(); }
    void Run(float seconds) {
        // Rounding keeps float error from dropping a frame: 0.55 s gives 33 steps.
        const long n = std::lround(seconds * 60.f);
        for (long i = 0; i < n; ++i) scene->Step(1 / 60.f);
    }
};
