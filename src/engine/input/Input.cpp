/*
 * Gathers pointer, key, mouse button, gamepad, text and focus input between frames and turns it
 * into a state that holds still for a whole frame. HandleSdlEvent and the Inject methods fill
 * queues or pending fields; Advance, run by BeginFrame or by the first query of a frame, folds
 * them into held, pressed and released flags. A source, when set, supplies the frame in place of
 * the live queues, and an observer is shown the finished result. The state is shared by the whole
 * program, and a key stays down until the last source holding it lets go.
 */
#include "engine/input/Input.h"

#include <SDL2/SDL.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <utility>
#include <vector>

#include "engine/core/Time.h"
#include "engine/render/Camera.h"

namespace engine {

namespace {
// Open game controllers by joystick instance id.
std::vector<std::pair<SDL_JoystickID, SDL_GameController*>>& Pads() {
    // Entries hold controllers opened by HandleSdlEvent, which stay open until the removal event
    // or CloseGamepads closes them.
    static std::vector<std::pair<SDL_JoystickID, SDL_GameController*>> pads;
    return pads;
}
// Measured on the stick's whole length in steer(), not on one axis at a time.
constexpr float kStickDeadZone = 0.25f;
constexpr float kStickKeyOn = 0.5f;    // the stick counts as a direction key past this
constexpr float kStickKeyOff = 0.35f;  // and lets go below this
// Gives a source its own bit in a key's mask, so that several sources can hold one key and release
// it separately.
constexpr unsigned Bit(KeySource s) { return 1u << static_cast<unsigned>(s); }
constexpr unsigned kKeyboardBits = Bit(KeySource::Keyboard) | Bit(KeySource::KeyboardAlt);
}  // namespace

// Queries call this first, so whichever comes first in a frame does the advance and the others see
// the same state. Events injected after that wait for the next frame.
void Input::SyncFrame() {
    if (frame_ != Time::frameCount) {
        Advance();
        frame_ = Time::frameCount;
    }
}

// Hands the frame's text over once: a second call in the same frame gets an empty string, so two
// text fields cannot both receive it.
std::string Input::TakeTypedText() {
    SyncFrame();
    return std::exchange(textFrame_, {});
}

bool Input::TakeTypedBackspace() {
    SyncFrame();
    return std::exchange(backspaceFrame_, false);
}

void Input::InjectText(std::string_view utf8) { textIn_ += utf8; }
void Input::InjectBackspace() { backspaceIn_ = true; }

// Meant to be followed by the frame count's increase before anything is queried: a query in
// between would find a frame number that does not match and advance again, ending the one-frame
// edges early.
void Input::BeginFrame() {
    Advance();
    // The app calls this before Scene::Frame bumps the frame count; claim that frame so the
    // first query in it does not advance a second time.
    frame_ = Time::frameCount + 1;
}

// Key bindings, the source, the observer and the open controllers survive a reset. Setting frame_
// to -1, which a count starting at 0 does not reach, makes the next query advance.
void Input::Reset() {
    down_ = false;
    phase_ = TouchPhase::Stationary;
    pos_ = delta_ = glm::vec2(0.f);
    edgeThisFrame_ = false;
    pointerQueue_.clear();
    textIn_.clear();
    textFrame_.clear();
    backspaceIn_ = backspaceFrame_ = false;
    keyHeld_ = keyDown_ = keyUp_ = {};
    keySources_ = {};
    keyQueue_.clear();
    capture_ = nullptr;
    captured_.clear();
    stick_ = stickIn_ = glm::vec2(0.f);
    stickKeys_ = {};
    focused_ = active_ = wasActive_ = true;
    minimized_ = false;
    buttonHeld_ = buttonDown_ = buttonUp_ = {};
    buttonQueue_.clear();
    frame_ = -1;
    fingerId_ = -1;
}

void Input::Advance() {
    // Typing not taken in its frame is dropped: it belonged to no text field.
    textFrame_ = std::exchange(textIn_, {});
    backspaceFrame_ = std::exchange(backspaceIn_, false);
    // Live events are thrown away while a source is set, so they do not burst in when it is
    // removed. Typed text is not part of FrameState and still comes from the live side.
    if (source_) {
        pointerQueue_.clear();
        keyQueue_.clear();
        buttonQueue_.clear();
        FrameState f;
        // The source gets the real focus state as a starting value and may overwrite it. If it
        // returns false, whatever it filled in is discarded for an empty frame.
        f.active = f.wasActive = active_;
        if (!source_(f)) f = FrameState{};
        Apply(f);
    } else {
        AdvanceLive();
    }
    if (observer_) observer_(CurrentFrame());
}

// The counterpart of Apply: what is copied here is enough for Apply to set up the same frame
// again. Held keys are left out because Apply derives them from the source masks, which have to
// fit in the eight bits of an unsigned char.
Input::FrameState Input::CurrentFrame() {
    FrameState f;
    f.down = down_;
    f.phase = phase_;
    f.pos = pos_;
    f.delta = delta_;
    for (size_t i = 0; i < keySources_.size(); ++i) f.keySources[i] = static_cast<unsigned char>(keySources_[i]);
    f.keyDown = keyDown_;
    f.keyUp = keyUp_;
    f.buttonHeld = buttonHeld_;
    f.buttonDown = buttonDown_;
    f.buttonUp = buttonUp_;
    f.stick = stick_;
    f.active = active_;
    f.wasActive = wasActive_;
    return f;
}

void Input::Apply(const FrameState& f) {
    down_ = f.down;
    phase_ = f.phase;
    pos_ = f.pos;
    delta_ = f.delta;
    // Rebuilt from the phase, as FrameState does not carry it.
    edgeThisFrame_ = f.down && (f.phase == TouchPhase::Began || f.phase == TouchPhase::Ended);
    for (size_t i = 0; i < keySources_.size(); ++i) {
        keySources_[i] = f.keySources[i];
        keyHeld_[i] = f.keySources[i] != 0;
    }
    keyDown_ = f.keyDown;
    keyUp_ = f.keyUp;
    buttonHeld_ = f.buttonHeld;
    buttonDown_ = f.buttonDown;
    buttonUp_ = f.buttonUp;
    // The pending stick is set too, since a later event for one axis takes the other axis from
    // stickIn_.
    stick_ = stickIn_ = f.stick;
    active_ = f.active;
    wasActive_ = f.wasActive;
}

// Works in a fixed order: age last frame's pointer state, apply pointer events until one has to
// wait, apply the queued keys, settle focus, then the mouse buttons. Focus comes after the keys so
// that a key pressed in the frame that loses focus is let go as well.
void Input::AdvanceLive() {
    // A release stays visible for one frame: Ended is set in one advance, and the next one clears
    // down_. A press likewise turns from Began to Stationary.
    if (down_) {
        if (phase_ == TouchPhase::Ended)
            down_ = false;
        phase_ = TouchPhase::Stationary;
    }
    delta_ = glm::vec2(0.f);
    edgeThisFrame_ = false;
    // An event that is refused stays at the front, so order is kept. A press and release that
    // arrive together are spread out: Began in this frame, Ended in the next.
    while (!pointerQueue_.empty()) {
        if (!ApplyPointer(pointerQueue_.front())) break;
        pointerQueue_.pop_front();
    }

    // Keys are not spread over frames as the pointer is: a tap that falls within one frame sets
    // both keyDown_ and keyUp_ and leaves the key not held.
    keyDown_ = {};
    keyUp_ = {};
    auto applyKey = [](size_t i, unsigned sources) {
        // Edges come from the mask going between zero and non-zero. With Up held by the arrow and
        // by its bound key, letting go of one clears a bit but gives no keyUp_; letting go of the
        // second does.
        const bool was = keySources_[i] != 0, now = sources != 0;
        keySources_[i] = sources;
        if (!was && now) {
            keyHeld_[i] = true;
            keyDown_[i] = true;
        } else if (was && !now) {
            keyHeld_[i] = false;
            keyUp_[i] = true;
        }
    };
    for (const KeyEventIn& k : keyQueue_) {
        auto i = static_cast<size_t>(k.key);
        const unsigned bit = 1u << static_cast<unsigned>(k.source);
        applyKey(i, k.down ? (keySources_[i] | bit) : (keySources_[i] & ~bit));
    }
    keyQueue_.clear();

    // The old value is kept for one frame, which is what lets appDeactivated and appActivated
    // report a change once. Gamepad bits are left in the masks when focus is lost.
    wasActive_ = active_;
    active_ = focused_ && !minimized_;
    // Key releases do not reach a window without focus: let go of every key held on the keyboard.
    if (wasActive_ && !active_)
        for (size_t i = 0; i < keySources_.size(); ++i) applyKey(i, keySources_[i] & ~kKeyboardBits);
    stick_ = stickIn_;

    buttonDown_ = {};
    buttonUp_ = {};
    // Repeated presses or releases that do not change the held state are ignored, so they give no
    // second edge.
    for (const KeyEventIn& k : buttonQueue_) {
        auto i = static_cast<size_t>(k.key);
        if (k.down && !buttonHeld_[i]) {
            buttonHeld_[i] = true;
            buttonDown_[i] = true;
        } else if (!k.down && buttonHeld_[i]) {
            buttonHeld_[i] = false;
            buttonUp_[i] = true;
        }
    }
    buttonQueue_.clear();
}

// Returns false when the event must wait for the next frame, and true when it was applied or
// dropped. At most one press or release is let through per frame, so a reader that looks once a
// frame misses neither.
bool Input::ApplyPointer(const PointerEventIn& e) {
    const bool held = down_ && phase_ != TouchPhase::Ended;
    switch (e.phase) {
        case TouchPhase::Began:
            if (held) {  // a second press without a release reads as a move
                return ApplyPointer({TouchPhase::Moved, e.pos});
            }
            // A release was already shown in this frame; a new press now would overwrite its Ended
            // phase.
            if (edgeThisFrame_) return false;
            down_ = true;
            phase_ = TouchPhase::Began;
            pos_ = e.pos;
            delta_ = glm::vec2(0.f);
            edgeThisFrame_ = true;
            return true;
        case TouchPhase::Moved:
            if (down_ && phase_ == TouchPhase::Ended) return false;  // keep the release point
            // Without a press the position still follows the mouse, but phase and delta are left
            // alone.
            if (!held) {
                pos_ = e.pos;  // hover
                return true;
            }
            if (e.pos == pos_) return true;
            // A move in the same frame as the press shifts the position but keeps the Began phase,
            // which readers would otherwise miss, and adds nothing to the delta.
            if (phase_ != TouchPhase::Began) {
                phase_ = TouchPhase::Moved;
                delta_ += e.pos - pos_;
            }
            pos_ = e.pos;
            return true;
        case TouchPhase::Ended:
            if (!held) return true;  // stray release
            if (edgeThisFrame_) return false;
            // The last stretch counts as movement too: from 10, a move to 14 and a release at 15
            // in one frame give a delta of 5.
            delta_ += e.pos - pos_;
            pos_ = e.pos;
            phase_ = TouchPhase::Ended;
            edgeThisFrame_ = true;
            return true;
        case TouchPhase::Stationary:
            return true;
    }
    return true;
}

// Still 1 in the frame of the release, so that GetTouch can report the Ended phase;
// pointerPressed() is already false then.
int Input::touchCount() {
    SyncFrame();
    return down_ ? 1 : 0;
}

Touch Input::GetTouch(int index) {
    SyncFrame();
    Touch t;
    // Another index, or no touch at all, gives a default Touch rather than an error.
    if (index != 0 || !down_) return t;
    t.fingerId = 0;
    t.phase = phase_;
    t.position = pos_;
    t.deltaPosition = delta_;
    // Converted with the main camera at the time of the call, so the same touch can give another
    // world position once the camera has moved.
    glm::vec2 w = Camera::main().CanvasToWorld(pos_);
    t.worldPosition = {w.x, w.y, 0.f};
    return t;
}

bool Input::pointerPressed() {
    SyncFrame();
    return down_ && phase_ != TouchPhase::Ended;
}

glm::vec2 Input::pointerPosition() {
    SyncFrame();
    return pos_;
}

glm::vec3 Input::pointerWorldPosition() {
    glm::vec2 w = Camera::main().CanvasToWorld(pointerPosition());
    return {w.x, w.y, 0.f};
}

// Button 0 is read from the pointer, so a finger answers as the left button does. Buttons 1 and 2
// come from their own queue, and other numbers answer false.
bool Input::GetMouseButtonDown(int button) {
    SyncFrame();
    if (button == 0) return down_ && phase_ == TouchPhase::Began;
    return button > 0 && button < 3 && buttonDown_[static_cast<size_t>(button)];
}

bool Input::GetMouseButtonUp(int button) {
    SyncFrame();
    if (button == 0) return down_ && phase_ == TouchPhase::Ended;
    return button > 0 && button < 3 && buttonUp_[static_cast<size_t>(button)];
}

bool Input::GetMouseButton(int button) {
    SyncFrame();
    if (button == 0) return down_ && phase_ != TouchPhase::Ended;
    return button > 0 && button < 3 && buttonHeld_[static_cast<size_t>(button)];
}

bool Input::GetKeyDown(KeyCode key) {
    SyncFrame();
    // KeyCode::Count stands for no key and is kept from being used as an index.
    return key != KeyCode::Count && keyDown_[static_cast<size_t>(key)];
}

bool Input::GetKey(KeyCode key) {
    SyncFrame();
    return key != KeyCode::Count && keyHeld_[static_cast<size_t>(key)];
}

bool Input::GetKeyUp(KeyCode key) {
    SyncFrame();
    return key != KeyCode::Count && keyUp_[static_cast<size_t>(key)];
}

// Positions snap to steps of 1 / kPointerGrain, so a jitter that rounds to the current point reads
// as no move in ApplyPointer. NaN and infinity become 0.
void Input::InjectPointer(TouchPhase phase, glm::vec2 canvasPos) {
    if (phase == TouchPhase::Stationary) return;
    auto grain = [](float v) { return std::isfinite(v) ? std::round(v * kPointerGrain) / kPointerGrain : 0.f; };
    pointerQueue_.push_back({phase, {grain(canvasPos.x), grain(canvasPos.y)}});
}

// Just queues the change: key queries do not see it until the next advance.
void Input::InjectKey(KeyCode key, bool down, KeySource source) {
    if (key == KeyCode::Count) return;
    keyQueue_.push_back({static_cast<int>(key), down, static_cast<int>(source)});
}

// The direction keys are queued at once, while steer() sees the new axes from the next advance;
// both therefore change in the same frame.
void Input::InjectStick(glm::vec2 axes) {
    auto sane = [](float v) { return std::isfinite(v) ? std::clamp(v, -1.f, 1.f) : 0.f; };
    stickIn_ = {sane(axes.x), sane(axes.y)};
    SetStickKeys(stickIn_);
}

// The stick also acts as the four direction keys (menus are navigated with it), with a little
// hysteresis so a stick resting near the threshold does not flicker.
void Input::SetStickKeys(glm::vec2 a) {
    auto& on = stickKeys_;
    const KeyCode keys[4] = {KeyCode::Left, KeyCode::Right, KeyCode::Up, KeyCode::Down};
    // In the order of keys[]; SDL's y grows downward, so Up is -y.
    const float amount[4] = {-a.x, a.x, -a.y, a.y};
    for (size_t i = 0; i < 4; ++i) {
        // A stick pushed to 0.52 turns its key on, falling back to 0.4 keeps it on, and 0.3 lets
        // it go.
        const bool want = on[i] ? amount[i] > kStickKeyOff : amount[i] > kStickKeyOn;
        if (want != on[i]) {
            on[i] = want;
            InjectKey(keys[i], want, KeySource::PadStick);
        }
    }
}

// Needs two passes: the masks show what the source already holds, while presses still in the queue
// have not reached them yet. The releases go in behind those presses, so the key ends up let go.
void Input::ReleaseSource(KeySource source) {
    for (int k = 0; k < kKeys; ++k)
        if (keySources_[static_cast<size_t>(k)] & Bit(source)) InjectKey(static_cast<KeyCode>(k), false, source);
    // Goes over a copy because InjectKey appends to keyQueue_, which would invalidate the loop's
    // iterators.
    for (const KeyEventIn& e : std::vector<KeyEventIn>(keyQueue_.begin(), keyQueue_.end()))
        if (e.down && e.source == static_cast<int>(source)) InjectKey(static_cast<KeyCode>(e.key), false, source);
}

void Input::InjectFocus(bool focused) { focused_ = focused; }
void Input::InjectMinimized(bool minimized) { minimized_ = minimized; }

bool Input::appActive() {
    SyncFrame();
    return active_;
}
bool Input::appDeactivated() {
    SyncFrame();
    return wasActive_ && !active_;
}
bool Input::appActivated() {
    SyncFrame();
    return !wasActive_ && active_;
}

glm::vec2 Input::steer() {
    SyncFrame();
    // The stick's own direction keys are masked out, as the stick is added below with its real
    // strength and would count twice.
    auto held = [](KeyCode k) { return (keySources_[static_cast<size_t>(k)] & ~Bit(KeySource::PadStick)) != 0; };
    glm::vec2 v{(held(KeyCode::Right) ? 1.f : 0.f) - (held(KeyCode::Left) ? 1.f : 0.f),
                (held(KeyCode::Up) ? 1.f : 0.f) - (held(KeyCode::Down) ? 1.f : 0.f)};
    // Past the dead zone the remaining range is stretched to 0..1: a length of 0.625 gives (0.625
    // - 0.25) / 0.75 = 0.5. Dividing by the length once more keeps the stick's direction.
    const float mag = std::sqrt(stick_.x * stick_.x + stick_.y * stick_.y);
    if (mag > kStickDeadZone) {
        // Rescaled so the stick starts from 0 at the dead zone's edge; SDL's y grows downward.
        const float k = std::min(1.f, (mag - kStickDeadZone) / (1.f - kStickDeadZone)) / mag;
        v += glm::vec2{stick_.x * k, -stick_.y * k};
    }
    // Right and Up together give (1, 1), which is cut to about (0.71, 0.71) so that diagonals are
    // no faster. Shorter vectors keep their length.
    const float len = std::sqrt(v.x * v.x + v.y * v.y);
    return len > 1.f ? v / len : v;
}

// Comparing with exact zero works because a stick inside the dead zone adds nothing; opposite keys
// held together also cancel to zero.
bool Input::steering() {
    const glm::vec2 v = steer();
    return v.x != 0.f || v.y != 0.f;
}

int Input::gamepadCount() { return static_cast<int>(Pads().size()); }

void Input::CloseGamepads() {
    for (auto& [id, pad] : Pads()) SDL_GameControllerClose(pad);
    Pads().clear();
}

void Input::InjectMouseButton(int button, bool down) {
    if (button == 0) return;  // the primary button is the pointer; use InjectPointer
    if (button < 0 || button > 2) return;
    buttonQueue_.push_back({button, down});
}

namespace {
// The digits (development weapons), F3 and the device back key keep their meaning.
std::optional<KeyCode> FromScancode(SDL_Scancode sc) {
    // Relies on the digits being consecutive both in SDL and in KeyCode: the 3 key is 2 past
    // SDL_SCANCODE_1 and becomes Alpha1 + 2. The 0 key follows 9 in SDL and is left out.
    if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha1) + (sc - SDL_SCANCODE_1));
    if (sc == SDL_SCANCODE_AC_BACK) return KeyCode::Back;
    if (sc == SDL_SCANCODE_F3) return KeyCode::F3;
    return std::nullopt;
}

