/*
 * Runs one pooled enemy from its entry to its death. Init and SetPath show the body and start a
 * routine that sets health and slot, waits until loading is over and then moves the enemy in.
 * Entries and dives move this object's transform while the sway moves the body child, so the two
 * motions add up without fighting. isDone and isMove decide whether a dive may start, and isDie
 * shuts out hits after death. OnHit spends the shield first, then the health, and at zero drops
 * the items, starts the explosion and may split the enemy into smaller ones that enter through
 * Init as well.
 */
#include "levels/Enemy.h"

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/render/ParticleSystem.h"
#include "engine/resources/Resources.h"
#include "engine/tween/Tweens.h"
#include "gameplay/GamePlayManager.h"
#include "gameplay/Item.h"
#include "levels/EnemyManager.h"
#include "levels/LevelCatalog.h"
#include "levels/LoadMap.h"
#include "levels/paths/PathFollower.h"
#include "levels/paths/PathRegistry.h"
#include "shell/EventDispatcher.h"
#include "shell/Extensions.h"
#include "shell/SoundManager.h"

namespace game {

namespace {
// The zig-zag of an entry: half-width, seconds per leg and legs before it settles.
constexpr float kZigWidth = 0.75f;
constexpr float kZigLeg = 0.32f;
// Ten legs of 0.32 s take 3.2 s; as the number is even, the yoyo ends where it began, at -0.75.
constexpr int kZigLegs = 10;
// Seconds of one sweep of the sway in formation.
constexpr float kSwayLeg = 1.1f;
// Where the pieces of a split land, and how long they take to settle.
constexpr float kSplitGap = 0.38f;
constexpr float kSplitRise = 0.35f;
constexpr float kSplitTime = 0.45f;
// Where the pieces may settle: inside the field where they can be hit, by the formation's sway too.
constexpr float kSplitMaxX = 2.9f;
constexpr float kSplitMinY = -3.5f;
constexpr float kSplitMaxY = 5.6f;

// Senders may pass a float or an int. Another payload counts as 0, which OnHit still handles as a
// hit that takes nothing off.
float Damage(const engine::MsgArg& arg) {
    if (const float* f = std::get_if<float>(&arg)) return *f;
    if (const int* i = std::get_if<int>(&arg)) return static_cast<float>(*i);
    return 0.f;
}
}  // namespace

void Enemy::Awake() {
    onDisable_ = EventDispatcher::Subscribe<EventID::Disable>([this] {
        if (gameObject().activeSelf()) Extensions::HideObject(&transform());
    });
}

// An object from the pool still carries the flags of its last life; a leftover isDone would let it
// dive before its new entry is over.
void Enemy::OnEnable() {
    isDone = false;
    isMove = false;
    isDie = false;
    if (Eff) Eff->transform().SetLocalPosition({0.f, 0.f, 0.f});
}

void Enemy::OnDisable() { KillTweens(); }

void Enemy::KillTweens() {
    // With no current scene the tweens and children are left alone.
    if (!engine::Scene::current()) return;
    // Tweens are found by their target: this object for entries and dives, the body for the sway,
    // the plate for its pulse. A new tween needs one of these targets to be stopped here.
    engine::Tweens::Kill(&gameObject());
    if (engine::GameObject* body = Body()) engine::Tweens::Kill(body);
    if (goShield) engine::Tweens::Kill(goShield);
}

engine::GameObject* Enemy::Body() {
    // The child that carries Eff is skipped, so the explosion may come before the body in the
    // child order.
    for (engine::Transform* c : transform().children())
        if (!Eff || &c->gameObject() != &Eff->gameObject()) return &c->gameObject();
    return nullptr;
}

void Enemy::Show() {
    if (engine::GameObject* body = Body()) body->SetActive(true);
    transform().SetLocalEulerAngles({0.f, 0.f, 0.f});
    StartSway();
}

void Enemy::StartSway() {
    engine::GameObject* body = Body();
    if (!body || (!traits.zigzag && traits.sway <= 0.f)) return;
    engine::Tweens::Kill(body);
    engine::Transform& t = body->transform();
    // The callbacks below can run after the body is gone, so they hold a Ref and test it instead
    // of keeping a raw pointer.
    engine::Ref<engine::GameObject> ref(body);
    const float sway = traits.sway;
    // Settles from wherever the zig-zag left it into an even sway about the slot.
    auto settle = [ref, sway] {
        if (!ref) return;
        engine::Transform& bt = ref->transform();
        if (sway <= 0.f) {
            engine::Tweens::LocalMoveX(bt, 0.f, kZigLeg).SetTarget(ref.get());
            return;
        }
        // From the centre, this first leg covers half the width in half the time: 0 to -sway in
        // 0.55 s, then -sway to sway in 1.1 s.
        engine::Tweens::LocalMoveX(bt, -sway, kSwayLeg * 0.5f).SetTarget(ref.get()).OnComplete([ref, sway] {
            if (ref)
                engine::Tweens::LocalMoveX(ref->transform(), sway, kSwayLeg)
                    .SetEase(engine::Ease::InOutQuad)
                    .SetLoops(-1, engine::LoopType::Yoyo)
                    .SetTarget(ref.get());
        });
    };
    if (traits.zigzag) {
        t.SetLocalPosition({-kZigWidth, t.localPosition().y, t.localPosition().z});
        engine::Tweens::LocalMoveX(t, kZigWidth, kZigLeg)
            .SetEase(engine::Ease::InOutQuad)
            .SetLoops(kZigLegs, engine::LoopType::Yoyo)
            .SetTarget(body)
            .OnComplete(settle);
    } else {
        // A reused body may have stopped off-centre in its last life, so x returns to 0 and the
        // height is kept.
        t.SetLocalPosition({0.f, t.localPosition().y, t.localPosition().z});
        settle();
    }
}

void Enemy::SetHealth(int authored) {
    // The traits must be set before this runs. An authored 20 with toughness 1.5 and shield 0.5
    // gives 30 health and 15 for the plate.
    Health = MaxHealth = static_cast<float>(authored) * traits.toughness;
    shieldHealth = MaxHealth * traits.shield;
    if (goShield) {
        goShield->SetActive(shieldHealth > 0.f);
        // A pulse cut short by death could have left the plate enlarged.
        goShield->transform().SetLocalScale({1.f, 1.f, 1.f});
    }
}

void Enemy::OnMessage(engine::Msg name, const engine::MsgArg& arg) {
    switch (name) {
        case engine::Msg::SetBonus:
            if (const int* v = std::get_if<int>(&arg)) SetBonus(static_cast<TypeBullet>(*v));
            break;
        case engine::Msg::Attack: Attack(); break;
        case engine::Msg::MoveAttack: MoveAttack(); break;
        case engine::Msg::OnHit: OnHit(Damage(arg)); break;
        default: break;
    }
}

// ---- entries ----

void Enemy::Init(const EnemyEntry& entry) {
    Show();
    StartRoutine(Load1(entry));
}

// The entry is taken by value because the routine goes on after its caller has returned; a
// reference could dangle after the first wait.
engine::Routine Enemy::Load1(EnemyEntry entry) {
    isDie = false;
    SetHealth(entry.info.Health);
    if (!entry.path.empty()) posInit = entry.path.back();
    float dis = 0.f;
    for (std::size_t i = 1; i < entry.path.size(); ++i) dis += glm::length(entry.path[i] - entry.path[i - 1]);
    co_await engine::WaitUntil{[] { return !EnemyManager::LoadingShown(); }};

    isMove = true;
    // For example, time 1, Speed 1.5 and entrySpeed 2 give 1.5 s. Over a path 6 units long that is
    // 4 units per second, so a leg of 2 units takes 0.5 s and the pace stays even across legs.
    const float seconds = 2.f * entry.time * entry.info.Speed / traits.entrySpeed;
    // Without length, time or a second point there is nothing to fly, and the divisions below
    // would fail, so the enemy counts as arrived at once.
    if (dis <= 0.f || seconds <= 0.f || entry.path.size() < 2) {
        transform().SetLocalPosition(posInit);
        isDone = true;
        isMove = false;
        co_return;
    }
    const float speed = dis / seconds;
    engine::Tween& seq = engine::Tweens::Sequence();
    for (std::size_t i = 1; i < entry.path.size(); ++i) {
        const float len = glm::length(entry.path[i] - entry.path[i - 1]);
        seq.Append(engine::Tweens::LocalMove(transform(), entry.path[i], len / speed).SetEase(engine::Ease::Linear));
    }
    seq.AppendCallback([this] {
        isDone = true;
        isMove = false;
    });
    seq.SetTarget(&gameObject());
}

void Enemy::SetPath(const std::string& name, const InfoEnemy& info, float speed, bool rotation) {
    Show();
    StartRoutine(Load2(name, info, speed, rotation));
}

// The name and info are copies for the same reason as in Load1: they are used again after the
// waits.
engine::Routine Enemy::Load2(std::string name, InfoEnemy info, float speed, bool rotation) {
    isDie = false;
    SetHealth(info.Health);
    posInit = LoadMap::GridToVector(static_cast<float>(info.dx), static_cast<float>(info.dy), LoadMap::distance);
    auto path = PathRegistry::Find(name);
    // Placed before the waits, so the enemy stands at the start of its path during its delay.
    if (path) transform().SetPosition(path->StartPoint());
    co_await engine::WaitUntil{[] { return !EnemyManager::LoadingShown(); }};
    co_await engine::WaitForSeconds{info.Delay};

    transform().SetLocalScale({1.f, 1.f, 1.f});
    auto* follower = gameObject().GetComponent<PathFollower>();
    if (!follower) follower = gameObject().AddComponent<PathFollower>();
    follower->faceForward = rotation;
    // On a path that does not loop, the enemy glides to its grid slot in one second after the last
    // point.
    follower->onPathEnd = [this](PathFollower&) {
        if (!LoadMap::infoMap.Loop) engine::Tweens::LocalMove(transform(), posInit, 1.f).SetTarget(&gameObject());
    };
    if (path)
        follower->Follow(path, speed * traits.entrySpeed, LoadMap::infoMap.Loop);
    else if (!follower->Follow(name, speed * traits.entrySpeed, LoadMap::infoMap.Loop))
        transform().SetLocalPosition(posInit);  // no such path: straight to the slot, still in play
    // This is the map's shared flag; the enemy's own isDone is not changed by this routine.
    LoadMap::isDone = true;
}

// ---- attacks ----

void Enemy::Attack() {
    if (Health <= 0.f) return;
    EnemyManager* em = EnemyManager::Instance();
    if (!em) return;
    const glm::vec3 p = transform().position();
    // This kind launches the missile and returns, so its item type and fire trait play no part.
    if (typeEnemy == TypeEnemy::Enemy12) {
        em->InstanceBullet12(p);
        return;
    }
    Item* item = em->InstanceItem({typeItem});
    if (traits.fire == EnemyTraits::Fire::Drop) {
        if (item) item->Init(p, TypeBullet::Bullet1);
        return;
    }
    Fire(item, p);
}

// An aimed or fanned attack: the drop rule decides on the first shot, the others of the fan follow it.
void Enemy::Fire(Item* first, glm::vec3 from) {
    EnemyManager* em = EnemyManager::Instance();
    if (!first || !em) return;
    glm::vec3 dir{0.f, -1.f, 0.f};
    glm::vec3 ship;
    const bool aimed = traits.fire == EnemyTraits::Fire::Aimed || traits.fire == EnemyTraits::Fire::AimedFan;
    // Only at a ship below: a shot sent sideways or up would never read as aimed.
    if (aimed && EnemyManager::ShipPosition(ship) && ship.y < from.y - 0.5f) dir = glm::normalize(ship - from);
    const bool fan = traits.fire == EnemyTraits::Fire::Fan || traits.fire == EnemyTraits::Fire::AimedFan;
    const int n = fan ? traits.shots : 1;
    const engine::Prefab* templ = em->TemplateFor(typeItem);
    for (int i = 0; i < n; ++i) {
        // The first shot was already taken by Attack. Without a template the rest of the fan is
        // null and the loop stops after that one.
        Item* shot = i == 0 ? first : (templ ? em->GetPool(typeItem, *templ) : nullptr);
        if (!shot) break;
        shot->Init(from, TypeBullet::Bullet1);
        // Offsets are centred on the aim: 3 shots with spread 15 go at -15, 0 and 15 degrees, 2
        // shots at -7.5 and 7.5, and a single shot goes straight.
        const float a = glm::radians((static_cast<float>(i) - static_cast<float>(n - 1) * 0.5f) * traits.spread);
        // Direction and speed are written after Init so that they have the last word over what it
        // sets.
        shot->arrow = {dir.x * std::cos(a) - dir.y * std::sin(a), dir.x * std::sin(a) + dir.y * std::cos(a), 0.f};
        if (traits.shotSpeed > 0.f) shot->speed = traits.shotSpeed;
    }
}

void Enemy::Enemy9Attack() {
    if (Health <= 0.f) return;
    EnemyManager* em = EnemyManager::Instance();
    if (!em) return;
    const glm::vec3 p = transform().position();
    if (Item* item = em->InstanceItem({typeItem})) {
        item->Init(p, TypeBullet::Bullet1);
        // The second bullet depends on the first: when InstanceItem gives nothing, neither is
        // fired.
        if (em->goBulletEnemy9)
            if (Item* second = em->GetPool(typeItem, em->goBulletEnemy9)) second->Init(p, TypeBullet::Bullet2);
    }
}

void Enemy::MoveAttack() {
    if (Health <= 0.f || isMove || !isDone) return;
    // A chance of 1 or more skips the draw, so such an enemy uses up no random number here.
    if (traits.diveChance < 1.f && engine::Random::value() >= traits.diveChance) return;
    glm::vec3 ship;
    if (!EnemyManager::ShipPosition(ship)) return;
    const engine::Transform* parent = transform().parent();
    // The ship's position is in world space but the tween works in local space, so the parent's
    // position is taken off. This relies on a parent without rotation or scale.
    const glm::vec3 base = parent ? parent->position() : glm::vec3(0.f);
    const glm::vec3 target =
        ship - base + glm::vec3(engine::Random::Range(-0.2f, 0.2f), engine::Random::Range(0.3f, 0.5f), 0.f);
    if (GamePlayManager::state != StateGame::PLAY) return;
    // Stays set for the whole dive so that a second one cannot start. The dive takes 4 to 6 s: 1
    // to rise or sink to height 0.5, 2 or 3 to the target, up to 1 of waiting and 1 back to the
    // slot.
    isMove = true;
    engine::Tween& seq = engine::Tweens::Sequence();
    seq.Append(engine::Tweens::LocalMoveY(transform(), 0.5f, 1.f));
    seq.Append(engine::Tweens::LocalMove(transform(), target, static_cast<float>(engine::Random::RangeInclusive(2, 3))));
    seq.AppendInterval(engine::Random::Range(0.f, 1.f));
    seq.Append(engine::Tweens::LocalMove(transform(), posInit, 1.f));
    seq.AppendCallback([this] { isMove = false; });
    seq.SetTarget(&gameObject());
}

// ---- damage ----

void Enemy::OnHit(float damage) {
    if (isDie || EnemyManager::LoadingShown() || !EnemyManager::isEnableOnHit(transform().position())) return;
    SoundManager* sound = SoundManager::Instance();
    // Damage beyond the plate's health is lost: with 5 left, a hit of 8 breaks the plate and
    // Health stays as it was.
    if (shieldHealth > 0.f) {
        // The plate takes the whole hit; it gives way once its own health is spent.
        shieldHealth -= damage;
        if (sound) sound->PlaySoundEnemy(0);
        if (goShield) {
            if (shieldHealth <= 0.f) {
                shieldHealth = 0.f;
                engine::Tweens::Kill(goShield);
                goShield->SetActive(false);
            } else {
                // Under rapid fire the last pulse may still be running; without the reset the
                // plate would grow from hit to hit.
                engine::Tweens::Kill(goShield);
                goShield->transform().SetLocalScale({1.f, 1.f, 1.f});
                engine::Tweens::Scale(goShield->transform(), {1.18f, 1.3f, 1.f}, 0.06f)
                    .SetLoops(2, engine::LoopType::Yoyo)
                    .SetTarget(goShield);
            }
        }
        return;
    }
    Health -= damage;
    if (sound) sound->PlaySoundEnemy(0);
    if (Health > 0.f) return;

    EnemyManager* em = EnemyManager::Instance();
    const glm::vec3 p = transform().position();
    if (em)
        if (Item* bonus = em->InstanceItem({TypeItem::BonusBullet})) bonus->Init(p, idBonus);
    // Set before the death routine, since the object stays active for another 0.3 s and further
    // hits must not drop loot again.
    isDie = true;
    Health = 0.f;
    if (sound) sound->PlaySoundEnemy(1);
    StartDeath();
    if (em) {
        // The choice goes by the enum's number, so reordering TypeEnemy changes which kinds drop
        // which loot.
        Item* loot = static_cast<int>(typeEnemy) > 2
                         ? em->InstanceItem({TypeItem::DuiGa, TypeItem::ThitGa1, TypeItem::ThitGa2})
                         : em->InstanceItem({TypeItem::Gold, TypeItem::Silver, TypeItem::DuiGa});
        if (loot) loot->Init(p, TypeBullet::Bullet1);
    }
    if (traits.splitCount > 0) Split(p);
}

void Enemy::Split(glm::vec3 at) {
    LoadMap* lm = LoadMap::Instance();
    const std::string path = "Enemies/" + traits.splitInto;
    // Without a map or a prefab of that name the enemy just dies whole.
    if (!lm || !engine::Resources::HasPrefab(path)) return;
    const engine::Prefab& prefab = *engine::Resources::GetPrefab(path);
    const glm::vec3 local = at - lm->transform().position();
    const int n = traits.splitCount;
    for (int i = 0; i < n; ++i) {
        engine::GameObject* go = lm->TakeEntity(prefab, &lm->transform());
        Enemy* e = go ? go->GetComponent<Enemy>() : nullptr;
        if (!e) continue;
        go->transform().SetParent(&lm->transform());
        // A piece from the pool may still hold the bonus of its last life.
        e->SetBonus(TypeBullet::None);
        // Two pieces land at -0.38 and 0.38 from the spot, three at -0.76, 0 and 0.76.
        const float dx = (static_cast<float>(i) - static_cast<float>(n - 1) * 0.5f) * kSplitGap * 2.f;
        glm::vec3 slot = at + glm::vec3(dx, kSplitRise, 0.f);
        slot.x = std::clamp(slot.x, -kSplitMaxX, kSplitMaxX);
        slot.y = std::clamp(slot.y, kSplitMinY, kSplitMaxY);
        EnemyEntry entry;
        // The clamping above is in world space; the path must be local to the map container, hence
        // the subtraction.
        entry.path = {local, slot - lm->transform().position()};
        // A MaxHealth of 30 with splitHealth 0.25 is 7.5 and rounds to 8; tiny values are raised
        // to 1 so that a piece has health to lose. SetHealth then applies the piece's own
        // toughness.
        entry.info.Health = std::max(1, static_cast<int>(std::lround(MaxHealth * traits.splitHealth)));
        // Halved because Load1 doubles the time.
        entry.time = kSplitTime * 0.5f;
        go->transform().SetLocalScale({1.f, 1.f, 1.f});
        go->transform().SetLocalPosition(local);
        e->Init(entry);
    }
}

void Enemy::StartDeath() {
    if (Eff) {
        Eff->gameObject().SetActive(true);
        Eff->Play();
    }
    // Just the body is hidden: the object itself must stay active for the explosion to show and
    // the routine to finish.
    if (engine::GameObject* body = Body()) body->SetActive(false);
    StartRoutine(Disable());
}

engine::Routine Enemy::Disable() {
    KillTweens();
    co_await engine::WaitForSeconds{kDeathDelay};
    gameObject().SetActive(false);
}

}  // namespace game
