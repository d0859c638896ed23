#pragma once

#include <glm/vec3.hpp>

#include "engine/core/Behaviour.h"
#include "shell/Subscription.h"

namespace engine {
class Rigidbody2D;
}

namespace game {

// The homing missile that the Enemy12 kind launches: it turns ever more sharply toward the ship
// for 3 s, then ends its flight; touching the ship ends it at once and hurts the ship.
class BulletEnemy12 : public engine::Behaviour {
public:
    static constexpr float kFlightSeconds = 3.f;
    static constexpr float kStartTurn = 2.5f;
    static constexpr float kMaxTurn = 40.f;
    static constexpr float kTurnGrowth = 50.f;

    float MissileSpeed = 3.f;
    float turn = kStartTurn;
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