// The fixed desktop keys: the arrows steer and move the focus, Enter and Space confirm in menus,
// F11 and Alt+Enter switch full screen.
struct KeyBinding {
    KeyCode key;
    KeySource source;
};
// Returns how many entries of out were filled; the rest are left uninitialised. Space and Enter
// press Submit through different sources, as F11 and Alt+Enter do for full screen, so letting go
// of one does not release the other.
int FixedKeys(SDL_Scancode sc, SDL_Keymod mod, KeyBinding out[2]) {
    switch (sc) {
        case SDL_SCANCODE_UP: out[0] = {KeyCode::Up, KeySource::Keyboard}; return 1;
        case SDL_SCANCODE_DOWN: out[0] = {KeyCode::Down, KeySource::Keyboard}; return 1;
        case SDL_SCANCODE_LEFT: out[0] = {KeyCode::Left, KeySource::Keyboard}; return 1;
        case SDL_SCANCODE_RIGHT: out[0] = {KeyCode::Right, KeySource::Keyboard}; return 1;
        case SDL_SCANCODE_SPACE: out[0] = {KeyCode::Submit, KeySource::KeyboardAlt}; return 1;
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_KP_ENTER:
            if (mod & KMOD_ALT) {
                out[0] = {KeyCode::Fullscreen, KeySource::KeyboardAlt};
                return 1;
            }
            out[0] = {KeyCode::Submit, KeySource::Keyboard};
            return 1;
        case SDL_SCANCODE_F11: out[0] = {KeyCode::Fullscreen, KeySource::Keyboard}; return 1;
        default: return 0;
    }
}

