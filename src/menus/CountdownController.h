// A countdown label: counts `duration` seconds down, rewrites its text five times a second and
// fires onCountFinish once at zero, then removes itself.
#pragma once

#include <limits>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/routine/Routine.h"
#include "engine/ui/UiEvent.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace game {

class CountdownController : public engine::Behaviour {
public:
    float duration = 0.f;
    bool useTimeScale = true;  // false: real time
    engine::UiEvent onCountFinish;
    float currentTime = std::numeric_limits<float>::quiet_NaN();
    int jumpFrame = 2;  // frames skipped before counting
    engine::Text* text = nullptr;
    engine::Image* fillTimeImage = nullptr;
    bool stop = false;

    static constexpr float kRefresh = 0.2f;

    // mm:ss under an hour, hh:mm:ss (hours counting whole days too) from one hour on.
    static std::string secondsToString(float time);
    void resetTime(float latency) { currentTime = duration - latency; }
    void SetFillTimeImage();
    float CoundDownFillTime() const { return timeFill_; }
    void SetCoundDownFillTime(float value);
    void ResetFillTimeImage();

    // Reached zero (and removes itself at the end of the frame).
    bool finished() const { return finished_; }

    void Start() override;
    void Update() override;

private:
    engine::Routine RefreshText(float delay);
    void Write();
    float timeFill_ = 0.f;
    bool finished_ = false;
};

}  // namespace game
