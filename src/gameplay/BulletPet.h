#pragma once

#include <glm/vec3.hpp>

#include "engine/core/Behaviour.h"

namespace game {

// A pet's small straight shot: 10 units per second up to y = 8, 0.2 damage to the first enemy.
class BulletPet : public engine::Behaviour {
public:
    static constexpr float kDamage = 0.2f;
    static constexpr float kTopY = 8.f;
    static constexpr float kSecondsPerUnit = 0.1f;

    void Init(glm::vec3 pos);

    void OnTriggerEnter2D(engine::Collider2D* other) override;
};

}  // namespace game
