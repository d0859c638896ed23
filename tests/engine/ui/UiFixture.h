/*
 * Runs UI tests on a live scene by feeding in synthetic pointer events and stepping frames at 1/60
 * s. The event system and the canvas exist before the scene begins, and tests add their widgets
 * afterwards. Input and Time hold static state, so both are reset around each test to keep presses
 * and time scale from leaking.
 */
#pragma once
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/PointerEvent.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiBuilder.h"

namespace uitest {

// Counts the pointer events its object receives.
struct PointerLog : engine::Behaviour {
    int down = 0, up = 0, click = 0, drag = 0;
    void OnPointerDown(const engine::PointerEvent&) override { ++down; }
    void OnPointerUp(const engine::PointerEvent&) override { ++up; }
    void OnPointerClick(const engine::PointerEvent&) override { ++click; }
    void OnDrag(const engine::PointerEvent&) override { ++drag; }
    // Zero here means that no handler ran at all, which is how tests show that a press was taken
    // by something else.
    int total() const { return down + up + click + drag; }
};

// A running scene with an event system and one root canvas.
class UiFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Time::Reset();
        engine::Input::Reset();
        scene.RequireSystem<engine::EventSystem>();
        canvas = engine::UiBuilder::MakeCanvas(scene, "Canvas");
        scene.Begin();
    }
    void TearDown() override {
        engine::Time::Reset();
        engine::Input::Reset();
    }

    void Frames(int n = 1) {
        for (int i = 0; i < n; ++i) scene.Step(1.f / 60.f);
    }
    // Press and release at a canvas point, then let both frames run.
    void Tap(glm::vec2 p) {
        // Both events are injected before any frame runs, so two frames are needed to get from
        // press to click.
        engine::Input::InjectPointer(engine::TouchPhase::Began, p);
        engine::Input::InjectPointer(engine::TouchPhase::Ended, p);
        Frames(2);
    }
    // The listener keeps the pointer, so the counter must stay valid while the button can be
    // clicked. The name doubles as the label.
    engine::Button* CountingButton(const char* name, const engine::UiRect& r, int* clicks) {
        auto* b = engine::UiBuilder::MakeButton(canvas, name, name, nullptr, r, [clicks] { ++*clicks; });
        // Without a fade, state colours apply at once and can be checked after a single frame.
        b->colors.fadeDuration = 0.f;
        return b;
    }

    engine::Scene scene{"UiTest"};
    engine::Canvas* canvas = nullptr;
};

}  // namespace uitest
