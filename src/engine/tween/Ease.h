#pragma once

namespace engine {

// Easing functions mapping normalised time 0..1 to normalised progress (0 at 0, 1 at 1).
enum class Ease { Linear, InQuad, OutQuad, InOutQuad, OutBack };

inline constexpr float kDefaultOvershoot = 1.70158f;

// OutBack overshoots by about 10 % with the default overshoot.
float EaseValue(Ease ease, float t, float overshoot = kDefaultOvershoot);

}  // namespace engine
