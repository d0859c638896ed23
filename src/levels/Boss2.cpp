#include "levels/Boss2.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/physics/Collider2D.h"
#include "engine/tween/Tweens.h"
#include "levels/BossFight.h"
#include "levels/patterns/PatternController.h"

namespace game {

namespace {
PatternController* Controller(const std::vector<engine::GameObject*>& list, std::size_t i) {
    return i < list.size() && list[i] ? list[i]->GetComponent<PatternController>() : nullptr;
}
}  // namespace

void Boss2::Awake() { onDisable_ = bossfight::ListenDisable(*this); }
void Boss2::OnDestroy() { bossfight::Unlisten(onDisable_); }

void Boss2::OnMessage(engine::Msg name, const engine::MsgArg& arg) {
    switch (name) {
        case engine::Msg::Init: Init(); break;
        case engine::Msg::MoveDone: MoveDone(); break;
        case engine::Msg::OnHit: OnHit(bossfight::DamageOf(arg)); break;
        default: break;
    }
}

void Boss2::Init() {
    if (coll) coll->SetEnabled(true);
    isDie = false;
}

void Boss2::ShotControl(int index) { bossfight::SwitchPattern(shotCtrl, goShotList, index, Health); }

void Boss2::MoveDone() {
    ShotControl(0);
    bossfight::FillBar(spriteHealth, 1.f);
    Invoke("Move", engine::Random::Range(2.f, 5.f), [this] { Move(); });
}

void Boss2::Move() {
    // The cycle ends once the boss is hidden.
    if (!gameObject().activeInHierarchy()) return;
    ShotControl(0);
    engine::Tweens::Move(transform(), bossfight::RandomPoint(-2.5f, 2.5f, 0.0f, 3.5f), engine::Random::Range(3.f, 6.f))
        .SetDelay(1.f)
        .OnComplete([this] { Attack(); });
}

void Boss2::Attack() {
    if (!gameObject().activeInHierarchy()) return;
    ShotControl(1);
    Invoke("Move", engine::Random::Range(5.f, 6.f), [this] { Move(); });
}

void Boss2::OnHit(float damage) {
    if (isDie) return;
    bossfight::TakeDamage(Health, MaxHealth, damage, spriteHealth, true);
    if (Health > 0.f) return;
    isDie = true;
    Health = 0.f;
    bossfight::Die(*this, coll, Eff, 30, 44, {TypeItem::Gold, TypeItem::Silver, TypeItem::DuiGa, TypeItem::ThitGa1, TypeItem::ThitGa2},
                   {Controller(goShotList, 0), Controller(goShotList, 1)});
}

}  // namespace game
