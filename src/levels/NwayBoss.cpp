#include "levels/NwayBoss.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/physics/Collider2D.h"
#include "engine/tween/Tweens.h"
#include "levels/BossFight.h"
#include "levels/patterns/NwayShot.h"

namespace game {

void NwayBoss::Awake() { onDisable_ = bossfight::ListenDisable(*this); }

void NwayBoss::OnMessage(engine::Msg name, const engine::MsgArg& arg) {
    switch (name) {
        case engine::Msg::Init: Init(); break;
        case engine::Msg::MoveDone: MoveDone(); break;
        case engine::Msg::OnHit: OnHit(bossfight::DamageOf(arg)); break;
        default: break;
    }
}

void NwayBoss::Init() {
    if (coll) coll->SetEnabled(true);
    isDie = false;
}

void NwayBoss::ShotControl(int index) { bossfight::SwitchNway(shotCtrl, lsShotList, index, Health); }

void NwayBoss::MoveDone() {
    bossfight::FillBar(spriteHealth, 1.f);
    Move();
}

void NwayBoss::Move() {
    // The cycle ends once the boss is hidden.
    if (!gameObject().activeInHierarchy()) return;
    ShotControl(0);
    if (style.killTweensOnMove) engine::Tweens::Kill(&gameObject());
    const glm::vec3 target = style.patrolY ? glm::vec3(engine::Random::Range(-2.5f, 2.5f), *style.patrolY, 0.f)
                                            : bossfight::RandomPoint(-2.5f, 2.5f, 0.0f, 3.5f);
    engine::Tweens::Move(transform(), target, engine::Random::Range(3.f, 6.f))
        .SetDelay(1.f)
        .OnComplete([this] { Attack(); });
}

void NwayBoss::Attack() {
    if (!gameObject().activeInHierarchy()) return;
    ShotControl(1);
    Invoke("Move", engine::Random::Range(5.f, 6.f), [this] { Move(); });
}

void NwayBoss::OnHit(float damage) {
    if (isDie) return;
    bossfight::TakeDamage(Health, MaxHealth, damage, spriteHealth, style.logBomb);
    if (Health > 0.f) return;
    isDie = true;
    Health = 0.f;
    bossfight::Die(*this, coll, Eff, style.lootMin, style.lootMax, style.loot);
}

}  // namespace game
