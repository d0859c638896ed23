/*
 * Feeds pointer, key and SDL events into Input and checks what its queries report on the frames
 * that follow. An injected event shows up once a frame begins, so the tests inject first, step the
 * scene, then query. Input and Time are reached through static calls and keep their state between
 * tests, which is why the fixture resets them. Positions are canvas pixels with y growing
 * downward; the last test checks the name parsers and needs no frames.
 */
#include <gtest/gtest.h>
#include <SDL2/SDL_events.h>

#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"

using namespace engine;

namespace {

class InputTest : public ::testing::Test {
protected:
    void SetUp() override {
        Time::Reset();
        Input::Reset();
    }
    // Leaves no held key or open touch behind for other suites running in the same process.
    void TearDown() override { Input::Reset(); }

    // One frame as a test sees it: the frame count moves, queries read the new frame.
    void NextFrame() { scene.Step(1.f / 60.f); }

    // Holds no objects; stepping it is what moves frames on for Input.
    Scene scene{"InputTest"};
};

TEST_F(InputTest, PointerPhasesOverFrames) {
    Input::InjectPointer(TouchPhase::Began, {100.f, 200.f});
    NextFrame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButton(0));

    // With no new event the touch stays open but loses its edge: Began turns Stationary and the
    // button-down query goes false.
    NextFrame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    EXPECT_FALSE(Input::GetMouseButtonDown(0));

    // Two moves within one frame fold into one. The delta runs from the previous frame's position,
    // not from the first move: 130 - 100 = 30 and 180 - 200 = -20.
    Input::InjectPointer(TouchPhase::Moved, {110.f, 190.f});
    Input::InjectPointer(TouchPhase::Moved, {130.f, 180.f});
    NextFrame();
    Touch t = Input::GetTouch(0);
    EXPECT_EQ(t.phase, TouchPhase::Moved);
    EXPECT_EQ(t.position, glm::vec2(130.f, 180.f));
    EXPECT_EQ(t.deltaPosition, glm::vec2(30.f, -20.f));

    // A touch still counts during the frame it ends, so the release can be seen; it is gone one
    // frame later.
    Input::InjectPointer(TouchPhase::Ended, {130.f, 180.f});
    NextFrame();
    EXPECT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_FALSE(Input::GetMouseButton(0));

    NextFrame();
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_FALSE(Input::GetMouseButtonUp(0));
}

TEST_F(InputTest, PressAndReleaseInjectedTogetherSpanTwoFrames) {
    // Four phase changes queued before any frame come out one per frame, in order, so a quick
    // double tap loses neither press.
    Input::InjectPointer(TouchPhase::Began, {10.f, 10.f});
    Input::InjectPointer(TouchPhase::Ended, {10.f, 10.f});
    Input::InjectPointer(TouchPhase::Began, {50.f, 50.f});
    Input::InjectPointer(TouchPhase::Ended, {50.f, 50.f});
    const TouchPhase expected[] = {TouchPhase::Began, TouchPhase::Ended, TouchPhase::Began, TouchPhase::Ended};
    for (TouchPhase p : expected) {
        NextFrame();
        ASSERT_EQ(Input::touchCount(), 1);
        EXPECT_EQ(Input::GetTouch(0).phase, p);
    }
    EXPECT_EQ(Input::pointerPosition(), glm::vec2(50.f, 50.f));
    NextFrame();
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputTest, WorldPositionUsesTheCameraMapping) {
    // 150 px right of and 250 px above the canvas centre (360, 640). At 100 px per world unit,
    // with y flipped, that is (1.5, 2.5).
    Input::InjectPointer(TouchPhase::Began, {360.f + 150.f, 640.f - 250.f});
    NextFrame();
    glm::vec3 w = Input::GetTouch(0).worldPosition;
    EXPECT_FLOAT_EQ(w.x, 1.5f);
    EXPECT_FLOAT_EQ(w.y, 2.5f);
}

TEST_F(InputTest, HoverMovesPositionWithoutATouch) {
    // A move with no press before it is a hover: it updates the pointer position but opens no
    // touch.
    Input::InjectPointer(TouchPhase::Moved, {300.f, 400.f});
    Input::InjectPointer(TouchPhase::Ended, {300.f, 400.f});  // stray release is ignored
    NextFrame();
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_EQ(Input::pointerPosition(), glm::vec2(300.f, 400.f));
}

