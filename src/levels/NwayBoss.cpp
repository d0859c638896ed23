/*
 * Runs a boss fight as a loop of two steps. Move selects shot 0 and starts a trip, whose
 * completion calls Attack; Attack selects the hold shot and schedules Move again after a random
 * wait. The MoveDone message enters the loop, and either step ends it when the object is inactive.
 * OnHit works beside the loop: it lowers Health, sets the rage flag that later trips and holds
 * read, and ends the fight at zero.
 */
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
    holding_ = false;
    ShotControl(0);
    // Runs before the new tween is created, so it can end just the older ones.
    if (style.killTweensOnMove) engine::Tweens::Kill(&gameObject());
    const BossMoves& m = style.moves;
    // The counter cycles through the list: with three motions, steps 0, 1, 2, 3 pick entries 0, 1,
    // 2, 0. The empty check also prevents a modulo by zero.
    const BossMoves::Motion motion = m.motions.empty() ? BossMoves::Motion::Roam : m.motions[step_++ % m.motions.size()];
    if (motion != BossMoves::Motion::Roam) {
        bossfight::Travel(*this, motion, m, style.patrolY ? *style.patrolY - 1.f : 0.f, enraged_, [this] { Attack(); });
        return;
    }
    const glm::vec3 target = style.patrolY ? glm::vec3(engine::Random::Range(-m.roamX, m.roamX), *style.patrolY, 0.f)
                                            : bossfight::RandomPoint(-m.roamX, m.roamX, 0.0f, m.roamMaxY);
    engine::Tweens::Move(transform(), target, engine::Random::Range(m.travelMin, m.travelMax) * Rage())
        .SetDelay(m.moveDelay)
        .OnComplete([this] { Attack(); });
}

void NwayBoss::Attack() {
    if (!gameObject().activeInHierarchy()) return;
    holding_ = true;
    // Index 2 needs a third entry, so an enraged boss with two shots stays on 1.
    ShotControl(enraged_ && lsShotList.size() > 2 ? 2 : 1);
    Invoke("Move", engine::Random::Range(style.moves.holdMin, style.moves.holdMax), [this] { Move(); });
}

void NwayBoss::OnHit(float damage) {
    if (isDie) return;
    bossfight::TakeDamage(Health, MaxHealth, damage, spriteHealth, style.logBomb);
    if (Health > 0.f) {
        // The comparison is strict: with MaxHealth 300 and rageBelow 0.5, rage starts under 150,
        // not at it. The flag keeps ShowRage from repeating on later hits.
        if (!enraged_ && Health < MaxHealth * style.moves.rageBelow) {
            enraged_ = true;
            bossfight::ShowRage(*this);
            // During a trip shot 0 keeps running; the next Attack makes the switch.
            if (holding_ && lsShotList.size() > 2) ShotControl(2);
        }
        return;
    }
    isDie = true;
    Health = 0.f;
    bossfight::Die(*this, coll, Eff, style.lootMin, style.lootMax, style.loot);
}

}  // namespace game
