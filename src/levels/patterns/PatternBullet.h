#pragma once
#include <glm/vec2.hpp>

#include "engine/core/Behaviour.h"
#include "engine/render/Sprite.h"

#include <vector>

#include "engine/core/Ref.h"

namespace engine {
class SpriteRenderer;
class CircleCollider2D;
class Collider2D;
}

namespace game {

class BossBulletPool;

// The motion of one bullet of the pattern kit: it flies at `angle` degrees (0 = up, counter-
// clockwise, so 180 is straight down) at `speed`, may speed up and curve, and goes back to its
// pool after `lifetime` seconds. The hurting is BulletBoss's business, on the same object.
class PatternBullet : public engine::Behaviour {
public:
    float angle = 180.f;
    float speed = 2.f;
    float acceleration = 0.f;   // units per second^2
    float angularSpeed = 0.f;   // degrees per second
    float lifetime = 10.f;      // 0: no automatic release
    float age = 0.f;
    // Turn the picture along the direction of travel (bolts; orbs stay upright).
    bool faceTravel = false;
    engine::SpriteRenderer* render = nullptr;

    // Sets the motion and the look; the pool activates the object.
    void Launch(glm::vec2 position, float angleDeg, float newSpeed, float newAcceleration, float newAngularSpeed,
                float newLifetime, const engine::SpritePtr& sprite, bool face);

    void Update() override;
    void OnDisable() override;

private:
    friend class BossBulletPool;
    BossBulletPool* pool_ = nullptr;
    bool inFree_ = false;
    // The circle the pool tests for it (its own collider, kept out of the physics world).
    engine::CircleCollider2D* hitShape_ = nullptr;
    std::vector<engine::Ref<engine::Collider2D>> touching_;
};

}  // namespace game