// What a bound action presses: the directions on a source of their own, so that the arrow and
// the bound key of one direction are let go separately.
KeyBinding ActionKey(BoundAction a) {
    switch (a) {
        case BoundAction::Up: return {KeyCode::Up, KeySource::KeyboardAlt};
        case BoundAction::Down: return {KeyCode::Down, KeySource::KeyboardAlt};
        case BoundAction::Left: return {KeyCode::Left, KeySource::KeyboardAlt};
        case BoundAction::Right: return {KeyCode::Right, KeySource::KeyboardAlt};
        case BoundAction::Fire: return {KeyCode::Fire, KeySource::Keyboard};
        case BoundAction::Pause: return {KeyCode::Pause, KeySource::Keyboard};
        // Back shares the return after the switch, so a value outside the cases also gives Back.
        case BoundAction::Back:
        case BoundAction::Count: break;
    }
    return {KeyCode::Back, KeySource::Keyboard};
}

int PadKeys(Uint8 button, KeyCode out[2]) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_DPAD_UP: out[0] = KeyCode::Up; return 1;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: out[0] = KeyCode::Down; return 1;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: out[0] = KeyCode::Left; return 1;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: out[0] = KeyCode::Right; return 1;
        // One button presses two keys: play reads Fire and menus read Submit, and both are
        // released together.
        case SDL_CONTROLLER_BUTTON_A:
            out[0] = KeyCode::Fire;
            out[1] = KeyCode::Submit;
            return 2;
        case SDL_CONTROLLER_BUTTON_B: out[0] = KeyCode::Back; return 1;
        case SDL_CONTROLLER_BUTTON_START: out[0] = KeyCode::Pause; return 1;
        default: return 0;
    }
}

