#pragma once

#include <glm/vec3.hpp>

#include "engine/core/Behaviour.h"

namespace game {

// Spins its object about the vertical axis at 100 degrees per scaled second (a coin seen edge-on).
class Rotate : public engine::Behaviour {
public:
    glm::vec3 angle{0.f};  // world Euler angles, degrees

    static constexpr float kDegreesPerSecond = 100.f;

    void Start() override;
    void Update() override;
};

}  // namespace game
