#pragma once

#include <array>
#include <deque>
#include <functional>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

union SDL_Event;

namespace engine {

class Camera;

enum class TouchPhase { Began, Moved, Stationary, Ended };

// The keys the game reads: top-row digits, the device back key (Escape by default, gamepad B),
// the debug toggle, and the desktop controls: directions (arrows, WASD by default, d-pad, left
// stick), Fire (Space by default, gamepad A), Submit (Enter, Space, gamepad A), Pause (P by
// default, gamepad Start), Fullscreen (F11, Alt+Enter). See BoundAction for the keys a player
// can change.
enum class KeyCode {
    Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9, Back, F3,
    Up, Down, Left, Right, Fire, Submit, Pause, Fullscreen,
    Count
};

// The actions a player binds to keyboard keys of their choosing, one key each. The arrows, Enter,
// Space (as Submit), F11, F3 and the digits keep their meaning whatever is bound.
enum class BoundAction { Up, Down, Left, Right, Fire, Pause, Back, Count };
inline constexpr int kBoundActions = static_cast<int>(BoundAction::Count);
// Each action's key as an SDL scancode.
using KeyBindings = std::array<int, kBoundActions>;

// Where a key's hold comes from; a key is held while any of its sources holds it, so releasing
// the arrow does not let go of the same direction still held on WASD or the pad.
enum class KeySource { Injected = 0, Keyboard = 1, KeyboardAlt = 2, PadButton = 3, PadStick = 4 };

struct Touch {
    int fingerId = 0;
    TouchPhase phase = TouchPhase::Stationary;
    glm::vec2 position{0.f};       // canvas px, origin top-left, y down
    glm::vec3 worldPosition{0.f};  // world units through the main camera
    glm::vec2 deltaPosition{0.f};  // canvas px since the previous frame
};

// The first touch (finger or left mouse button) and the game's keys, as seen by this frame.
//
// Everything that changes input (SDL events, the automation driver, tests) goes through the
// Inject* calls, which only queue. The queue is applied when a frame begins: explicitly with
// BeginFrame() (the app calls it after pumping events, right before Scene::Frame), or lazily on
// the first query of a new Time::frameCount. A frame sees at most one press edge of the
// pointer: a press and a release injected together show as Began on one frame and Ended on
// the next, so nothing is lost however fast events arrive.
class Input {
public:
    // Primary pointer (first touch or left mouse button).
    static int touchCount();  // 1 while pressed, including the frame it ends
    static Touch GetTouch(int index);  // index 0 only; anything else reads as a default Touch
    static bool pointerPressed();      // Began, Moved or Stationary this frame
    static glm::vec2 pointerPosition();       // canvas px (last known, also when hovering)
    static glm::vec3 pointerWorldPosition();  // world units through Camera::main()

    // Mouse-style queries; button 0 is the primary pointer, 1 right, 2 middle.
    static bool GetMouseButtonDown(int button = 0);
    static bool GetMouseButtonUp(int button = 0);
    static bool GetMouseButton(int button = 0);
    static glm::vec2 mousePosition() { return pointerPosition(); }

    static bool GetKeyDown(KeyCode key);
    static bool GetKey(KeyCode key);
    static bool GetKeyUp(KeyCode key);

    // The four directions as a vector (x right, y up), keys as +-1 and the left stick
    // analogue past its dead zone; its length never exceeds 1.
    static glm::vec2 steer();
    // Any direction is held (a key, the d-pad, or the stick past its dead zone).
    static bool steering();

    // The window has the keyboard focus and is not minimised. Headless runs start focused.
    static bool appActive();
    // Edges of appActive, on the frame they are seen.
    static bool appDeactivated();
    static bool appActivated();
    // Game controllers currently open.
    static int gamepadCount();

    // Text typed on a keyboard (UTF-8) during this frame, taken once; and whether Backspace was
    // pressed. Typing arrives apart from the keys above (a letter is also a direction key).
    static std::string TakeTypedText();
    static bool TakeTypedBackspace();
    static void InjectText(std::string_view utf8);
    static void InjectBackspace();

    // The keyboard keys bound to the actions: W, S, A, D, Space, P and Escape by default.
    static KeyBindings DefaultBindings();
    static const KeyBindings& bindings() { return bindings_; }
    // Takes effect at once; what bound keys held is let go. The caller checks the set (Conflict).
    static void SetBindings(const KeyBindings& keys);
    // Why `scancode` cannot be bound to `action` in `keys`: another action has it (that action),
    // or it keeps a meaning of its own (Fixed). nullopt when it can.
    enum class Refusal { Fixed, Taken };
    struct Conflict {
        Refusal why;
        BoundAction other = BoundAction::Count;  // the action that has it (Taken)
    };
    static std::optional<Conflict> CheckBinding(const KeyBindings& keys, BoundAction action, int scancode);
    // True for the keys no action may take (the arrows, Enter, F11, F3, the digits, the device
    // back key) and for scancodes that are not keys.
    static bool IsFixedKey(int scancode);
    // The key's name as a player reads it ("W", "SPACE", "LEFT SHIFT"); "?" for none.
    static std::string KeyLabel(int scancode);
    // SDL's name of a scancode ("W", "Space", "Left Shift") and back; nullopt for an unknown name.
    static std::string ScancodeName(int scancode);
    static std::optional<int> ScancodeFromName(std::string_view name);
    // The next keyboard key pressed goes to `taker` instead of the game (its release too): what
    // a key-binding screen waits for. An empty function stops waiting.
    static void CaptureNextKey(std::function<void(int scancode)> taker);
    static bool capturingKey() { return static_cast<bool>(capture_); }
    // A keyboard key by scancode as the window reports it (modifiers: SDL's KMOD_* bits).
    static void InjectKeyboard(int scancode, bool down, int modifiers = 0);

