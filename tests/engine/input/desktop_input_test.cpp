/*
 * Feeds hand-made SDL events to Input and checks what a game reads from it: keys held, pressed and
 * released, the steering vector, application focus, gamepads and key bindings. A test sends its
 * events first, then steps the scene once with NextFrame, and only then reads Input, because the
 * press and release edges belong to a single frame. Input is static, so the fixture resets it
 * before and after every test. One test goes through SDL's own event queue with a virtual
 * controller, and the last one only parses key names.
 */
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"

using namespace engine;

namespace {

// The helpers build an event from zeroes and fill in only the fields their test needs. They hand
// it straight to Input, so no window, SDL event queue or real device takes part.
class DesktopInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        Time::Reset();
        Input::Reset();
    }
    void TearDown() override { Input::Reset(); }
    // Ends one frame of input. Events sent between two calls belong to the same frame, which is
    // how a press and its release can be made to arrive together.
    void NextFrame() { scene.Step(1.f / 60.f); }

    // Sets the scancode and leaves the key symbol at zero, so the mapping tested is by physical
    // key position. The modifier travels with each event, and a caller that leaves it out says
    // that Alt is not held.
    static void Key(SDL_Scancode sc, bool down, Uint16 mod = KMOD_NONE) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.scancode = sc;
        e.key.keysym.mod = mod;
        Input::HandleSdlEvent(e, Camera::main());
    }
    static void Window(Uint8 event) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = event;
        Input::HandleSdlEvent(e, Camera::main());
    }
    // No pad has been opened in the tests that use this, so these events stand for a controller by
    // themselves.
    static void PadButton(Uint8 button, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
        e.cbutton.button = button;
        Input::HandleSdlEvent(e, Camera::main());
    }
    // The value covers SDL's signed 16-bit range, from -32768 to 32767, which reaches one step
    // further on the negative side.
    static void Axis(Uint8 axis, Sint16 value) {
        SDL_Event e{};
        e.type = SDL_CONTROLLERAXISMOTION;
        e.caxis.axis = axis;
        e.caxis.value = value;
        Input::HandleSdlEvent(e, Camera::main());
    }

    Scene scene{"DesktopInputTest"};
};

TEST_F(DesktopInputTest, ArrowsAndWasdSteerTogetherAndDiagonalsAreNotFaster) {
    struct Case {
        SDL_Scancode keys[2];
        // How many of the two slots count; with one key the second slot stays zero and is not
        // sent.
        int n;
        glm::vec2 steer;
    };
    // About 0.707: with it on both axes the vector has length 1, the same as a single direction,
    // where a plain sum would give 1.414.
    const float d = std::sqrt(0.5f);
    const Case cases[] = {
        {{SDL_SCANCODE_LEFT}, 1, {-1.f, 0.f}},
        {{SDL_SCANCODE_D}, 1, {1.f, 0.f}},
        {{SDL_SCANCODE_UP}, 1, {0.f, 1.f}},
        {{SDL_SCANCODE_S}, 1, {0.f, -1.f}},
        {{SDL_SCANCODE_UP, SDL_SCANCODE_RIGHT}, 2, {d, d}},
        {{SDL_SCANCODE_LEFT, SDL_SCANCODE_D}, 2, {0.f, 0.f}},  // opposite keys cancel
    };
    for (const Case& c : cases) {
        for (int i = 0; i < c.n; ++i) Key(c.keys[i], true);
        NextFrame();
        const glm::vec2 v = Input::steer();
        EXPECT_NEAR(v.x, c.steer.x, 1e-5f) << c.keys[0];
        EXPECT_NEAR(v.y, c.steer.y, 1e-5f) << c.keys[0];
        // Releases everything so that the next case begins without keys held over, and checks on
        // the way that the steering drops back to nothing.
        for (int i = 0; i < c.n; ++i) Key(c.keys[i], false);
        NextFrame();
        EXPECT_FALSE(Input::steering());
    }
}