// The renderer draws through SDL's logical size, and SDL maps pointer events into that logical
// 720x1280 space itself (mouse in logical pixels, fingers normalised over the logical area), so
// the events already are canvas coordinates.
glm::vec2 FingerToCanvas(const SDL_TouchFingerEvent& f) {
    return {f.x * Camera::kCanvasWidth, f.y * Camera::kCanvasHeight};
}

int MouseButtonIndex(Uint8 b) {
    // The indices differ from SDL's numbering, where middle comes before right. Buttons without an
    // index give -1, which HandleSdlEvent drops.
    switch (b) {
        case SDL_BUTTON_LEFT: return 0;
        case SDL_BUTTON_RIGHT: return 1;
        case SDL_BUTTON_MIDDLE: return 2;
        default: return -1;
    }
}
}  // namespace

// Runs between frames and changes no per-frame state itself: it translates the event and passes it
// to the Inject methods, whose effect shows at the next advance.
void Input::HandleSdlEvent(const SDL_Event& event, const Camera& /*camera*/) {
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (event.button.which == SDL_TOUCH_MOUSEID) return;  // fingers come as finger events
            const bool down = event.type == SDL_MOUSEBUTTONDOWN;
            int b = MouseButtonIndex(event.button.button);
            glm::vec2 p{static_cast<float>(event.button.x), static_cast<float>(event.button.y)};
            if (b == 0)
                InjectPointer(down ? TouchPhase::Began : TouchPhase::Ended, p);
            else if (b > 0)
                InjectMouseButton(b, down);
            return;
        }
        case SDL_MOUSEMOTION: {
            if (event.motion.which == SDL_TOUCH_MOUSEID) return;
            if (fingerId_ != -1) return;  // a finger owns the pointer
            InjectPointer(TouchPhase::Moved, {static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)});
            return;
        }
        case SDL_FINGERDOWN:
            // Touches that SDL makes up from the mouse are skipped, since the mouse events arrive
            // as well. While one finger is down a second one is ignored, so the pointer does not
            // jump between them.
            if (event.tfinger.touchId == SDL_MOUSE_TOUCHID || fingerId_ != -1) return;
            fingerId_ = static_cast<long long>(event.tfinger.fingerId);
            InjectPointer(TouchPhase::Began, FingerToCanvas(event.tfinger));
            return;
        case SDL_FINGERMOTION:
            if (static_cast<long long>(event.tfinger.fingerId) != fingerId_) return;
            InjectPointer(TouchPhase::Moved, FingerToCanvas(event.tfinger));
            return;
        case SDL_FINGERUP:
            if (static_cast<long long>(event.tfinger.fingerId) != fingerId_) return;
            fingerId_ = -1;
            InjectPointer(TouchPhase::Ended, FingerToCanvas(event.tfinger));
            return;
        case SDL_TEXTINPUT:
            InjectText(event.text.text);
            return;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            // Comes before the repeat check so that holding Backspace goes on deleting. Repeats
            // are dropped for the other keys, whose edges depend on real presses and releases.
            if (event.type == SDL_KEYDOWN && event.key.keysym.scancode == SDL_SCANCODE_BACKSPACE) InjectBackspace();
            if (event.key.repeat) return;
            InjectKeyboard(event.key.keysym.scancode, event.type == SDL_KEYDOWN, event.key.keysym.mod);
            return;
        case SDL_WINDOWEVENT:
            // Focus and minimising are tracked apart because the app counts as active when it has
            // focus and is not minimised; regaining one does not stand in for the other.
            switch (event.window.event) {
                case SDL_WINDOWEVENT_FOCUS_LOST: InjectFocus(false); break;
                case SDL_WINDOWEVENT_FOCUS_GAINED: InjectFocus(true); break;
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_HIDDEN: InjectMinimized(true); break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_MAXIMIZED:
                case SDL_WINDOWEVENT_SHOWN: InjectMinimized(false); break;
                default: break;
            }
            return;
        case SDL_CONTROLLERDEVICEADDED: {
            // For an added device SDL puts a device index in which, while the removal event
            // carries the instance id. The list is therefore keyed by the instance id asked for
            // below.
            SDL_GameController* pad = SDL_GameControllerOpen(event.cdevice.which);
            if (!pad) {
                spdlog::warn("input: cannot open game controller {}: {}", event.cdevice.which, SDL_GetError());
                return;
            }
            const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
            auto& pads = Pads();
            if (std::any_of(pads.begin(), pads.end(), [&](auto& p) { return p.first == id; })) {
                SDL_GameControllerClose(pad);  // already open: drop the extra reference
                return;
            }
            pads.emplace_back(id, pad);
            const char* name = SDL_GameControllerName(pad);
            spdlog::info("input: game controller connected: {}", name ? name : "(unnamed)");
            return;
        }
        case SDL_CONTROLLERDEVICEREMOVED: {
            auto& pads = Pads();
            auto it = std::find_if(pads.begin(), pads.end(), [&](auto& p) { return p.first == event.cdevice.which; });
            if (it == pads.end()) return;
            SDL_GameControllerClose(it->second);
            pads.erase(it);
            spdlog::info("input: game controller disconnected");
            // Its buttons and stick will never report their release.
            ReleaseSource(KeySource::PadButton);
            // Zero axes also let go of the direction keys the stick was holding, through
            // SetStickKeys.
            InjectStick({0.f, 0.f});
            return;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            KeyCode k[2];
            const int n = PadKeys(event.cbutton.button, k);
            for (int i = 0; i < n; ++i) InjectKey(k[i], event.type == SDL_CONTROLLERBUTTONDOWN, KeySource::PadButton);
            return;
        }
        case SDL_CONTROLLERAXISMOTION: {
            // SDL's axis runs from -32768 to 32767, so the lowest value divides to slightly below
            // -1 and is cut off.
            const float v = std::max(-1.f, event.caxis.value / 32767.f);
            // An event carries one axis; the other comes from the pending stickIn_ and not from
            // stick_, so an x and a y event within one frame add up to both.
            if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX)
                InjectStick({v, stickIn_.y});
            else if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY)
                InjectStick({stickIn_.x, v});
            return;
        }
        default:
            return;
    }
}

