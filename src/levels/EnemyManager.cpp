/*
 * Drives the attacks of the formation with two timers and supplies the pickups, eggs and missiles
 * that enemies let go. RestartTicks starts the chain: a first wait, then InitAttack, whose first
 * run also starts InitMoveAttack; after that each tick books its own next run. Level data is read
 * afresh on each tick, so a tick without a level or formation does nothing but keeps its timer
 * alive. Pickups go from a bound template through GetPool, while missiles are reused from the
 * children of trnBullet12.
 */
#include "levels/EnemyManager.h"

#include <spdlog/spdlog.h>

#include <glm/geometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/resources/Resources.h"
#include "gameplay/GamePlay.h"
#include "gameplay/Item.h"
#include "gameplay/PlayerController.h"
#include "gameplay/PlayerWeaponPrefabs.h"
#include "levels/BulletEnemy12.h"
#include "levels/Enemy.h"
#include "levels/LoadMap.h"
#include "shell/Extensions.h"

namespace game {

void EnemyManager::Awake() {
    s_instance = this;
    scratch_.reserve(128);
    BindTemplates();
}

void EnemyManager::OnDestroy() {
    // A newer manager may already have taken the slot in its Awake, so only the current holder
    // clears it.
    if (s_instance.raw() == this) s_instance.reset();
}

void EnemyManager::BindTemplates() {
    auto bind = [](engine::Prefab& slot, TypeItem type) {
        // A filled slot is kept, which makes a second call harmless and lets a template set
        // beforehand win. A path that is not registered leaves the slot empty.
        if (slot) return;
        const std::string path = WeaponPrefabs::ItemPath(type);
        if (!path.empty() && engine::Resources::HasPrefab(path)) slot = *engine::Resources::GetPrefab(path);
    };
    bind(goTrung, TypeItem::Trung);
    bind(goDuiGa, TypeItem::DuiGa);
    bind(goShit, TypeItem::Shit);
    bind(goBonus, TypeItem::BonusBullet);
    bind(goGold, TypeItem::Gold);
    bind(goSilver, TypeItem::Silver);
    bind(goThitGa1, TypeItem::ThitGa1);
    bind(goThitGa2, TypeItem::ThitGa2);
    bind(goBulletEnemy9, TypeItem::BulletEnemy9);
    bind(goHamberger, TypeItem::Hamberger);
}

const engine::Prefab* EnemyManager::TemplateFor(TypeItem type) const {
    const engine::Prefab* p = nullptr;
    switch (type) {
        case TypeItem::Trung: p = &goTrung; break;
        case TypeItem::DuiGa: p = &goDuiGa; break;
        case TypeItem::Shit: p = &goShit; break;
        case TypeItem::BonusBullet: p = &goBonus; break;
        case TypeItem::Gold: p = &goGold; break;
        case TypeItem::Silver: p = &goSilver; break;
        case TypeItem::ThitGa1: p = &goThitGa1; break;
        case TypeItem::ThitGa2: p = &goThitGa2; break;
        case TypeItem::BulletSpace: return nullptr;
        case TypeItem::BulletEnemy9: p = &goBulletEnemy9; break;
        case TypeItem::Hamberger: p = &goHamberger; break;
    }
    // An unbound slot becomes null here, so callers need only the pointer test.
    return (p && *p) ? p : nullptr;
}

bool EnemyManager::checkRandomItem() { return LoadMap::idMap < 4 && LoadMap::isWaveBoss(); }

Item* EnemyManager::InstanceItem(std::span<const TypeItem> types) {
    if (types.empty()) return nullptr;
    // Half of the drops are refused, except when checkRandomItem holds or the list begins with
    // BonusBullet. Only the front counts: {Gold, BonusBullet} still faces the toss. The toss comes
    // last because short-circuiting then draws no random number for exempt drops; reordering would
    // shift later draws.
    if (!checkRandomItem() && types.front() != TypeItem::BonusBullet && engine::Random::RangeInclusive(0, 1) == 0)
        return nullptr;
    const TypeItem type = types[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(types.size())))];
    const engine::Prefab* templ = TemplateFor(type);
    if (!templ) {
        spdlog::warn("EnemyManager: no pickup template for {}", ToString(type));
        return nullptr;
    }
    return GetPool(type, *templ);
}

Item* EnemyManager::GetPool(TypeItem type, const engine::Prefab& templ) {
    Item* item = Extensions::InstanceItem<Item>(&transform(), templ);
    if (!item) return nullptr;
    item->gameObject().SetActive(true);
    item->typeItem = type;
    return item;
}

void EnemyManager::Prewarm(TypeItem type, int count) {
    const engine::Prefab* templ = TemplateFor(type);
    if (!templ) return;
    int hidden = 0;
    // Copies are matched by name and by their own active flag. With 4 hidden and a count of 10,
    // six are made.
    for (engine::Transform* c : transform().children())
        if (!c->gameObject().activeSelf() && c->gameObject().name() == templ->name) ++hidden;
    for (; hidden < count; ++hidden) {
        engine::GameObject* go = gameObject().scene().Instantiate(*templ, &transform());
        if (!go) return;
        // The count above finds copies by this name, so it must equal the template's.
        go->SetName(templ->name);
        Extensions::HideObject(&go->transform());
    }
}

