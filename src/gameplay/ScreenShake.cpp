/*
 * Moves the main camera around a remembered rest position after a Kick, on unscaled time, so that
 * slow motion does not stretch the shake.
 */
#include "gameplay/ScreenShake.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "shell/Comfort.h"

namespace game {

void ScreenShake::Kick(float amplitude, float seconds) {
    amplitude *= comfort::Scale(comfort::Effects());
    if (amplitude <= 0.f) return;
    // During a shake the camera is off its rest position, so home_ keeps the one already saved.
    if (!shaking()) home_ = engine::Camera::main().position;
    // The stronger of the fading shake and the new kick wins: 0.4 half faded leaves 0.2, which
    // beats a kick of 0.1 but not one of 0.3.
    amplitude_ = std::max(amplitude_ * (left_ / std::max(duration_, 1e-3f)), amplitude);
    duration_ = left_ = std::max(seconds, 0.f);
}

void ScreenShake::LateUpdate() {
    if (!shaking()) return;
    left_ -= engine::Time::unscaledDeltaTime;
    if (left_ <= 0.f) {
        Restore();
        return;
    }
    // A fixed jitter sequence (golden-angle steps): the same shake every time, never random.
    const float a = amplitude_ * (left_ / duration_);
    const float angle = static_cast<float>(++step_) * 2.39996f;
    engine::Camera::main().position = home_ + glm::vec2(std::cos(angle), std::sin(angle)) * a;
}

void ScreenShake::OnDisable() {
    if (shaking()) Restore();
}

void ScreenShake::Restore() {
    left_ = 0.f;
    amplitude_ = 0.f;
    engine::Camera::main().position = home_;
}

}  // namespace game
