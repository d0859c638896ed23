#include "levels/Boss6.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/physics/Collider2D.h"
#include "engine/tween/Tweens.h"
#include "levels/BossFight.h"
#include "levels/patterns/NwayShot.h"

namespace game {

void Boss6::Awake() { onDisable_ = bossfight::ListenDisable(*this); }
void Boss6::OnDestroy() { bossfight::Unlisten(onDisable_); }

void Boss6::OnMessage(engine::Msg name, const engine::MsgArg& arg) {
    switch (name) {
        case engine::Msg::Init: Init(); break;
        case engine::Msg::MoveDone: MoveDone(); break;
        case engine::Msg::OnHit: OnHit(bossfight::DamageOf(arg)); break;
        default: break;
    }
}

void Boss6::Init() {
    if (coll) coll->SetEnabled(true);
    isDie = false;
}

void Boss6::ShotControl(int index) { bossfight::SwitchNway(shotCtrl, lsShotList, index, Health); }

void Boss6::MoveDone() {
    bossfight::FillBar(spriteHealth, 1.f);
    Move();
}

void Boss6::Move() {
    // The cycle ends once the boss is hidden.
    if (!gameObject().activeInHierarchy()) return;
    ShotControl(0);
    engine::Tweens::Move(transform(), bossfight::RandomPoint(-2.5f, 2.5f, 0.0f, 3.5f), engine::Random::Range(3.f, 6.f))
        .SetDelay(1.f)
        .OnComplete([this] { Attack(); });
}

void Boss6::Attack() {
    if (!gameObject().activeInHierarchy()) return;
    ShotControl(1);
    Invoke("Move", engine::Random::Range(5.f, 6.f), [this] { Move(); });
}

void Boss6::OnHit(float damage) {
    if (isDie) return;
    bossfight::TakeDamage(Health, MaxHealth, damage, spriteHealth, true);
    if (Health > 0.f) return;
    isDie = true;
    Health = 0.f;
    bossfight::Die(*this, coll, Eff, 30, 44, {TypeItem::Gold, TypeItem::Silver, TypeItem::ThitGa1, TypeItem::ThitGa2});
}

}  // namespace game
