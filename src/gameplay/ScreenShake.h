#pragma once
#include <glm/vec2.hpp>

#include "engine/core/Behaviour.h"

namespace game {

// A short camera shake: the view jitters around where it was, the jitter fading out linearly,
// then the camera is put back exactly. Leaving (disabling the object) also puts it back.
class ScreenShake : public engine::Behaviour {
public:
    void Kick(float amplitude, float seconds);
    bool shaking() const { return left_ > 0.f; }

    void LateUpdate() override;
    void OnDisable() override;

private:
    void Restore();

    glm::vec2 home_{0.f, 0.f};
    float amplitude_ = 0.f;
    float duration_ = 0.f;
    float left_ = 0.f;
    unsigned step_ = 0;
};

}  // namespace game
