/*
 * Deactivates the bullet when the BulletEnemy event arrives or when it has flown too far, and
 * sends OnHit to a touched object tagged Player. OnEnable starts the distance watch anew.
 */
#include "levels/BulletBoss.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider2D.h"
#include "shell/EventDispatcher.h"

namespace game {

void BulletBoss::Awake() {
    onBulletEnemy_ = EventDispatcher::Subscribe<EventID::BulletEnemy>([this] { gameObject().SetActive(false); });
}

void BulletBoss::OnEnable() { StartRoutine(DisableItem()); }

engine::Routine BulletBoss::DisableItem() {
    co_await engine::WaitUntil{[this] {
        const glm::vec3 p = transform().position();
        // Squared lengths avoid a root: at (6, 9) the sum is 117, above 100, so the wait ends.
        return p.x * p.x + p.y * p.y > kReleaseRadius * kReleaseRadius;
    }};
    gameObject().SetActive(false);
}

void BulletBoss::OnTriggerEnter2D(engine::Collider2D* other) {
    if (other && other->gameObject().CompareTag("Player")) other->gameObject().SendMessage(engine::Msg::OnHit);
}

}  // namespace game
