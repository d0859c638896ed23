#pragma once

#include <cstdint>
#include <glm/vec2.hpp>

#include "engine/core/Behaviour.h"
#include "engine/physics/RaycastHit2D.h"
#include "gameplay/Layers.h"

namespace engine {
class GameObject;
class LineRenderer;
class Transform;
}  // namespace engine

namespace game {

// The laser weapon on the ship: a beam 12 units straight up that stops at the first collider on
// layerMask, hits an enemy there every frame and shows its impact glow at the hit.
class BulletLaser : public engine::Behaviour {
public:
    static constexpr float kLength = 12.f;
    static constexpr float kHitInset = 0.3f;     // the beam ends this far below the hit
    static constexpr float kBeamWidth = 0.5f;    // world units at width 1
    static constexpr float kScrollSeconds = 0.5f;
    static constexpr int kImpactSound = 5;

    static constexpr float Width(int level, bool boost) {
        return boost ? 2.f : static_cast<float>(level) / 10.f + 0.5f;
    }
    static constexpr float Damage(int level, bool boost, int powerLevel) {
        return (boost ? 6.f : static_cast<float>(level) / 10.f + 0.7f) * static_cast<float>(powerLevel);
    }
    // The beam's length as a fraction of its full length for a hit at hitY.
    static constexpr float Stretch(float hitY, float laserY) { return (hitY - kHitInset - laserY) / kLength; }

    engine::GameObject* goEff = nullptr;
    std::uint32_t layerMask = Layers::EnemyMask;
    float damage = 5.f;
    engine::LineRenderer* render = nullptr;
    engine::Transform* trnRender = nullptr;
    engine::Transform* trnBullet = nullptr;

    // Sets the beam's width for the current level and boost; returns the damage per frame.
    float GetDamage();

    // The first collider above `origin` within `length`, skipping the ship's own colliders.
    static engine::RaycastHit2D CastBeam(glm::vec2 origin, float length, std::uint32_t mask);

    void Awake() override;
    void Update() override;
};

}  // namespace game
