#pragma once
#include <glm/vec3.hpp>

#include "engine/core/Behaviour.h"

namespace game {

// Keeps a boss's health bar readable wherever the boss roams: the bar follows the boss at its
// offset but is held inside the field, below the HUD bar (and its pause button).
class BossHealthBar : public engine::Behaviour {
public:
    // The bar's art: 300 x 28 px at 100 px per unit.
    static constexpr float kHalfWidth = 1.5f;
    static constexpr float kHalfHeight = 0.14f;
    // The field's half width and the HUD bar's bottom edge, in world units.
    static constexpr float kFieldHalfWidth = 3.6f;
    static constexpr float kHudBottom = 6.4f - 1.1f;
    static constexpr float kMargin = 0.12f;

    glm::vec3 offset{0.f, 1.75f, 0.f};  // from the boss's centre

    // Where a bar wanted at `centre` is drawn.
    static glm::vec3 Place(glm::vec3 centre);

    void LateUpdate() override;
};

}  // namespace game
