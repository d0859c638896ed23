#pragma once

#include <glm/vec3.hpp>
#include <vector>

#include "common/GameTypes.h"
#include "engine/core/Behaviour.h"
#include "engine/render/Sprite.h"
#include "shell/Subscription.h"

namespace engine {
class Rigidbody2D;
class SpriteRenderer;
}  // namespace engine

namespace game {

// A pooled volley bullet of Bullet1, Bullet2 and Bullet3: flies along its own up axis, hits the
// first enemy collider it touches and returns to its pool.
class Bullet : public engine::Behaviour {
public:
    static constexpr float kInitialSpeed = 3.f;
    static constexpr float kInitialDamage = 2.f;
    static constexpr float kTopY = 8.f;  // leaves the field above this

    // Damage per hit: the pattern multiplier scaled by the ship's power value.
    static constexpr float Damage(float multiplier, float powerValue) { return multiplier * powerValue; }

    std::vector<engine::SpritePtr> arrSprite;  // by TypeBullet value
    float speed = kInitialSpeed;
    float damage = kInitialDamage;
    TypeBullet idBullet = TypeBullet::Bullet1;

    // Starts the bullet at the muzzle + pos, heading rot degrees from straight up.
    void Init(float prDamage, float prSpeed, glm::vec3 pos, float rot, float scale = 1.f);
    void Disable();

    void Awake() override;
    void Update() override;
    void OnTriggerEnter2D(engine::Collider2D* other) override;

private:
    engine::Rigidbody2D* rigid_ = nullptr;
    engine::SpriteRenderer* render_ = nullptr;
    Subscription onDisable_;
};

}  // namespace game