TEST_F(DesktopInputTest, ADirectionHeldOnTwoKeysIsHeldUntilBothLetGo) {
    Key(SDL_SCANCODE_LEFT, true);
    Key(SDL_SCANCODE_A, true);
    NextFrame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Left));
    Key(SDL_SCANCODE_LEFT, false);
    NextFrame();
    // Left and A feed the same key, so letting go of one is no release while the other is down.
    // The release edge comes with the last of them.
    EXPECT_TRUE(Input::GetKey(KeyCode::Left));
    EXPECT_FALSE(Input::GetKeyUp(KeyCode::Left));
    // Exactly -1: two keys for one direction do not add up to -2.
    EXPECT_EQ(Input::steer().x, -1.f);
    Key(SDL_SCANCODE_A, false);
    NextFrame();
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Left));
    EXPECT_FALSE(Input::steering());
}

TEST_F(DesktopInputTest, EnterSubmitsAltEnterAndF11ToggleFullScreenSpaceFiresAndSubmits) {
    Key(SDL_SCANCODE_RETURN, true);
    NextFrame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Submit));
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Fullscreen));
    Key(SDL_SCANCODE_RETURN, false);
    NextFrame();

    // The modifier on the press decides between the two meanings, and only one of them may be
    // reported, or toggling full screen would also confirm a menu.
    Key(SDL_SCANCODE_RETURN, true, KMOD_LALT);
    NextFrame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Fullscreen));
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Submit));
    // This release no longer carries the modifier, yet it has to end the Fullscreen that its press
    // began. Looking only at the release's own modifier would leave Fullscreen held.
    Key(SDL_SCANCODE_RETURN, false);  // Alt let go first
    NextFrame();
    EXPECT_FALSE(Input::GetKey(KeyCode::Fullscreen));

    // A quick Alt+Enter: Alt, Enter, Alt let go, Enter let go, all read in one frame.
    Key(SDL_SCANCODE_LALT, true, KMOD_LALT);
    Key(SDL_SCANCODE_RETURN, true, KMOD_LALT);
    Key(SDL_SCANCODE_LALT, false);
    Key(SDL_SCANCODE_RETURN, false);
    NextFrame();
    // The press edge survives although the key is already up again by the end of the frame; a
    // check of the held state alone would miss the whole stroke.
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Fullscreen));
    EXPECT_FALSE(Input::GetKey(KeyCode::Fullscreen));
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Submit));
    // An empty frame, so that the press edge read above can't be mistaken for the F11 press that
    // follows.
    NextFrame();

    Key(SDL_SCANCODE_F11, true);
    Key(SDL_SCANCODE_SPACE, true);
    Key(SDL_SCANCODE_P, true);
    NextFrame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Fullscreen));
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Fire));
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Submit));
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Pause));
    Key(SDL_SCANCODE_F11, false);
    NextFrame();
    EXPECT_FALSE(Input::GetKey(KeyCode::Fullscreen)) << "F11 let go: the next press toggles again";
}

TEST_F(DesktopInputTest, LosingFocusLetsGoOfKeyboardKeysAndReportsTheEdges) {
    Key(SDL_SCANCODE_RIGHT, true);
    PadButton(SDL_CONTROLLER_BUTTON_DPAD_UP, true);
    NextFrame();
    ASSERT_TRUE(Input::appActive());
    Window(SDL_WINDOWEVENT_FOCUS_LOST);  // the key's release will never arrive
    NextFrame();
    EXPECT_FALSE(Input::appActive());
    EXPECT_TRUE(Input::appDeactivated());
    // The release is made up by Input when the focus goes, so game code waiting for the key to
    // come up still gets its edge.
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Right));
    EXPECT_TRUE(Input::GetKey(KeyCode::Up)) << "the pad still reports its own releases";
    NextFrame();
    // The edge lasts one frame, while appActive stays false for as long as the application is
    // away.
    EXPECT_FALSE(Input::appDeactivated());

    Window(SDL_WINDOWEVENT_FOCUS_GAINED);
    // Being active takes both the focus and a window that is not minimised. Gaining and losing in
    // one frame therefore leaves no activation edge until the window is restored.
    Window(SDL_WINDOWEVENT_MINIMIZED);  // focused but minimised: still away
    NextFrame();
    EXPECT_FALSE(Input::appActive());
    EXPECT_FALSE(Input::appActivated());
    Window(SDL_WINDOWEVENT_RESTORED);
    NextFrame();
    EXPECT_TRUE(Input::appActive());
    EXPECT_TRUE(Input::appActivated());
}

