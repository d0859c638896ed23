#pragma once
#include <glm/vec2.hpp>

namespace engine {

class Collider2D;

// First collider met by a ray or line cast; `collider` is null when nothing was hit.
struct RaycastHit2D {
    Collider2D* collider = nullptr;
    glm::vec2 point{0.f};
    glm::vec2 normal{0.f};
    float distance = 0.f;
    float fraction = 0.f;  // of the cast length

    explicit operator bool() const { return collider != nullptr; }
};

}  // namespace engine
