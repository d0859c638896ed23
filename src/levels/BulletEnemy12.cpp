/*
 * Flies a homing missile in fixed physics steps. Init places it, resets the turn rate and starts
 * the timer; while isMove is set, Step swings the rotation toward the ship and sets the velocity
 * along local up. The timer or a touch of the ship leads to Explode, which deactivates the object.
 */
#include "levels/BulletEnemy12.h"

#include <cmath>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "levels/EnemyManager.h"
#include "shell/EventDispatcher.h"
#include "shell/Extensions.h"

namespace game {

void BulletEnemy12::Awake() {
    if (!rocketRigidbody) rocketRigidbody = gameObject().GetComponent<engine::Rigidbody2D>();
    onDisable_ = EventDispatcher::Subscribe<EventID::Disable>([this] {
        isMove = false;
        CancelInvoke("Explode");
        if (gameObject().activeSelf()) Extensions::HideObject(&transform());
    });
}

void BulletEnemy12::Init(glm::vec3 position) {
    // A timer left from an earlier flight would end this one too soon.
    CancelInvoke("Explode");
    transform().SetPosition(position);
    turn = startTurn;
    lastTurn = 0.f;
    Invoke("Explode", flightSeconds, [this] { Explode(); });
    isMove = true;
}

void BulletEnemy12::FixedUpdate() {
    if (isMove) Step(engine::Time::fixedDeltaTime);
}

void BulletEnemy12::Step(float dt) {
    glm::vec3 ship;
    if (EnemyManager::ShipPosition(ship)) {
        const glm::vec3 d = ship - transform().position();
        if (d.x * d.x + d.y * d.y > 1e-8f) {
            // The turn about z that points local up (0, 1) along d.
            const float want = std::atan2(-d.x, d.y);
            const glm::quat wanted = glm::angleAxis(want, glm::vec3(0.f, 0.f, 1.f));
            // The cap at 1 stops slerp from overshooting; with turn 40 and a 0.02 s step the
            // factor is 0.8.
            transform().SetRotation(glm::slerp(transform().rotation(), wanted, std::min(1.f, dt * turn)));
        }
    }
    const glm::vec3 up = transform().up();
    if (rocketRigidbody) rocketRigidbody->SetVelocity(glm::vec2(up.x, up.y) * MissileSpeed);
    if (turn < maxTurn) {
        // lastTurn adds up too, so growth speeds up: with dt 0.02, turn goes 2.5, 2.52, 2.56,
        // 2.62.
        lastTurn += dt * dt * turnGrowth;
        turn += lastTurn;
    }
}

void BulletEnemy12::Explode() {
    isMove = false;
    CancelInvoke("Explode");
    if (rocketRigidbody) rocketRigidbody->SetVelocity({0.f, 0.f});
    gameObject().SetActive(false);
}

void BulletEnemy12::OnTriggerEnter2D(engine::Collider2D* other) {
    if (!other || !other->gameObject().CompareTag("Player") || !isMove) return;
    Explode();
    other->gameObject().SendMessage(engine::Msg::OnHit);
}

}  // namespace game