Item* EnemyManager::InstanceBulletBoss1(glm::vec3 position) {
    if (!goTrung) return nullptr;
    Item* egg = GetPool(TypeItem::Trung, goTrung);
    if (!egg) return nullptr;
    if (egg->render && !spriteItems.empty() && spriteItems[0]) egg->render->sprite = spriteItems[0];
    // The sideways part is at most 0.3 against 1 down, a lean of about 17 degrees. Normalizing
    // leaves the pace to speed alone.
    egg->arrow = glm::normalize(glm::vec3(engine::Random::Range(-0.3f, 0.3f), -1.f, 0.f));
    egg->transform().SetPosition(position);
    egg->speed = engine::Random::Range(0.5f, 2.f);
    egg->typeItem = TypeItem::Trung;
    return egg;
}

void EnemyManager::InstanceBullet12(glm::vec3 position) {
    if (!trnBullet12) return;
    BulletEnemy12* missile = nullptr;
    for (engine::Transform* c : trnBullet12->children()) {
        auto* m = c->gameObject().GetComponent<BulletEnemy12>();
        // A missile is free when isMove is false, whatever its active flag says.
        if (m && !m->isMove) {
            missile = m;
            break;
        }
    }
    if (missile) {
        missile->gameObject().SetActive(true);
    } else {
        if (!bullet12) return;
        engine::GameObject* go = gameObject().scene().Instantiate(bullet12, trnBullet12);
        if (!go) return;
        go->SetName(bullet12.name);
        missile = go->GetComponent<BulletEnemy12>();
        if (!missile) return;
    }
    // Reused and new missiles both start here, so no state of an earlier flight should be reset
    // elsewhere.
    missile->Init(position);
}

// The bounds are strict: a point at exactly x = 3.6 is outside.
bool EnemyManager::isEnableOnHit(glm::vec3 p) { return p.x > -3.6f && p.x < 3.6f && p.y > -6.4f && p.y < 6.4f; }

bool EnemyManager::LoadingShown() {
    GamePlay* gp = GamePlay::Instance();
    return gp && gp->LoadingShown();
}

bool EnemyManager::ShipPosition(glm::vec3& out) {
    PlayerController* pc = PlayerController::Instance();
    if (!pc) return false;
    out = pc->transform().position();
    return true;
}

engine::Transform* EnemyManager::Formation() {
    LoadMap* lm = LoadMap::Instance();
    return lm ? &lm->transform() : nullptr;
}

void EnemyManager::Start() { RestartTicks(); }

void EnemyManager::RestartTicks() {
    // Each tick books itself again, so a chain left running would double the rate of fire after a
    // restart.
    CancelInvoke("Begin");
    CancelInvoke("InitAttack");
    CancelInvoke("InitMoveAttack");
    firstAttack_ = true;
    // The first shots come 3 to 5 seconds after a restart, and the first dive try 1 to 3 seconds
    // later still.
    Invoke("Begin", kFirstTickWait, [this] { Invoke("InitAttack", engine::Random::Range(0.f, 2.f), [this] { InitAttack(); }); });
}

Pressure EnemyManager::LevelPressure() {
    LoadMap* lm = LoadMap::Instance();
    return lm ? lm->data.pressure : Pressure{};
}

void EnemyManager::InitAttack() {
    const Pressure p = LevelPressure();
    if (engine::Transform* formation = Formation()) {
        scratch_.clear();
        formation->gameObject().GetComponentsInChildren<Enemy>(scratch_, false);
        // `shooters` different enemies, each drawn from those not drawn yet.
        const int n = static_cast<int>(scratch_.size());
        // A partial shuffle: with 5 enemies and 2 shooters, the first draw is from places 0 to 4
        // and the second from 1 to 4. More shooters than enemies is cut to n, and n = 0 skips the
        // loop.
        for (int i = 0; i < std::min(p.shooters, n); ++i) {
            const int k = i + engine::Random::Range(0, n - i);
            std::swap(scratch_[static_cast<std::size_t>(i)], scratch_[static_cast<std::size_t>(k)]);
            Enemy* e = scratch_[static_cast<std::size_t>(i)];
            if (e->gameObject().activeInHierarchy()) e->gameObject().SendMessage(engine::Msg::Attack);
        }
    }
    // Booked outside the formation test, so firing resumes once a formation exists.
    Invoke("InitAttack", engine::Random::Range(p.fireLo, p.fireHi), [this] { InitAttack(); });
    if (firstAttack_) {
        firstAttack_ = false;
        Invoke("InitMoveAttack", engine::Random::Range(1.f, 3.f), [this] { InitMoveAttack(); });
    }
}

void EnemyManager::InitMoveAttack() {
    const Pressure p = LevelPressure();
    if (engine::Transform* formation = Formation(); formation && formation->childCount() > 0) {
        engine::Transform* c = formation->GetChild(engine::Random::Range(0, formation->childCount()));
        // The level's own dives setting wins; without one, dives begin at idMap 4. An inactive
        // pick is not redrawn, so that tick passes without a dive.
        if (c->gameObject().activeInHierarchy() && p.dives.value_or(LoadMap::idMap > 3))
            c->gameObject().SendMessage(engine::Msg::MoveAttack);
    }
    Invoke("InitMoveAttack", engine::Random::Range(p.diveLo, p.diveHi), [this] { InitMoveAttack(); });
}

}  // namespace game
