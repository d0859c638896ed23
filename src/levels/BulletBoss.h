#pragma once
#include "engine/core/Behaviour.h"
#include "shell/Subscription.h"

namespace game {

// On the pattern kit's bullets: hurts the ship it touches, vanishes when the rocket clears the
// enemy shots and once it is more than 10 units from the world origin.
class BulletBoss : public engine::Behaviour {
public:
    static constexpr float kReleaseRadius = 10.f;

    bool isScale = false;

    void Awake() override;
    void OnEnable() override;
    void OnTriggerEnter2D(engine::Collider2D* other) override;

private:
    engine::Routine DisableItem();
    Subscription onBulletEnemy_;
};

}  // namespace game