// The header starts the bindings at these without SDL's names.
static_assert(SDL_SCANCODE_W == 26 && SDL_SCANCODE_S == 22 && SDL_SCANCODE_A == 4 && SDL_SCANCODE_D == 7 &&
              SDL_SCANCODE_SPACE == 44 && SDL_SCANCODE_P == 19 && SDL_SCANCODE_ESCAPE == 41);

KeyBindings Input::DefaultBindings() {
    // Positions are BoundAction values, as InjectKeyboard and CheckBinding index the bindings by
    // them.
    return {SDL_SCANCODE_W, SDL_SCANCODE_S, SDL_SCANCODE_A, SDL_SCANCODE_D, SDL_SCANCODE_SPACE, SDL_SCANCODE_P,
            SDL_SCANCODE_ESCAPE};
}

void Input::SetBindings(const KeyBindings& keys) {
    // A key held under the old bindings would never be let go under the new ones.
    ReleaseSource(KeySource::Keyboard);
    // The fixed keys share these two sources, so an arrow or Enter held at this moment is let go
    // as well.
    ReleaseSource(KeySource::KeyboardAlt);
    bindings_ = keys;
}

// Tells which keys a player may not bind. Scancodes out of range count as fixed, so they are
// refused too, and Space is let through before FixedKeys would claim it.
bool Input::IsFixedKey(int scancode) {
    if (scancode <= SDL_SCANCODE_UNKNOWN || scancode >= SDL_NUM_SCANCODES) return true;
    const auto sc = static_cast<SDL_Scancode>(scancode);
    KeyBinding fixed[2];
    if (sc == SDL_SCANCODE_SPACE) return false;  // bindable; it also confirms in menus
    return FixedKeys(sc, KMOD_NONE, fixed) > 0 || FromScancode(sc).has_value();
}

