#include "levels/Enemy.h"

#include <glm/geometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/render/ParticleSystem.h"
#include "engine/tween/Tweens.h"
#include "gameplay/GamePlayManager.h"
#include "gameplay/Item.h"
#include "levels/EnemyManager.h"
#include "levels/LoadMap.h"
#include "levels/paths/PathFollower.h"
#include "levels/paths/PathRegistry.h"
#include "shell/EventDispatcher.h"
#include "shell/Extensions.h"
#include "shell/SoundManager.h"

namespace game {

namespace {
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

void Enemy::OnEnable() {
    isDone = false;
    isMove = false;
    isDie = false;
    if (Eff) Eff->transform().SetLocalPosition({0.f, 0.f, 0.f});
}

void Enemy::OnDisable() { KillTweens(); }

void Enemy::KillTweens() {
    if (engine::Scene::current()) engine::Tweens::Kill(&gameObject());
}

engine::GameObject* Enemy::Body() {
    for (engine::Transform* c : transform().children())
        if (!Eff || &c->gameObject() != &Eff->gameObject()) return &c->gameObject();
    return nullptr;
}

void Enemy::Show() {
    if (engine::GameObject* body = Body()) body->SetActive(true);
    transform().SetLocalEulerAngles({0.f, 0.f, 0.f});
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

engine::Routine Enemy::Load1(EnemyEntry entry) {
    isDie = false;
    Health = MaxHealth = static_cast<float>(entry.info.Health);
    if (!entry.path.empty()) posInit = entry.path.back();
    float dis = 0.f;
    for (std::size_t i = 1; i < entry.path.size(); ++i) dis += glm::length(entry.path[i] - entry.path[i - 1]);
    co_await engine::WaitUntil{[] { return !EnemyManager::LoadingShown(); }};

    isMove = true;
    const float seconds = 2.f * entry.time * entry.info.Speed;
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

engine::Routine Enemy::Load2(std::string name, InfoEnemy info, float speed, bool rotation) {
    isDie = false;
    Health = MaxHealth = static_cast<float>(info.Health);
    posInit = LoadMap::GridToVector(static_cast<float>(info.dx), static_cast<float>(info.dy), LoadMap::distance);
    auto path = PathRegistry::Find(name);
    if (path) transform().SetPosition(path->StartPoint());
    co_await engine::WaitUntil{[] { return !EnemyManager::LoadingShown(); }};
    co_await engine::WaitForSeconds{info.Delay};

    transform().SetLocalScale({1.f, 1.f, 1.f});
    auto* follower = gameObject().GetComponent<PathFollower>();
    if (!follower) follower = gameObject().AddComponent<PathFollower>();
    follower->faceForward = rotation;
    follower->onPathEnd = [this](PathFollower&) {
        if (!LoadMap::infoMap.Loop) engine::Tweens::LocalMove(transform(), posInit, 1.f).SetTarget(&gameObject());
    };
    if (path)
        follower->Follow(path, speed, LoadMap::infoMap.Loop);
    else if (!follower->Follow(name, speed, LoadMap::infoMap.Loop))
        transform().SetLocalPosition(posInit);  // no such path: straight to the slot, still in play
    LoadMap::isDone = true;
}

// ---- attacks ----

void Enemy::Attack() {
    if (Health <= 0.f) return;
    EnemyManager* em = EnemyManager::Instance();
    if (!em) return;
    const glm::vec3 p = transform().position();
    if (typeEnemy == TypeEnemy::Enemy12) {
        em->InstanceBullet12(p);
        return;
    }
    if (Item* item = em->InstanceItem({typeItem})) item->Init(p, TypeBullet::Bullet1);
}

void Enemy::Enemy9Attack() {
    if (Health <= 0.f) return;
    EnemyManager* em = EnemyManager::Instance();
    if (!em) return;
    const glm::vec3 p = transform().position();
    if (Item* item = em->InstanceItem({typeItem})) {
        item->Init(p, TypeBullet::Bullet1);
        if (em->goBulletEnemy9)
            if (Item* second = em->GetPool(typeItem, em->goBulletEnemy9)) second->Init(p, TypeBullet::Bullet2);
    }
}

void Enemy::MoveAttack() {
    if (Health <= 0.f || isMove || !isDone) return;
    glm::vec3 ship;
    if (!EnemyManager::ShipPosition(ship)) return;
    const engine::Transform* parent = transform().parent();
    const glm::vec3 base = parent ? parent->position() : glm::vec3(0.f);
    const glm::vec3 target =
        ship - base + glm::vec3(engine::Random::Range(-0.2f, 0.2f), engine::Random::Range(0.3f, 0.5f), 0.f);
    if (GamePlayManager::state != StateGame::PLAY) return;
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
    Health -= damage;
    SoundManager* sound = SoundManager::Instance();
    if (sound) sound->PlaySoundEnemy(0);
    if (Health > 0.f) return;

    EnemyManager* em = EnemyManager::Instance();
    const glm::vec3 p = transform().position();
    if (em)
        if (Item* bonus = em->InstanceItem({TypeItem::BonusBullet})) bonus->Init(p, idBonus);
    isDie = true;
    Health = 0.f;
    if (sound) sound->PlaySoundEnemy(1);
    StartDeath();
    if (em) {
        Item* loot = static_cast<int>(typeEnemy) > 2
                         ? em->InstanceItem({TypeItem::DuiGa, TypeItem::ThitGa1, TypeItem::ThitGa2})
                         : em->InstanceItem({TypeItem::Gold, TypeItem::Silver, TypeItem::DuiGa});
        if (loot) loot->Init(p, TypeBullet::Bullet1);
    }
}

void Enemy::StartDeath() {
    if (Eff) {
        Eff->gameObject().SetActive(true);
        Eff->Play();
    }
    if (engine::GameObject* body = Body()) body->SetActive(false);
    StartRoutine(Disable());
}

engine::Routine Enemy::Disable() {
    KillTweens();
    co_await engine::WaitForSeconds{kDeathDelay};
    gameObject().SetActive(false);
}

}  // namespace game
