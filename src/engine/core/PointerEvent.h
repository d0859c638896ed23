#pragma once
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace engine {

class GameObject;

// A pointer (finger or mouse) event as delivered to UI elements and world colliders.
struct PointerEvent {
    int pointerId = 0;
    glm::vec2 canvasPosition{0.f};  // reference pixels, origin top-left, y down
    glm::vec3 worldPosition{0.f};   // world units, origin centre, y up
    glm::vec2 delta{0.f};           // canvas pixels since the previous event
    GameObject* pressTarget = nullptr;
    // Made by the keyboard or controller pressing the focused control at its centre.
    bool fromNavigation = false;
};

}  // namespace engine