TEST_F(DesktopInputTest, PadButtonsAndStickMapToTheGameKeys) {
    struct Case {
        Uint8 button;
        KeyCode key;
    };
    // The A button is listed twice because one press has to give both Fire and Submit.
    for (const Case& c : {Case{SDL_CONTROLLER_BUTTON_A, KeyCode::Fire}, Case{SDL_CONTROLLER_BUTTON_A, KeyCode::Submit},
                          Case{SDL_CONTROLLER_BUTTON_B, KeyCode::Back}, Case{SDL_CONTROLLER_BUTTON_START, KeyCode::Pause},
                          Case{SDL_CONTROLLER_BUTTON_DPAD_LEFT, KeyCode::Left}}) {
        PadButton(c.button, true);
        NextFrame();
        EXPECT_TRUE(Input::GetKeyDown(c.key)) << Input::KeyName(c.key);
        PadButton(c.button, false);
        NextFrame();
        EXPECT_TRUE(Input::GetKeyUp(c.key)) << Input::KeyName(c.key);
    }

    // 6000 of 32767 is about 0.18 of the full travel, too little to count as steering.
    Axis(SDL_CONTROLLER_AXIS_LEFTX, 6000);  // inside the dead zone
    NextFrame();
    EXPECT_FALSE(Input::steering());
    Axis(SDL_CONTROLLER_AXIS_LEFTX, 32767);
    // Both axes at full travel would make a vector of length 1.414; it is cut back to length 1, so
    // each part reads about 0.707, and the vertical one changes sign to point up.
    Axis(SDL_CONTROLLER_AXIS_LEFTY, -32768);  // pushed up (SDL's y grows downward)
    NextFrame();
    const glm::vec2 v = Input::steer();
    EXPECT_NEAR(v.x, std::sqrt(0.5f), 1e-3f);
    EXPECT_NEAR(v.y, std::sqrt(0.5f), 1e-3f);
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Right)) << "the stick also navigates menus";
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Up));
    // 14000 is about 0.43 of the travel. Because a direction is let go at a lower value than it is
    // taken, a stick resting near one limit doesn't flicker between held and released.
    Axis(SDL_CONTROLLER_AXIS_LEFTX, 14000);  // between the two thresholds: stays held
    NextFrame();
    EXPECT_TRUE(Input::GetKey(KeyCode::Right));
    Axis(SDL_CONTROLLER_AXIS_LEFTX, 0);
    Axis(SDL_CONTROLLER_AXIS_LEFTY, 0);
    NextFrame();
    EXPECT_FALSE(Input::steering());
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Right));
}

// A virtual controller through SDL's own joystick layer: plugged in, used, pulled out.
TEST_F(DesktopInputTest, ControllerHotPlugOpensAndPullingItOutReleasesWhatItHeld) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    // The pad gets as many axes and buttons as SDL's controller lists have, so the controller
    // constants also serve as the raw button numbers below.
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "Test Pad";
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    ASSERT_GE(index, 0) << SDL_GetError();
    // Empties SDL's queue into Input, so that plugging in, button changes and pulling out arrive
    // as they do in a running program.
    auto pump = [] {
        SDL_Event e;
        while (SDL_PollEvent(&e)) Input::HandleSdlEvent(e, Camera::main());
    };
    pump();
    NextFrame();
    ASSERT_EQ(Input::gamepadCount(), 1);

    // SDL finds a joystick by its instance only while somebody has it open, so a result here also
    // shows that Input opened the pad.
    SDL_Joystick* joy = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(index));
    ASSERT_NE(joy, nullptr);
    SDL_JoystickSetVirtualButton(joy, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 1);
    // A virtual button's new state is applied at the next update; this makes its event available
    // to the pump.
    SDL_JoystickUpdate();
    pump();
    NextFrame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Right));
    EXPECT_EQ(Input::steer().x, 1.f);

    SDL_JoystickDetachVirtual(index);  // pulled out with the d-pad still held
    pump();
    NextFrame();
    EXPECT_EQ(Input::gamepadCount(), 0);
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Right));
    EXPECT_FALSE(Input::steering());
    // Pads are closed before the subsystem that owns them is shut down.
    Input::CloseGamepads();
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

