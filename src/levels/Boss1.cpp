#include "levels/Boss1.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/input/Input.h"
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

void Boss1::Awake() { onDisable_ = bossfight::ListenDisable(*this); }
void Boss1::OnDestroy() { bossfight::Unlisten(onDisable_); }

void Boss1::OnMessage(engine::Msg name, const engine::MsgArg& arg) {
    switch (name) {
        case engine::Msg::Init: Init(); break;
        case engine::Msg::MoveDone: MoveDone(); break;
        case engine::Msg::OnHit: OnHit(bossfight::DamageOf(arg)); break;
        default: break;
    }
}

void Boss1::Init() {
    if (coll) coll->SetEnabled(true);
    isDie = false;
}

void Boss1::ShotControl(int index) { bossfight::SwitchPattern(shotCtrl, goShotList, index, Health); }

void Boss1::MoveDone() {
    bossfight::FillBar(spriteHealth, 1.f);
    Invoke("Move", static_cast<float>(engine::Random::RangeInclusive(0, 4)), [this] { Move(); });
}

void Boss1::Move() {
    // The cycle ends once the boss is hidden.
    if (!gameObject().activeInHierarchy()) return;
    ShotControl(0);
    engine::Tweens::Kill(&gameObject());
    engine::Tweens::Move(transform(), bossfight::RandomPoint(-2.5f, 2.5f, -1.0f, 3.5f), engine::Random::Range(3.f, 6.f))
        .SetDelay(1.f)
        .OnComplete([this] { Attack(); });
}

void Boss1::Attack() {
    if (!gameObject().activeInHierarchy()) return;
    ShotControl(1);
    Invoke("Move", engine::Random::Range(5.f, 6.f), [this] { Move(); });
}

void Boss1::OnHit(float damage) {
    if (isDie) return;
    bossfight::TakeDamage(Health, MaxHealth, damage, spriteHealth, false);
    if (Health > 0.f) return;
    isDie = true;
    Health = 0.f;
    bossfight::Die(*this, coll, Eff, 60, 79, {TypeItem::Gold, TypeItem::Silver, TypeItem::DuiGa},
                   {Controller(goShotList, 0), Controller(goShotList, 1)});
}

void Boss1::Update() {
    if (engine::Input::GetKeyDown(engine::KeyCode::Alpha1)) ShotControl(0);
    if (engine::Input::GetKeyDown(engine::KeyCode::Alpha2)) ShotControl(1);
}

}  // namespace game
