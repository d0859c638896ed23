#pragma once
#include <glm/vec2.hpp>

#include "engine/core/Behaviour.h"

namespace game {

// Scrolls the texture of the object's background quad endlessly (texture widths/heights per
// second of game time), so star layers drift at their own parallax speeds and stop on pause.
class BackgroundScroll : public engine::Behaviour {
public:
    glm::vec2 speed{0.f, -0.02f};
    void Update() override;
};

}  // namespace game