// Nullopt means the key may be used. The action's own entry is skipped, so binding it again to the
// key it already has is no conflict; otherwise the first action holding the key is reported.
std::optional<Input::Conflict> Input::CheckBinding(const KeyBindings& keys, BoundAction action, int scancode) {
    if (IsFixedKey(scancode)) return Conflict{Refusal::Fixed};
    for (int i = 0; i < kBoundActions; ++i)
        if (i != static_cast<int>(action) && keys[static_cast<size_t>(i)] == scancode)
            return Conflict{Refusal::Taken, static_cast<BoundAction>(i)};
    return std::nullopt;
}

std::string Input::ScancodeName(int scancode) {
    if (scancode <= SDL_SCANCODE_UNKNOWN || scancode >= SDL_NUM_SCANCODES) return {};
    // SDL gives an empty string, not null, for a scancode without a name, so callers have one
    // failing result to test for.
    return SDL_GetScancodeName(static_cast<SDL_Scancode>(scancode));
}

std::optional<int> Input::ScancodeFromName(std::string_view name) {
    if (name.empty()) return std::nullopt;
    // SDL needs a terminated string, which a string_view does not promise, hence the copy.
    const SDL_Scancode sc = SDL_GetScancodeFromName(std::string(name).c_str());
    if (sc == SDL_SCANCODE_UNKNOWN) return std::nullopt;
    return static_cast<int>(sc);
}