// Rebound keys: the action follows its new key and leaves the old one, the arrows, Enter and
// Space's confirming keep working, and a key held while the bindings change is let go.
TEST_F(DesktopInputTest, ReboundKeysMoveTheirActionAndTheFixedKeysStay) {
    // One scancode for each action, indexed by BoundAction. Only three are changed here, so the
    // others keep their defaults.
    KeyBindings keys = Input::DefaultBindings();
    keys[static_cast<size_t>(BoundAction::Up)] = SDL_SCANCODE_I;
    keys[static_cast<size_t>(BoundAction::Fire)] = SDL_SCANCODE_LSHIFT;
    keys[static_cast<size_t>(BoundAction::Back)] = SDL_SCANCODE_BACKSPACE;
    Key(SDL_SCANCODE_I, true);
    NextFrame();
    EXPECT_FALSE(Input::GetKey(KeyCode::Up)) << "I is nothing before it is bound";
    Input::SetBindings(keys);
    Key(SDL_SCANCODE_W, true);
    NextFrame();
    struct Case {
        SDL_Scancode key;
        KeyCode gives;
        bool held;
    };
    // The rows with false are old keys that lost their action. Space appears twice: Fire has moved
    // to the left Shift, while its Submit does not depend on the bindings. The up arrow and Enter
    // work as before beside the rebound keys.
    for (Case c : {Case{SDL_SCANCODE_I, KeyCode::Up, true}, Case{SDL_SCANCODE_W, KeyCode::Up, false},
                   Case{SDL_SCANCODE_UP, KeyCode::Up, true}, Case{SDL_SCANCODE_LSHIFT, KeyCode::Fire, true},
                   Case{SDL_SCANCODE_SPACE, KeyCode::Fire, false}, Case{SDL_SCANCODE_SPACE, KeyCode::Submit, true},
                   Case{SDL_SCANCODE_RETURN, KeyCode::Submit, true}, Case{SDL_SCANCODE_BACKSPACE, KeyCode::Back, true},
                   Case{SDL_SCANCODE_ESCAPE, KeyCode::Back, false}}) {
        SCOPED_TRACE(SDL_GetScancodeName(c.key));
        Key(c.key, true);
        NextFrame();
        EXPECT_EQ(Input::GetKey(c.gives), c.held) << Input::KeyName(c.gives);
        Key(c.key, false);
        NextFrame();
        EXPECT_FALSE(Input::GetKey(c.gives));
    }
    Key(SDL_SCANCODE_D, true);
    NextFrame();
    ASSERT_TRUE(Input::GetKey(KeyCode::Right));
    // D means Right under both sets of bindings, so it is the change itself that lets go of the
    // key, not a new meaning.
    Input::SetBindings(Input::DefaultBindings());
    NextFrame();
    EXPECT_FALSE(Input::GetKey(KeyCode::Right)) << "a key held across the change is let go";
    Key(SDL_SCANCODE_D, false);
    Key(SDL_SCANCODE_W, false);
    Key(SDL_SCANCODE_I, false);
}