    // Injection. phase: Began = press, Moved = move (hover when not pressed), Ended = release;
    // Stationary is ignored.
    static void InjectPointer(TouchPhase phase, glm::vec2 canvasPos);
    static void InjectKey(KeyCode key, bool down, KeySource source = KeySource::Injected);
    // Left stick, each axis in [-1, 1] (x right, y down as SDL reports it).
    static void InjectStick(glm::vec2 axes);
    // Window focus / minimised state as the window system reports it.
    static void InjectFocus(bool focused);
    static void InjectMinimized(bool minimized);
    static void InjectMouseButton(int button, bool down);  // buttons 1 and 2
    // Mouse, finger, key, window focus and game controller events (controllers are opened when
    // added and closed when removed, releasing what they held).
    static void HandleSdlEvent(const SDL_Event& event, const Camera& camera);
    // Closes every open controller (shutdown, tests).
    static void CloseGamepads();

    // Everything a frame's queries answer from: what a recording keeps of a step's input and a
    // replay gives back.
    struct FrameState {
        bool down = false;
        TouchPhase phase = TouchPhase::Stationary;
        glm::vec2 pos{0.f}, delta{0.f};
        std::array<unsigned char, static_cast<int>(KeyCode::Count)> keySources{};  // bit per KeySource
        std::array<bool, static_cast<int>(KeyCode::Count)> keyDown{}, keyUp{};
        std::array<bool, 3> buttonHeld{}, buttonDown{}, buttonUp{};
        glm::vec2 stick{0.f};
        bool active = true, wasActive = true;
        bool operator==(const FrameState&) const = default;
    };
    // Called with each frame's input once it is applied (a recorder).
    static void SetFrameObserver(std::function<void(const FrameState&)> observer) { observer_ = std::move(observer); }
    // While set, each frame's input comes from here and what is injected is dropped (a replay);
    // the source answers false when it has nothing for the frame, which then sees no input.
    static void SetFrameSource(std::function<bool(FrameState&)> source) { source_ = std::move(source); }
    static bool replaying() { return static_cast<bool>(source_); }
    static FrameState CurrentFrame();
    // Pointer positions are kept in quarter canvas pixels, so that a recorded step holds them exactly.
    static constexpr float kPointerGrain = 4.f;

    // Starts the frame about to run: rolls the previous frame's edges and applies the queue.
    static void BeginFrame();
    // Forget everything (tests, restart).
    static void Reset();

    // "1".."9", "back" (also "escape"), "f3", "up", "down", "left", "right", "fire" (also
    // "space"), "submit" (also "enter"), "pause" (also "p"), "fullscreen" (also "f11").
    static std::optional<KeyCode> ParseKey(std::string_view name);
    // "down", "move", "up".
    static std::optional<TouchPhase> ParsePointerPhase(std::string_view name);
    static const char* KeyName(KeyCode key);

private:
    struct PointerEventIn {
        TouchPhase phase;
        glm::vec2 pos;
    };
    static void SyncFrame();
    static void Advance();
    static void AdvanceLive();
    static void Apply(const FrameState& f);
    static inline std::function<void(const FrameState&)> observer_;
    static inline std::function<bool(FrameState&)> source_;
    static bool ApplyPointer(const PointerEventIn& e);  // false: must wait for the next frame

    static inline bool down_ = false;        // pointer held or ending this frame
    static inline TouchPhase phase_ = TouchPhase::Stationary;
    static inline glm::vec2 pos_{0.f};
    static inline glm::vec2 delta_{0.f};
    static inline bool edgeThisFrame_ = false;
    static inline std::string textIn_, textFrame_;
    static inline bool backspaceIn_ = false, backspaceFrame_ = false;
    static inline std::deque<PointerEventIn> pointerQueue_;

    static constexpr int kKeys = static_cast<int>(KeyCode::Count);
    static inline std::array<bool, kKeys> keyHeld_{};
    static inline std::array<unsigned, kKeys> keySources_{};  // bit per KeySource
    static inline std::array<bool, kKeys> keyDown_{};
    static inline std::array<bool, kKeys> keyUp_{};
    struct KeyEventIn {
        int key;
        bool down;
        int source = 0;
    };
    static inline std::deque<KeyEventIn> keyQueue_;

    static inline std::array<bool, 3> buttonHeld_{};
    static inline std::array<bool, 3> buttonDown_{};
    static inline std::array<bool, 3> buttonUp_{};
    static inline std::deque<KeyEventIn> buttonQueue_;

    static inline glm::vec2 stick_{0.f};
    static inline glm::vec2 stickIn_{0.f};
    static inline std::array<bool, 4> stickKeys_{};  // left, right, up, down held by the stick
    static inline bool focused_ = true, minimized_ = false;  // as reported (queued side)
    static inline bool active_ = true, wasActive_ = true;    // as this frame sees it
    static void SetStickKeys(glm::vec2 axes);
    static void ReleaseSource(KeySource source);

    static inline KeyBindings bindings_ = {26, 22, 4, 7, 44, 19, 41};  // SDL_SCANCODE_W, S, A, D, SPACE, P, ESCAPE
    static inline std::function<void(int)> capture_;
    static inline std::vector<int> captured_;  // keys taken by a capture, their releases dropped too

    static inline long long frame_ = -1;  // Time::frameCount the state belongs to
    static inline long long fingerId_ = -1;  // SDL finger that owns the primary pointer
};

}  // namespace engine
