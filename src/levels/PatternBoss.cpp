/*
 * Drives a boss through alternating trips and holds, with pattern controllers held by separate
 * game objects. The MoveDone message fills the health bar and schedules the first Move after a
 * delay; from then on Move and Attack call each other through the tween's completion and a timer.
 * Damage arrives by message and can switch the running hold to the rage pattern at once. On death
 * the controllers are handed to the shared death routine.
 */
#include "levels/PatternBoss.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider2D.h"
#include "engine/tween/Tweens.h"
#include "levels/BossFight.h"
#include "levels/patterns/PatternController.h"

namespace game {

namespace {
// Gives null for an index past the end, an empty slot or an object without the component, so
// callers need not know the list's length.
PatternController* Controller(const std::vector<engine::GameObject*>& list, std::size_t i) {
    return i < list.size() && list[i] ? list[i]->GetComponent<PatternController>() : nullptr;
}
}  // namespace

void PatternBoss::Awake() { onDisable_ = bossfight::ListenDisable(*this); }

void PatternBoss::OnMessage(engine::Msg name, const engine::MsgArg& arg) {
    switch (name) {
        case engine::Msg::Init: Init(); break;
        case engine::Msg::MoveDone: MoveDone(); break;
        case engine::Msg::OnHit: OnHit(bossfight::DamageOf(arg)); break;
        default: break;
    }
}

void PatternBoss::Init() {
    if (coll) coll->SetEnabled(true);
    isDie = false;
}

void PatternBoss::ShotControl(int index) { bossfight::SwitchPattern(shotCtrl, goShotList, index, Health); }

void PatternBoss::MoveDone() {
    if (style.shotOnArrival) ShotControl(0);
    bossfight::FillBar(spriteHealth, 1.f);
    // The whole-second form drops the fractions of both bounds and includes both ends: 1 to 3
    // yields 1, 2 or 3. The other form can return fractions such as 1.7.
    const float delay = style.firstMoveWholeSeconds
                            ? static_cast<float>(engine::Random::RangeInclusive(static_cast<int>(style.firstMoveMin),
                                                                                static_cast<int>(style.firstMoveMax)))
                            : engine::Random::Range(style.firstMoveMin, style.firstMoveMax);
    Invoke("Move", delay, [this] { Move(); });
}

void PatternBoss::Move() {
    // The cycle ends once the boss is hidden.
    if (!gameObject().activeInHierarchy()) return;
    holding_ = false;
    ShotControl(0);
    if (style.killTweensOnMove) engine::Tweens::Kill(&gameObject());
    const BossMoves& m = style.moves;
    // The index is taken before the increment, so the first trip uses entry 0 and the list wraps
    // at its end. Without a list the boss roams and the counter stays put.
    const BossMoves::Motion motion = m.motions.empty() ? BossMoves::Motion::Roam : m.motions[step_++ % m.motions.size()];
    if (motion != BossMoves::Motion::Roam) {
        bossfight::Travel(*this, motion, m, style.roamMinY, enraged_, [this] { Attack(); });
        return;
    }
    // Rage() scales the drawn travel time: 2 seconds with a rageTravel of 0.5 becomes 1. The start
    // delay is not scaled.
    engine::Tweens::Move(transform(), bossfight::RandomPoint(-m.roamX, m.roamX, style.roamMinY, m.roamMaxY),
                         engine::Random::Range(m.travelMin, m.travelMax) * Rage())
        .SetDelay(m.moveDelay)
        .OnComplete([this] { Attack(); });
}

void PatternBoss::Attack() {
    if (!gameObject().activeInHierarchy()) return;
    holding_ = true;
    ShotControl(enraged_ && goShotList.size() > 2 ? 2 : 1);
    Invoke("Move", engine::Random::Range(style.moves.holdMin, style.moves.holdMax), [this] { Move(); });
}

void PatternBoss::OnHit(float damage) {
    // Ignores hits after death, so loot and effects are not triggered twice; Init lifts the block.
    if (isDie) return;
    bossfight::TakeDamage(Health, MaxHealth, damage, spriteHealth, style.logBomb);
    if (Health > 0.f) {
        if (!enraged_ && Health < MaxHealth * style.moves.rageBelow) {
            enraged_ = true;
            bossfight::ShowRage(*this);
            // Switches in the middle of a hold without restarting its timer, so the hold keeps its
            // length.
            if (holding_ && goShotList.size() > 2) ShotControl(2);
        }
        return;
    }
    isDie = true;
    Health = 0.f;
    // With two patterns in the list the third controller passed here is null.
    bossfight::Die(*this, coll, Eff, style.lootMin, style.lootMax, style.loot,
                   {Controller(goShotList, 0), Controller(goShotList, 1), Controller(goShotList, 2)});
}

void PatternBoss::Update() {
#ifdef VEXAR_DEV
    // Picking the pattern by key is a development aid, like the weapon keys.
    if (!style.patternKeys) return;
    if (engine::Input::GetKeyDown(engine::KeyCode::Alpha1)) ShotControl(0);
    if (engine::Input::GetKeyDown(engine::KeyCode::Alpha2)) ShotControl(1);
#endif
}

}  // namespace game
