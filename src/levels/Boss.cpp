/*
 * Runs one boss as a loop of tweens and timed calls that messages set going. Init fills the
 * health, MoveDone fires the first volley, and from then on Move and Attack schedule each other
 * until Attack finds the boss dead or inactive. Hits run beside that loop: they lower the health,
 * may pay a weapon bonus, and at zero hand over to the shared death in bossfight.
 */
#include "levels/Boss.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/physics/Collider2D.h"
#include "engine/tween/Tweens.h"
#include "gameplay/Item.h"
#include "levels/BossFight.h"
#include "levels/EnemyManager.h"
#include "levels/patterns/PatternController.h"

namespace game {

void Boss::Awake() { onDisable_ = bossfight::ListenDisable(*this); }

void Boss::OnMessage(engine::Msg name, const engine::MsgArg& arg) {
    switch (name) {
        case engine::Msg::Init: Init(); break;
        case engine::Msg::MoveDone: MoveDone(); break;
        case engine::Msg::OnHit: OnHit(bossfight::DamageOf(arg)); break;
        default: break;
    }
}

void Boss::Init() {
    if (coll) coll->SetEnabled(true);
    isDie = false;
    Health = MaxHealth = kHealth;
}

void Boss::StopShot() {
    if (shotCtrl) shotCtrl->StopShotRoutine();
}

void Boss::ShotControl(int) {
    const float y = transform().localPosition().y;
    // The bob is also the trigger: each finished 0.2 s step calls Shot, so nine steps spread up to
    // nine shots over 1.8 s.
    engine::Tweens::LocalMoveY(transform(), y + 0.3f, 0.2f)
        .SetLoops(kVolleySteps, engine::LoopType::Yoyo)
        .OnStepComplete([this] { Shot(); });
}

void Boss::Shot() {
    // A volley's steps can still finish after the boss has died or been hidden, so the check is
    // made for each shot.
    if (Health <= 0.f || !gameObject().activeInHierarchy() || EnemyManager::LoadingShown()) return;
    if (EnemyManager* em = EnemyManager::Instance())
        em->InstanceBulletBoss1(transform().position() + bossfight::RandomPoint(-0.5f, 0.5f, -0.5f, 0.5f));
}

void Boss::MoveDone() {
    ShotControl(0);
    bossfight::FillBar(spriteHealth, 1.f);
    Invoke("Move", static_cast<float>(engine::Random::RangeInclusive(0, 4)), [this] { Move(); });
}

void Boss::Move() {
    StopShot();
    engine::Tweens::Move(transform(), bossfight::RandomPoint(-2.5f, 2.5f, -1.f, 3.5f), engine::Random::Range(3.f, 3.5f))
        .SetDelay(1.f)
        .OnComplete([this] { Attack(); });
}

void Boss::Attack() {
    if (Health <= 0.f || !gameObject().activeInHierarchy()) return;
    StopShot();
    ShotControl(0);
    Invoke("Move", engine::Random::Range(3.f, 4.f), [this] { Move(); });
}

void Boss::CheckBonus() {
    const float f = MaxHealth > 0.f ? Health / MaxHealth : 0.f;
    // Stage k is due once the health is at or below its threshold; a hit that jumps several
    // thresholds pays one stage, the next ones follow on later hits.
    const bool due = (id == -1 && f <= 0.6f) || (id == 0 && f <= 0.3f) || (id == 1 && f <= 0.1f);
    if (!due) return;
    if (EnemyManager* em = EnemyManager::Instance())
        if (Item* bonus = em->InstanceItem({TypeItem::BonusBullet}))
            bonus->Init(transform().position(), static_cast<TypeBullet>(engine::Random::RangeInclusive(0, 4)));
    // Moves on even when no item could be made, so each stage is tried once. From 1500 health a
    // hit of 1100 leaves 400, a share of 0.27: id goes from -1 to 0, and the next hit pays the 30
    // % stage.
    ++id;
}

void Boss::OnHit(float damage) {
    if (isDie) return;
    bossfight::TakeDamage(Health, MaxHealth, damage, spriteHealth, false);
    CheckBonus();
    if (Health > 0.f) return;
    isDie = true;
    Health = 0.f;
    bossfight::Die(*this, coll, Eff, 30, 44,
                   {TypeItem::Gold, TypeItem::Silver, TypeItem::DuiGa, TypeItem::ThitGa1, TypeItem::ThitGa2});
}

}  // namespace game