TEST_F(InputTest, KeysDownHeldUp) {
    Input::InjectKey(KeyCode::Alpha2, true);
    NextFrame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Alpha2));
    EXPECT_TRUE(Input::GetKey(KeyCode::Alpha2));
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Alpha1));
    // GetKeyDown holds for one frame, GetKey until the release.
    NextFrame();
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Alpha2));
    EXPECT_TRUE(Input::GetKey(KeyCode::Alpha2));
    Input::InjectKey(KeyCode::Alpha2, false);
    NextFrame();
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Alpha2));
    EXPECT_FALSE(Input::GetKey(KeyCode::Alpha2));

    // A tap within one frame (the automation "key" op) still reads as a press.
    Input::InjectKey(KeyCode::Back, true);
    Input::InjectKey(KeyCode::Back, false);
    NextFrame();
    // Unlike a pointer tap, which is spread over two frames, the key reports its press edge while
    // already reading as not held.
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Back));
    EXPECT_FALSE(Input::GetKey(KeyCode::Back));
}

TEST_F(InputTest, ExplicitBeginFrameBeforeSceneFrameAdvancesOnce) {
    Input::InjectPointer(TouchPhase::Began, {1.f, 2.f});
    Input::BeginFrame();  // app loop: pump events, BeginFrame, then Scene::Frame
    // Frame must not start a second input frame after the explicit BeginFrame, or Began would have
    // aged to Stationary before the queries below.
    scene.Frame(1.f / 60.f);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButtonDown(0));  // queries do not advance again
    scene.EndFrame();
    Input::BeginFrame();
    scene.Step(1.f / 60.f);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
}

TEST_F(InputTest, SdlEventsArriveInCanvasSpace) {
    Camera cam;
    cam.viewport = {0.f, 0.f, 360.f, 640.f};  // half-size window
    // Zeroed, so button.which is 0 rather than SDL_TOUCH_MOUSEID and the press counts as a real
    // mouse.
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    // Were the viewport applied, (180, 320) would double to (360, 640); the test expects it
    // unchanged.
    e.button.x = 180;
    e.button.y = 320;
    Input::HandleSdlEvent(e, cam);
    SDL_Event k{};
    k.type = SDL_KEYDOWN;
    k.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
    Input::HandleSdlEvent(k, cam);
    SDL_Event touchMouse{};
    touchMouse.type = SDL_MOUSEBUTTONUP;  // synthesised from a finger: ignored
    touchMouse.button.which = SDL_TOUCH_MOUSEID;
    touchMouse.button.button = SDL_BUTTON_LEFT;
    Input::HandleSdlEvent(touchMouse, cam);
    NextFrame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    // SDL maps mouse events into the renderer's logical 720x1280 space: they are canvas pixels.
    EXPECT_EQ(Input::GetTouch(0).position, glm::vec2(180.f, 320.f));
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Back));
    NextFrame();
    EXPECT_EQ(Input::touchCount(), 1);
}

TEST(InputParse, KeyAndPhaseNames) {
    EXPECT_EQ(Input::ParseKey("1"), KeyCode::Alpha1);
    EXPECT_EQ(Input::ParseKey("9"), KeyCode::Alpha9);
    EXPECT_EQ(Input::ParseKey("back"), KeyCode::Back);
    // Names that are not known give nullopt instead of a default key; "0" is refused although "1"
    // and "9" parse.
    EXPECT_EQ(Input::ParseKey("0"), std::nullopt);
    EXPECT_EQ(Input::ParseKey("enter"), KeyCode::Submit);
    EXPECT_EQ(Input::ParseKey("f12"), std::nullopt);
    EXPECT_EQ(Input::ParsePointerPhase("down"), TouchPhase::Began);
    EXPECT_EQ(Input::ParsePointerPhase("up"), TouchPhase::Ended);
    EXPECT_EQ(Input::ParsePointerPhase("tap"), std::nullopt);
}

}  // namespace
