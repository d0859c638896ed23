#pragma once

#include <cstdint>

#include "engine/core/Behaviour.h"
#include "gameplay/Layers.h"
#include "common/GameTypes.h"

namespace engine {
class GameObject;
class ParticleSystem;
}  // namespace engine

namespace game {

// The particle stream weapon on the ship: every particle that runs into a collider on
// collisionLayers hits that collider's parent and dies there.
class Bullet5 : public engine::Behaviour {
public:
    static constexpr int kImpactSound = 7;

    static constexpr float EmissionRate(int level, bool boost) {
        return boost ? 30.f : static_cast<float>(level) * 2.f + 10.f;
    }
    static constexpr float Damage(int level, bool boost, int powerLevel) {
        return (boost ? 6.f : static_cast<float>(level) / 10.f + 5.f) * static_cast<float>(powerLevel);
    }

    engine::ParticleSystem* effBullet = nullptr;
    TypeBullet idBullet = TypeBullet::Bullet5;
    std::uint32_t collisionLayers = Layers::EnemyMask;

    // Sets the stream's emission rate for the current level and boost; returns the damage per
    // particle contact.
    float GetDamage();
    // A particle ran into `other`'s collider.
    void OnParticleCollision(engine::GameObject& other);

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnDestroy() override;
};

}  // namespace game
