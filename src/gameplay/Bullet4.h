#pragma once

#include <glm/vec3.hpp>

#include "common/GameTypes.h"
#include "engine/core/Behaviour.h"
#include "shell/Subscription.h"

namespace engine {
class Rigidbody2D;
}

namespace game {

// A pooled bullet of the Bullet4 weapon: keeps its own picture, flies at half the speed it is
// given and scales with the ship's power level instead of its power value.
class Bullet4 : public engine::Behaviour {
public:
    static constexpr float kInitialSpeed = 3.f;
    static constexpr float kInitialDamage = 2.f;
    static constexpr float kTopY = 8.f;
    static constexpr int kImpactSound = 6;

    static constexpr float Damage(float multiplier, int powerLevel) { return multiplier * static_cast<float>(powerLevel); }
    static constexpr float Speed(float patternSpeed) { return patternSpeed * 0.5f; }

    float speed = kInitialSpeed;
    float damage = kInitialDamage;
    TypeBullet idBullet = TypeBullet::Bullet4;

    void Init(float prDamage, float prSpeed, glm::vec3 pos, float rot, float scale = 1.f);
    void Disable();

    void Awake() override;
    void Update() override;
    void OnTriggerEnter2D(engine::Collider2D* other) override;

private:
    engine::Rigidbody2D* rigid_ = nullptr;
    Subscription onDisable_;
};

}  // namespace game
