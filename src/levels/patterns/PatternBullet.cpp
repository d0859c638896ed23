/*
 * Flies one pooled bullet. Launch overwrites the motion left from the previous flight, Update ages
 * and moves the bullet, and OnDisable hands it back to the pool. Expiry therefore only has to
 * deactivate the object.
 */
#include "levels/patterns/PatternBullet.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/SpriteRenderer.h"
#include "levels/patterns/BossBulletPool.h"
#include "levels/patterns/PatternConfig.h"

namespace game {

void PatternBullet::Launch(glm::vec2 position, float angleDeg, float newSpeed, float newAcceleration,
                           float newAngularSpeed, float newLifetime, const engine::SpritePtr& sprite, bool face) {
    angle = angleDeg;
    speed = newSpeed;
    acceleration = newAcceleration;
    angularSpeed = newAngularSpeed;
    lifetime = newLifetime;
    faceTravel = face;
    age = 0.f;
    // Without a sprite the bullet keeps the picture it had.
    if (render && sprite) render->sprite = sprite;
    transform().SetPosition({position.x, position.y, 0.f});
    transform().SetLocalEulerAngles({0.f, 0.f, faceTravel ? angle : 0.f});
}

void PatternBullet::Update() {
    const float dt = engine::Time::deltaTime;
    if (dt <= 0.f) return;
    age += dt;
    if (lifetime > 0.f && age >= lifetime) {
        gameObject().SetActive(false);
        return;
    }
    angle += angularSpeed * dt;
    // Speed changes before the move: speed 2 with acceleration 1 and dt 0.5 becomes 2.5, a step of
    // 1.25 units.
    speed += acceleration * dt;
    const glm::vec2 d = AngleToDirection(angle) * (speed * dt);
    glm::vec3 p = transform().position();
    p.x += d.x;
    p.y += d.y;
    transform().SetPosition(p);
    // Bullets that fly straight keep the rotation set by Launch.
    if (faceTravel && angularSpeed != 0.f) transform().SetLocalEulerAngles({0.f, 0.f, angle});
}

void PatternBullet::OnDisable() {
    // Old contacts are forgotten without exit callbacks, so the next flight reports its own
    // entries afresh.
    touching_.clear();
    if (pool_) pool_->Release(this);
}

}  // namespace game
