#pragma once

namespace engine {

// Global frame timing. Scaled time stops at timeScale 0; fixed steps are 0.02 s of scaled time.
struct Time {
    static inline float deltaTime = 0.f;          // unscaled frame time * timeScale
    static inline float unscaledDeltaTime = 0.f;  // capped at 1/3 s
    static inline float timeScale = 1.f;
    static inline double time = 0.0;              // scaled seconds since start
    static inline double unscaledTime = 0.0;      // real seconds since start
    static inline float fixedDeltaTime = 0.02f;
    static inline double fixedTime = 0.0;
    static inline long long frameCount = 0;
    static inline bool inFixedStep = false;
    static constexpr float kMaxFrame = 1.f / 3.f;

    static void Reset() {
        deltaTime = unscaledDeltaTime = 0.f;
        time = unscaledTime = fixedTime = 0.0;
        timeScale = 1.f;
        frameCount = 0;
        inFixedStep = false;
    }
};

}  // namespace engine
