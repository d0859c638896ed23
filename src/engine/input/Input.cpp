#include "engine/input/Input.h"

#include <SDL2/SDL.h>

#include "engine/core/Time.h"
#include "engine/render/Camera.h"

namespace engine {

void Input::SyncFrame() {
    if (frame_ != Time::frameCount) {
        Advance();
        frame_ = Time::frameCount;
    }
}

void Input::BeginFrame() {
    Advance();
    // The app calls this before Scene::Frame bumps the frame count; claim that frame so the
    // first query in it does not advance a second time.
    frame_ = Time::frameCount + 1;
}

void Input::Reset() {
    down_ = false;
    phase_ = TouchPhase::Stationary;
    pos_ = delta_ = glm::vec2(0.f);
    edgeThisFrame_ = false;
    pointerQueue_.clear();
    keyHeld_ = keyDown_ = keyUp_ = {};
    keyQueue_.clear();
    buttonHeld_ = buttonDown_ = buttonUp_ = {};
    buttonQueue_.clear();
    frame_ = -1;
    fingerId_ = -1;
}

void Input::Advance() {
    if (down_) {
        if (phase_ == TouchPhase::Ended)
            down_ = false;
        phase_ = TouchPhase::Stationary;
    }
    delta_ = glm::vec2(0.f);
    edgeThisFrame_ = false;
    while (!pointerQueue_.empty()) {
        if (!ApplyPointer(pointerQueue_.front())) break;
        pointerQueue_.pop_front();
    }

    auto drain = [](auto& queue, auto& held, auto& downs, auto& ups) {
        downs = {};
        ups = {};
        for (const KeyEventIn& k : queue) {
            auto i = static_cast<size_t>(k.key);
            if (k.down && !held[i]) {
                held[i] = true;
                downs[i] = true;
            } else if (!k.down && held[i]) {
                held[i] = false;
                ups[i] = true;
            }
        }
        queue.clear();
    };
    drain(keyQueue_, keyHeld_, keyDown_, keyUp_);
    drain(buttonQueue_, buttonHeld_, buttonDown_, buttonUp_);
}

bool Input::ApplyPointer(const PointerEventIn& e) {
    const bool held = down_ && phase_ != TouchPhase::Ended;
    switch (e.phase) {
        case TouchPhase::Began:
            if (held) {  // a second press without a release reads as a move
                return ApplyPointer({TouchPhase::Moved, e.pos});
            }
            if (edgeThisFrame_) return false;
            down_ = true;
            phase_ = TouchPhase::Began;
            pos_ = e.pos;
            delta_ = glm::vec2(0.f);
            edgeThisFrame_ = true;
            return true;
        case TouchPhase::Moved:
            if (down_ && phase_ == TouchPhase::Ended) return false;  // keep the release point
            if (!held) {
                pos_ = e.pos;  // hover
                return true;
            }
            if (e.pos == pos_) return true;
            if (phase_ != TouchPhase::Began) {
                phase_ = TouchPhase::Moved;
                delta_ += e.pos - pos_;
            }
            pos_ = e.pos;
            return true;
        case TouchPhase::Ended:
            if (!held) return true;  // stray release
            if (edgeThisFrame_) return false;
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

int Input::touchCount() {
    SyncFrame();
    return down_ ? 1 : 0;
}

Touch Input::GetTouch(int index) {
    SyncFrame();
    Touch t;
    if (index != 0 || !down_) return t;
    t.fingerId = 0;
    t.phase = phase_;
    t.position = pos_;
    t.deltaPosition = delta_;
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

void Input::InjectPointer(TouchPhase phase, glm::vec2 canvasPos) {
    if (phase == TouchPhase::Stationary) return;
    pointerQueue_.push_back({phase, canvasPos});
}

void Input::InjectKey(KeyCode key, bool down) {
    if (key == KeyCode::Count) return;
    keyQueue_.push_back({static_cast<int>(key), down});
}

void Input::InjectMouseButton(int button, bool down) {
    if (button == 0) return;  // the primary button is the pointer; use InjectPointer
    if (button < 0 || button > 2) return;
    buttonQueue_.push_back({button, down});
}

namespace {
std::optional<KeyCode> FromScancode(SDL_Scancode sc) {
    if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha1) + (sc - SDL_SCANCODE_1));
    if (sc == SDL_SCANCODE_ESCAPE || sc == SDL_SCANCODE_AC_BACK) return KeyCode::Back;
    if (sc == SDL_SCANCODE_F3) return KeyCode::F3;
    return std::nullopt;
}

// The renderer draws through SDL's logical size, and SDL maps pointer events into that logical
// 720x1280 space itself (mouse in logical pixels, fingers normalised over the logical area), so
// the events already are canvas coordinates.
glm::vec2 FingerToCanvas(const SDL_TouchFingerEvent& f) {
    return {f.x * Camera::kCanvasWidth, f.y * Camera::kCanvasHeight};
}

int MouseButtonIndex(Uint8 b) {
    switch (b) {
        case SDL_BUTTON_LEFT: return 0;
        case SDL_BUTTON_RIGHT: return 1;
        case SDL_BUTTON_MIDDLE: return 2;
        default: return -1;
    }
}
}  // namespace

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
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            if (event.key.repeat) return;
            if (auto k = FromScancode(event.key.keysym.scancode)) InjectKey(*k, event.type == SDL_KEYDOWN);
            return;
        }
        default:
            return;
    }
}

std::optional<KeyCode> Input::ParseKey(std::string_view name) {
    if (name.size() == 1 && name[0] >= '1' && name[0] <= '9')
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha1) + (name[0] - '1'));
    if (name == "back" || name == "escape") return KeyCode::Back;
    if (name == "f3" || name == "F3") return KeyCode::F3;
    return std::nullopt;
}

std::optional<TouchPhase> Input::ParsePointerPhase(std::string_view name) {
    if (name == "down") return TouchPhase::Began;
    if (name == "move") return TouchPhase::Moved;
    if (name == "up") return TouchPhase::Ended;
    return std::nullopt;
}

const char* Input::KeyName(KeyCode key) {
    static const char* names[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "back", "f3"};
    auto i = static_cast<size_t>(key);
    return i < std::size(names) ? names[i] : "?";
}

}  // namespace engine