std::string Input::KeyLabel(int scancode) {
    std::string name = ScancodeName(scancode);
    if (name.empty()) return "?";
    // The cast to unsigned char matters: toupper is undefined for negative values, which bytes
    // above 127 are where char is signed.
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return name;
}

// Holds for one key press. A second call replaces a waiting taker, and an empty function cancels
// it.
void Input::CaptureNextKey(std::function<void(int)> taker) { capture_ = std::move(taker); }

// Tries the uses of a key in order: a waiting capture, the release of a captured key, the digits
// and other special keys, Enter, then the fixed and the bound keys. The last two are not
// exclusive: with the default bindings Space presses both Submit and Fire.
void Input::InjectKeyboard(int scancode, bool down, int modifiers) {
    if (down && capture_) {
        // Taken from the game whole: its release must not reach it either.
        auto taker = std::move(capture_);
        // Cleared before the taker runs, so that the taker can ask for a further key without its
        // request being wiped. A moved-from std::function is not certain to be empty.
        capture_ = nullptr;
        captured_.push_back(scancode);
        taker(scancode);
        return;
    }
    if (!down) {
        if (auto it = std::find(captured_.begin(), captured_.end(), scancode); it != captured_.end()) {
            // Swallows one release for one captured press; later presses of the same key reach the
            // game as usual.
            captured_.erase(it);
            return;
        }
    }
    const auto sc = static_cast<SDL_Scancode>(scancode);
    if (auto k = FromScancode(sc)) InjectKey(*k, down, KeySource::Keyboard);
    const bool enter = sc == SDL_SCANCODE_RETURN || sc == SDL_SCANCODE_KP_ENTER;
    if (enter && !down) {
        // Alt may be let go before Enter: release whichever of Enter's bindings is held.
        InjectKey(KeyCode::Fullscreen, false, KeySource::KeyboardAlt);
        InjectKey(KeyCode::Submit, false, KeySource::Keyboard);
        return;
    }
    KeyBinding fixed[2];
    const int n = FixedKeys(sc, static_cast<SDL_Keymod>(modifiers), fixed);
    for (int i = 0; i < n; ++i) InjectKey(fixed[i].key, down, fixed[i].source);
    for (int i = 0; i < kBoundActions; ++i)
        if (bindings_[static_cast<size_t>(i)] == scancode) {
            const KeyBinding b = ActionKey(static_cast<BoundAction>(i));
            InjectKey(b.key, down, b.source);
        }
}

