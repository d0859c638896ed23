#include "levels/Boss7.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/physics/Collider2D.h"
#include "engine/tween/Tweens.h"
#include "levels/BossFight.h"
#include "levels/patterns/NwayShot.h"

namespace game {

void Boss7::Awake() { onDisable_ = bossfight::ListenDisable(*this); }
void Boss7::OnDestroy() { bossfight::Unlisten(onDisable_); }

void Boss7::OnMessage(engine::Msg name, const engine::MsgArg& arg) {
    switch (name) {
        case engine::Msg::Init: Init(); break;
        case engine::Msg::MoveDone: MoveDone(); break;
        case engine::Msg::OnHit: OnHit(bossfight::DamageOf(arg)); break;
        default: break;
    }
}

void Boss7::Init() {
    if (coll) coll->SetEnabled(true);
    isDie = false;
}

void Boss7::ShotControl(int index) { bossfight::SwitchNway(shotCtrl, lsShotList, index, Health); }

void Boss7::MoveDone() {
    bossfight::FillBar(spriteHealth, 1.f);
    Move();
}

void Boss7::Move() {
    // The cycle ends once the boss is hidden.
    if (!gameObject().activeInHierarchy()) return;
    ShotControl(0);
    engine::Tweens::Kill(&gameObject());
    engine::Tweens::Move(transform(), glm::vec3(engine::Random::Range(-2.5f, 2.5f), 2.f, 0.f), engine::Random::Range(3.f, 6.f))
        .SetDelay(1.f)
        .OnComplete([this] { Attack(); });
}

void Boss7::Attack() {
    if (!gameObject().activeInHierarchy()) return;
    ShotControl(1);
    Invoke("Move", engine::Random::Range(5.f, 6.f), [this] { Move(); });
}

void Boss7::OnHit(float damage) {
    if (isDie) return;
    bossfight::TakeDamage(Health, MaxHealth, damage, spriteHealth, true);
    if (Health > 0.f) return;
    isDie = true;
    Health = 0.f;
    bossfight::Die(*this, coll, Eff, 30, 44, {TypeItem::Gold, TypeItem::Silver, TypeItem::ThitGa1, TypeItem::ThitGa2});
}

}  // namespace game
