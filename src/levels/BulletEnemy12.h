#pragma once

#include <glm/vec3.hpp>

#include "engine/core/Behaviour.h"
#include "shell/Subscription.h"

namespace engine {
class Rigidbody2D;
}

namespace game {

// The homing missile that the Enemy12 kind launches: it turns ever more sharply toward the ship
// for its flight time, then ends its flight; touching the ship ends it at once and hurts the ship.
// Its numbers come from the boss table's "missile" row.
class BulletEnemy12 : public engine::Behaviour {
public:
    float flightSeconds = 3.f;
    float startTurn = 2.5f;   // how fast it turns at launch (per second)
    float maxTurn = 40.f;     // the turn it grows to
    float turnGrowth = 50.f;  // how fast the turn grows

    float MissileSpeed = 3.f;
    float turn = 2.5f;
    float lastTurn = 0.f;
    bool isMove = false;
    engine::Rigidbody2D* rocketRigidbody = nullptr;

    void Init(glm::vec3 position);
    void Explode();
    // One physics step of the flight (FixedUpdate runs it with the fixed step).
    void Step(float dt);

    void Awake() override;
    void FixedUpdate() override;
    void OnTriggerEnter2D(engine::Collider2D* other) override;

private:
    Subscription onDisable_;
};

}  // namespace game
