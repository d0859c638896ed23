/*
 * Carries out a boss's hits, shot switches, moves and death on state that the caller owns and
 * passes in. A move is a chain of tweens that calls `arrived` at its end, which is where the
 * caller can go on to its next step. Damage stops exactly at zero, and the pattern switches read
 * that zero as dead. Death hands its last steps to a routine that waits before it releases the
 * level loader.
 */
#include "levels/BossFight.h"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Ref.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Tweens.h"
#include "engine/render/ParticleSystem.h"
#include "gameplay/GamePlay.h"
#include "gameplay/GamePlayManager.h"
#include "gameplay/Item.h"
#include "levels/EnemyManager.h"
#include "levels/LoadMap.h"
#include "levels/patterns/NwayShot.h"
#include "levels/patterns/PatternController.h"
#include "shell/EventDispatcher.h"
#include "shell/Extensions.h"
#include "shell/GameManager.h"
#include "shell/SoundManager.h"

namespace game::bossfight {

Subscription ListenDisable(engine::Behaviour& boss) {
    // The handler holds a plain pointer, so the subscription must not outlive the boss.
    engine::Behaviour* b = &boss;
    return EventDispatcher::Subscribe<EventID::Disable>([b] {
        if (b->gameObject().activeSelf()) Extensions::HideObject(&b->transform());
    });
}

float DamageOf(const engine::MsgArg& arg) {
    if (const float* f = std::get_if<float>(&arg)) return *f;
    if (const int* i = std::get_if<int>(&arg)) return static_cast<float>(*i);
    // A message that carries neither kind of number counts as a hit of 0.
    return 0.f;
}

void FillBar(engine::Transform* bar, float fraction) {
    if (bar) bar->SetLocalScale({std::clamp(fraction, 0.f, 1.f), 1.f, 1.f});
}

void TakeDamage(float& health, float maxHealth, float damage, engine::Transform* bar, bool logBomb) {
    if (logBomb && damage == 15.f) spdlog::info("Bomb explode");
    health = std::max(health - damage, 0.f);
    // A maximum of 0 gives an empty bar instead of a division by zero. With 1500 at most, a hit of
    // 300 on full health scales the bar to 0.8.
    FillBar(bar, maxHealth > 0.f ? health / maxHealth : 0.f);
}

void SwitchPattern(PatternController*& shotCtrl, const std::vector<engine::GameObject*>& list, int index,
                   float health) {
    // The exact comparison works because TakeDamage floors the health at 0. A dead boss keeps its
    // current controller here; stopping it is left to Die.
    if (health == 0.f) return;
    if (shotCtrl) shotCtrl->StopShotRoutine();
    // Cleared before the lookup, so an index out of range, an empty entry or an object without a
    // controller leaves the boss with no pattern running.
    shotCtrl = nullptr;
    if (index >= 0 && index < static_cast<int>(list.size()) && list[static_cast<std::size_t>(index)])
        shotCtrl = list[static_cast<std::size_t>(index)]->GetComponent<PatternController>();
    if (shotCtrl) shotCtrl->StartShotRoutine();
}

void SwitchNway(NwayShot*& shotCtrl, const std::vector<NwayShot*>& list, int index, float health) {
    if (health == 0.f) return;
    if (shotCtrl) shotCtrl->StopShot();
    shotCtrl = index >= 0 && index < static_cast<int>(list.size()) ? list[static_cast<std::size_t>(index)] : nullptr;
    // Entry 0 keeps the centre angle it already has; later entries draw a new one before they
    // fire.
    if (index >= 1 && shotCtrl) {
        static constexpr float kAngles[3] = {160.f, 180.f, 200.f};
        shotCtrl->centerAngle = kAngles[engine::Random::RangeInclusive(0, 2)];
    }
    if (shotCtrl) shotCtrl->Shot();
}

glm::vec3 RandomPoint(float x0, float x1, float y0, float y1) {
    const float x = engine::Random::Range(x0, x1);
    const float y = engine::Random::Range(y0, y1);
    return {x, y, 0.f};
}

namespace {

// A charge rears back first (the tell), then dives to this height over the ship.
constexpr float kChargeY = -3.1f;
constexpr float kRearBack = 0.45f;
constexpr float kRearSeconds = 0.45f;
constexpr float kChargeSeconds = 0.6f;
constexpr float kTeleportFade = 0.25f;
constexpr float kOntoOrbit = 0.6f;

}  // namespace

// Starts one move and returns at once. The tweens are bound to the boss's object, and callbacks
// that touch it later go through a Ref, because it may be destroyed while a move is under way.
void Travel(engine::Behaviour& boss, BossMoves::Motion motion, const BossMoves& m, float minY, bool enraged,
            std::function<void()> arrived) {
    using Motion = BossMoves::Motion;
    engine::Transform& t = boss.transform();
    engine::GameObject* target = &boss.gameObject();
    engine::Ref<engine::GameObject> ref(target);
    const float d = engine::Random::Range(m.travelMin, m.travelMax) * (enraged ? m.rageTravel : 1.f);
    const float top = m.roamMaxY;
    switch (motion) {
        case Motion::Roam:
            engine::Tweens::Move(t, RandomPoint(-m.roamX, m.roamX, minY, top), d)
                .SetDelay(m.moveDelay)
                .SetTarget(target)
                .OnComplete(std::move(arrived));
            break;
        case Motion::Sweep: {
            // Side to side across the top of the box, never the same side twice.
            const float x = t.position().x < 0.f ? m.roamX : -m.roamX;
            // Stays within the top 1.5 units of the box, or less where minY is higher: a top of
            // 3.5 and a minY of -1 give a height from 2 to 3.5.
            const float y = engine::Random::Range(std::max(minY, top - 1.5f), top);
            engine::Tweens::Move(t, {x, y, 0.f}, d)
                .SetEase(engine::Ease::InOutQuad)
                .SetDelay(m.moveDelay)
                .SetTarget(target)
                .OnComplete(std::move(arrived));
            break;
        }
        case Motion::Dash: {
            engine::Tween& seq = engine::Tweens::Sequence();
            seq.AppendInterval(m.moveDelay);
            // Three hops of d/6 with a pause of d/8 after each take 0.875 of d: for d = 4 that is
            // 3.5 s after the delay. The last pause runs before `arrived`.
            for (int i = 0; i < 3; ++i) {
                seq.Append(engine::Tweens::Move(t, RandomPoint(-m.roamX, m.roamX, minY, top), d / 6.f).SetEase(engine::Ease::OutQuad));
                seq.AppendInterval(d / 8.f);
            }
            seq.AppendCallback(std::move(arrived));
            seq.SetTarget(target);
            break;
        }
        case Motion::Orbit: {
            // Once round an ellipse about the middle of the box, from where it stands.
            const glm::vec3 c{0.f, (minY + top) * 0.5f + 0.3f, 0.f};
            // The radii stay inside the box, and the floor of 0.6 keeps ry from reaching zero in a
            // flat one, since the angle below divides by it. A roamX of 2.5 gives rx = 2.125.
            const float rx = m.roamX * 0.85f, ry = std::max(0.6f, (top - minY) * 0.45f);
            const glm::vec3 p = t.position();
            // Dividing by the radii first turns the ellipse into a circle, so a0 is the angle that
            // the cosine and sine below expect.
            const float a0 = std::atan2((p.y - c.y) / ry, p.x / rx);
            const float dir = engine::Random::RangeInclusive(0, 1) == 0 ? 1.f : -1.f;
            // Shared by the tween's getter and setter, which both outlive this call.
            auto angle = std::make_shared<float>(a0);
            engine::Tween& seq = engine::Tweens::Sequence();
            seq.AppendInterval(m.moveDelay);
            // Onto the loop first, where the angle it stands at meets it.
            seq.Append(engine::Tweens::Move(t, c + glm::vec3(rx * std::cos(a0), ry * std::sin(a0), 0.f), kOntoOrbit));
            // Runs one full turn from a0 in either direction, so the boss ends where it joined the
            // loop.
            seq.Append(engine::Tweens::To([angle] { return *angle; },
                                          [ref, angle, c, rx, ry](float a) {
                                              *angle = a;
                                              if (ref) ref->transform().SetPosition(c + glm::vec3(rx * std::cos(a), ry * std::sin(a), 0.f));
                                          },
                                          a0 + dir * 6.2831853f, d)
                           .SetEase(engine::Ease::Linear));
            seq.AppendCallback(std::move(arrived));
            seq.SetTarget(target);
            break;
        }
        case Motion::Teleport: {
            const glm::vec3 to = RandomPoint(-m.roamX, m.roamX, minY, top);
            engine::Tween& seq = engine::Tweens::Sequence();
            seq.AppendInterval(m.moveDelay);
            seq.Append(engine::Tweens::Scale(t, 0.05f, kTeleportFade).SetEase(engine::Ease::InQuad));
            // The jump sits between the two scale tweens, so the boss changes place while it is at
            // its smallest.
            seq.AppendCallback([ref, to] {
                if (ref) ref->transform().SetPosition(to);
            });
            // Grows back to a scale of 1, whatever the scale was before the move.
            seq.Append(engine::Tweens::Scale(t, 1.f, kTeleportFade * 1.2f).SetEase(engine::Ease::OutBack));
            seq.AppendInterval(std::max(0.f, d * 0.3f));
            seq.AppendCallback(std::move(arrived));
            seq.SetTarget(target);
            break;
        }
        case Motion::Charge: {
            const float back = d * 0.5f;
            const float roamX = m.roamX;
            // Chained through OnComplete and not built as one sequence, because the dive's target
            // is the ship's place once the rear-back has ended, not when the move starts.
            engine::Tweens::Move(t, t.position() + glm::vec3(0.f, kRearBack, 0.f), kRearSeconds)
                .SetEase(engine::Ease::OutQuad)
                .SetDelay(m.moveDelay * 0.5f)
                .SetTarget(target)
                .OnComplete([ref, back, roamX, minY, top, arrived = std::move(arrived)]() mutable {
                    if (!ref) return;
                    glm::vec3 ship{0.f, kChargeY, 0.f};
                    EnemyManager::ShipPosition(ship);
                    // Only the ship's x is used; the dive goes to kChargeY even when that lies
                    // below minY. The clamp lets it reach 0.4 past the box: with a roamX of 2.5, a
                    // ship at 3.4 draws the dive to 2.9.
                    const glm::vec3 low{std::clamp(ship.x, -roamX - 0.4f, roamX + 0.4f), kChargeY, 0.f};
                    engine::Tweens::Move(ref->transform(), low, kChargeSeconds)
                        .SetEase(engine::Ease::InQuad)
                        .SetTarget(ref.get())
                        .OnComplete([ref, back, roamX, minY, top, arrived = std::move(arrived)]() mutable {
                            if (!ref) return;
                            // The climb takes half of d and ends in the top unit of the box.
                            // `arrived` is handed down from callback to callback, so it runs only
                            // after this last leg, and not at all if the boss is gone by then.
                            engine::Tweens::Move(ref->transform(), RandomPoint(-roamX, roamX, std::max(minY, top - 1.f), top), back)
                                .SetEase(engine::Ease::OutQuad)
                                .SetTarget(ref.get())
                                .OnComplete(std::move(arrived));
                        });
                });
            break;
        }
    }
}

void ShowRage(engine::Behaviour& boss) {
    if (engine::Transform* pic = boss.transform().Find("Body/Sprite"))
        if (auto* sr = pic->gameObject().GetComponent<engine::SpriteRenderer>()) sr->color = {1.f, 0.6f, 0.52f, 1.f};
}

namespace {

// Takes Refs by value because the routine sleeps for two seconds, in which the boss or its effect
// may be destroyed.
engine::Routine SetDie(engine::Ref<engine::GameObject> boss, engine::Ref<engine::ParticleSystem> eff) {
    if (eff) {
        eff->gameObject().SetActive(true);
        eff->Play();
    }
    co_await engine::WaitForSeconds{2.f};
    // Set whether or not the boss still exists, so the loader is released either way.
    LoadMap::isDone = true;
    if (boss) boss->SetActive(false);
}

}  // namespace

void Die(engine::Behaviour& boss, engine::Collider2D* coll, engine::ParticleSystem* eff, int lootMin, int lootMax,
         std::span<const TypeItem> loot, std::initializer_list<PatternController*> controllers) {
    // Turned off first, so the dying boss takes no more collisions while the explosion plays.
    if (coll) coll->SetEnabled(false);
    if (GamePlay* gp = GamePlay::Instance()) gp->DisableItemEnemy();
    if (GamePlayManager* gm = GamePlayManager::Instance()) gm->ChangeState(StateGame::NEXTLEVEL);
    if (SoundManager* sound = SoundManager::Instance()) sound->PlaySoundEnemy(1);

    if (EnemyManager* em = EnemyManager::Instance()) {
        // Both ends count: 30 and 44 give 30 to 44 requests. A request that yields no item is
        // skipped, so fewer may drop.
        const int n = engine::Random::RangeInclusive(lootMin, lootMax);
        const glm::vec3 at = boss.transform().position();
        for (int i = 0; i < n; ++i)
            if (Item* item = em->InstanceItem(loot))
                item->Init(at + RandomPoint(-0.3f, 0.3f, -0.3f, 0.3f), TypeBullet::Bullet1);
    }

    for (PatternController* c : controllers)
        if (c) c->StopAllRoutines();
    // The routine runs on the game manager so that it completes whatever stops the loader.
    engine::Behaviour* runner = &boss;
    // Without a game manager the boss runs the routine itself, which can work because it is hidden
    // only in the routine's last step.
    if (GameManager::HasInstance()) runner = GameManager::Instance();
    runner->StartRoutine(SetDie(engine::Ref<engine::GameObject>(&boss.gameObject()), engine::Ref<engine::ParticleSystem>(eff)));
}

}  // namespace game::bossfight