// Names are matched by case apart from the two spellings of F3 and F11. "space" means Fire here,
// although the Space key also confirms in menus, and "0" is not a key.
std::optional<KeyCode> Input::ParseKey(std::string_view name) {
    if (name.size() == 1 && name[0] >= '1' && name[0] <= '9')
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha1) + (name[0] - '1'));
    if (name == "back" || name == "escape") return KeyCode::Back;
    if (name == "f3" || name == "F3") return KeyCode::F3;
    if (name == "up") return KeyCode::Up;
    if (name == "down") return KeyCode::Down;
    if (name == "left") return KeyCode::Left;
    if (name == "right") return KeyCode::Right;
    if (name == "fire" || name == "space") return KeyCode::Fire;
    if (name == "submit" || name == "enter") return KeyCode::Submit;
    if (name == "pause" || name == "p") return KeyCode::Pause;
    if (name == "fullscreen" || name == "f11" || name == "F11") return KeyCode::Fullscreen;
    return std::nullopt;
}

// Stationary has no name, as it is a state between events and InjectPointer ignores it.
std::optional<TouchPhase> Input::ParsePointerPhase(std::string_view name) {
    if (name == "down") return TouchPhase::Began;
    if (name == "move") return TouchPhase::Moved;
    if (name == "up") return TouchPhase::Ended;
    return std::nullopt;
}

const char* Input::KeyName(KeyCode key) {
    // Indexed by KeyCode, so the order has to follow the enum and a new key needs its name at the
    // same place. ParseKey accepts these names back; a value past the end gives "?".
    static const char* names[] = {"1",  "2",    "3",    "4",     "5",    "6",      "7",     "8",         "9", "back",
                                  "f3", "up", "down", "left", "right", "fire", "submit", "pause", "fullscreen"};
    auto i = static_cast<size_t>(key);
    return i < std::size(names) ? names[i] : "?";
}

}  // namespace engine
