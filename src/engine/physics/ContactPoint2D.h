#pragma once
#include <glm/vec2.hpp>

namespace engine {

// One point of a solid contact, in world space. The normal points from the other collider
// towards the receiving one (the way the receiver is pushed).
struct ContactPoint2D {
    glm::vec2 point{0.f};
    glm::vec2 normal{0.f};
    float separation = 0.f;
};

}  // namespace engine
