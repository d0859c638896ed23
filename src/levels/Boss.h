#pragma once
#include "engine/core/Behaviour.h"
#include "shell/Subscription.h"

namespace engine {
class Collider2D;
class ParticleSystem;
class Transform;
}  // namespace engine

namespace game {

class PatternController;

// The mother hen: roams the upper field firing volleys of its own eggs, and drops a weapon
// bonus at 60 %, 30 % and 10 % of its health.
class Boss : public engine::Behaviour {
public:
    static constexpr float kHealth = 1500.f;
    static constexpr int kVolleySteps = 9;

    float Health = 300.f;
    float MaxHealth = 300.f;
    engine::ParticleSystem* Eff = nullptr;
    engine::Transform* spriteHealth = nullptr;
    bool isDie = false;
    PatternController* shotCtrl = nullptr;  // optional; only ever stopped
    engine::Collider2D* coll = nullptr;
    int id = -1;

    void Init();
    void MoveDone();
    void OnHit(float damage);
    void Move();
    void Attack();
    void ShotControl(int index);
    void Shot();
    // Drops the bonus of the stage the health has reached, if it is due.
    void CheckBonus();

    void Awake() override;
    void OnMessage(engine::Msg name, const engine::MsgArg& arg) override;

private:
    void StopShot();
    Subscription onDisable_;
};

}  // namespace game