// A key a binding screen waits for goes to it alone, press and release; the keys after it reach
// the game again. A binding is refused for a fixed key or one another action has.
TEST_F(DesktopInputTest, ACapturedKeyNeverReachesTheGameAndBindingsAreChecked) {
    // No scancode is negative, so -1 would show that the callback never ran.
    int taken = -1;
    Input::CaptureNextKey([&](int sc) { taken = sc; });
    EXPECT_TRUE(Input::capturingKey());
    Key(SDL_SCANCODE_P, true);
    NextFrame();
    EXPECT_EQ(taken, SDL_SCANCODE_P);
    // The capture is used up by one press, yet the release of that same key below is still kept
    // from the game. Otherwise the game would see a release without a press.
    EXPECT_FALSE(Input::capturingKey());
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Pause));
    Key(SDL_SCANCODE_P, false);
    NextFrame();
    EXPECT_FALSE(Input::GetKeyUp(KeyCode::Pause));
    Key(SDL_SCANCODE_P, true);
    NextFrame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Pause));
    Key(SDL_SCANCODE_P, false);

    const KeyBindings keys = Input::DefaultBindings();
    struct Case {
        BoundAction action;
        int key;
        // Empty means the binding is allowed. Only Taken names another action in "other"; the
        // allowed and the Fixed rows leave it at Count, which stands for no action.
        std::optional<Input::Refusal> why;
        BoundAction other;
    };
    using R = Input::Refusal;
    // A and P are refused because Left and Pause have them by default, and W is accepted for Up
    // because it is Up's own. SDL_SCANCODE_UNKNOWN and 100000, which is beyond SDL's scancodes,
    // are refused in the same way as the fixed keys.
    for (Case c : {Case{BoundAction::Up, SDL_SCANCODE_I, std::nullopt, BoundAction::Count},
                   Case{BoundAction::Up, SDL_SCANCODE_W, std::nullopt, BoundAction::Count},  // its own key
                   Case{BoundAction::Fire, SDL_SCANCODE_A, R::Taken, BoundAction::Left},
                   Case{BoundAction::Back, SDL_SCANCODE_P, R::Taken, BoundAction::Pause},
                   Case{BoundAction::Pause, SDL_SCANCODE_RETURN, R::Fixed, BoundAction::Count},
                   Case{BoundAction::Left, SDL_SCANCODE_LEFT, R::Fixed, BoundAction::Count},
                   Case{BoundAction::Left, SDL_SCANCODE_3, R::Fixed, BoundAction::Count},
                   Case{BoundAction::Left, SDL_SCANCODE_F11, R::Fixed, BoundAction::Count},
                   Case{BoundAction::Left, SDL_SCANCODE_UNKNOWN, R::Fixed, BoundAction::Count},
                   Case{BoundAction::Left, 100000, R::Fixed, BoundAction::Count}}) {
        SCOPED_TRACE(Input::ScancodeName(c.key));
        const auto conflict = Input::CheckBinding(keys, c.action, c.key);
        // An ASSERT, because the lines below read c.why, which is empty when no conflict was
        // expected.
        ASSERT_EQ(conflict.has_value(), c.why.has_value());
        if (conflict) {
            EXPECT_EQ(conflict->why, *c.why);
            EXPECT_EQ(conflict->other, c.other);
        }
    }
    // The label is the upper-case form for display. The name is the form that has to survive being
    // turned back into a scancode, as the next line checks.
    EXPECT_EQ(Input::KeyLabel(SDL_SCANCODE_LSHIFT), "LEFT SHIFT");
    EXPECT_EQ(Input::ScancodeFromName(Input::ScancodeName(SDL_SCANCODE_SPACE)), SDL_SCANCODE_SPACE);
    EXPECT_EQ(Input::ScancodeFromName("no such key"), std::nullopt);
}

TEST(DesktopInputParse, DesktopKeyNames) {
    EXPECT_EQ(Input::ParseKey("left"), KeyCode::Left);
    // The physical Space key gives both Fire and Submit, but a name can stand for one key only,
    // and this one is Fire.
    EXPECT_EQ(Input::ParseKey("space"), KeyCode::Fire);
    EXPECT_EQ(Input::ParseKey("enter"), KeyCode::Submit);
    EXPECT_EQ(Input::ParseKey("p"), KeyCode::Pause);
    EXPECT_EQ(Input::ParseKey("f11"), KeyCode::Fullscreen);
    // Runs over every value below Count, so a new key whose name ParseKey doesn't know fails here.
    for (int k = 0; k < static_cast<int>(KeyCode::Count); ++k)
        EXPECT_EQ(Input::ParseKey(Input::KeyName(static_cast<KeyCode>(k))), static_cast<KeyCode>(k));
}

}  // namespace
