/*
 * Runs a level as a chain of coroutines. Init resets the progress and loads the data, LoadWave
 * starts LoadMap1 for the current wave, and that spawns the entities and starts CheckTurn, which
 * waits for the field to empty, advances currentWave and calls LoadWave again. The level, the wave
 * counters and isDone are class-wide, while infoMap, distance and width describe the wave in
 * progress and must be set before its entities are placed.
 */
#include "levels/LoadMap.h"

#include <spdlog/spdlog.h>

#include <algorithm>

#include "data/DataManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/BackgroundQuad.h"
#include "engine/resources/Resources.h"
#include "engine/tween/Tweens.h"
#include "levels/EnemyManager.h"
#include "levels/Formation.h"
#include "levels/LevelCatalog.h"
#include "levels/LevelHost.h"
#include "levels/MapLoader.h"
#include "levels/paths/PathRegistry.h"

namespace game {

namespace {

// Depth-first search that includes the starting object. An inactive object ends its branch at
// once, so pooled entities waiting for reuse do not count as alive.
bool AnyActive(engine::Transform& t, LevelHost& host, bool meteor) {
    auto& go = t.gameObject();
    if (!go.activeInHierarchy()) return false;
    if (meteor ? host.IsMeteor(go) : host.IsEnemy(go)) return true;
    for (engine::Transform* c : t.children())
        if (AnyActive(*c, host, meteor)) return true;
    return false;
}

}  // namespace

void LoadMap::Awake() { instance_ = this; }

// On a level with a boss the last wave belongs to the boss: with five waves this holds on wave 5
// and not before.
bool LoadMap::isWaveBoss() { return currentWave == countWave && idBoss != -1; }

glm::vec3 LoadMap::GridToVector(float dx, float dy, float dis) {
    // A spacing of -1 stands for the current wave's own distance.
    return Formation::GridToVector(dx, dy, dis == -1.f ? distance : dis, width);
}

glm::vec3 LoadMap::GridToVector2(float dx, float dy, float dis) {
    return Formation::GridToVector2(dx, dy, dis == -1.f ? distance : dis, width);
}

FlightPath LoadMap::MovePath0(glm::vec2 posStart, const InfoEnemy& info) const {
    // The cast is there only to reach transform() from a const method; the position is read, not
    // changed.
    return Formation::MovePath0(posStart, info, const_cast<LoadMap*>(this)->transform().position(), distance, width);
}
FlightPath LoadMap::MovePath1(glm::vec2 posStart, const InfoEnemy& info) const {
    return Formation::MovePath1(posStart, info, distance, width);
}
FlightPath LoadMap::MovePath2(int dx, int dy, glm::vec2 posStart) const {
    return Formation::MovePath2(dx, dy, posStart, distance, width);
}
FlightPath LoadMap::MoveDontSort(int dx, int dy) const { return Formation::MoveDontSort(dx, dy, distance, width); }

// ---- level run ----

void LoadMap::BindTemplates() {
    auto bind = [](std::vector<const engine::Prefab*>& list, int count, std::string (*path)(int)) {
        // A list that already has entries is kept, so binding happens once per loader even though
        // Init runs on every start.
        if (!list.empty()) return;
        list.resize(static_cast<std::size_t>(count), nullptr);
        for (int i = 0; i < count; ++i) {
            const std::string p = path(i);
            // A slot without a path or prefab stays null but keeps its place, because level data
            // addresses templates by index.
            if (!p.empty() && engine::Resources::HasPrefab(p)) list[static_cast<std::size_t>(i)] = engine::Resources::GetPrefab(p);
        }
    };
    bind(arrEnemy, LevelCatalog::kEnemyCount, &LevelCatalog::EnemyTemplatePath);
    bind(arrThienThach, LevelCatalog::kMeteorCount, &LevelCatalog::MeteorTemplatePath);
    bind(arrBoss, LevelCatalog::kBossCount, &LevelCatalog::BossTemplatePath);
}

const engine::Prefab* LoadMap::Template(const std::vector<const engine::Prefab*>& list, int type) const {
    if (type < 0 || type >= static_cast<int>(list.size())) return nullptr;
    return list[static_cast<std::size_t>(type)];
}

void LoadMap::ApplyBackground(int level) {
    if (!trnBg || matsBg.empty()) return;
    // The chapter's own backdrop, whatever the seed; levels past the last chapter keep its look.
    const int last = static_cast<int>(matsBg.size()) - 1;
    // With seven backdrops the last index is 6, so a chapter index of 9 is cut to 6.
    const auto& mat = matsBg[static_cast<std::size_t>(std::min(Chapter(level), last))];
    for (engine::Transform* c : trnBg->children())
        if (auto* quad = c->gameObject().GetComponent<engine::BackgroundQuad>()) quad->sprite = mat;
}

// Starts or restarts the level the host names. The order matters: the random stream begins before
// anything draws from it, the templates are bound before LoadDataMap checks the data against them,
// and the old sway is killed before Move starts another, or two tweens would pull at the same
// container.
void LoadMap::Init() {
    LevelHost& host = LevelHost::Get();
    // Each start of a level draws from a fresh stream of its own, whatever came before it.
    const int level = host.CurrentLevel();
    engine::Random::BeginLevel(level, ++attempts_[level]);
    if (onAttemptStart) onAttemptStart();
    if (EnemyManager* em = EnemyManager::Instance()) em->RestartTicks();
    BindTemplates();
    ApplyBackground(level);
    if (engine::Transform* meteors = host.MeteorContainer()) trnThienThach = meteors;
    clsBoss.reset();
    // Cleared here because a failed load returns before it assigns a new value, and an old index
    // would make isWaveBoss answer for the previous level.
    idBoss = -1;
    auto& prefs = engine::Prefs::Get();
    if (!prefs.HasKey("map")) prefs.SetInt("map", 1);
    idMap = level;
    countWave = 1;
    currentWave = 1;
    isDone = false;
    sway_.Kill();
    Move(true);
    if (!LoadDataMap()) return;  // the player keeps the boosters for another try
    host.SetGameState(StateGame::PLAY);
    InitBonus();
}

// Sways the container for as long as the loader runs: each three-second leg starts the opposite
// one when it completes. The handle is replaced on each leg, so sway_ refers to the current one
// and a single Kill stops the cycle.
void LoadMap::Move(bool left) {
    sway_ = engine::Tweens::MoveX(transform(), left ? -disMove : disMove, 3.f)
            .SetEase(engine::Ease::OutQuad)
            .SetTarget(&transform())
            .OnComplete([this, left] { Move(!left); });
}

// Turns stored boosters into pickups. The two enumerations do not run in step: Bullet5 gives the
// laser, while Bullet6 and Bullet7 give Bullet4 and Bullet5. Rockets have no pickup and pass None.
void LoadMap::InitBonus() {
    SetBonus(TypeBonus::Bullet1, TypeBullet::Bullet1);
    SetBonus(TypeBonus::Bullet2, TypeBullet::Bullet2);
    SetBonus(TypeBonus::Bullet3, TypeBullet::Bullet3);
    SetBonus(TypeBonus::Bullet5, TypeBullet::BulletLaser);
    SetBonus(TypeBonus::Bullet6, TypeBullet::Bullet4);
    SetBonus(TypeBonus::Bullet7, TypeBullet::Bullet5);
    SetBonus(TypeBonus::BulletAll, TypeBullet::BulletAll);
    SetBonus(TypeBonus::Upgrade, TypeBullet::Power);
    SetBonus(TypeBonus::Rocket, TypeBullet::None);
}

void LoadMap::SetBonus(TypeBonus bonus, TypeBullet bullet) {
    auto& prefs = engine::Prefs::Get();
    const std::string key(ToString(bonus));
    // A count written behind the shop's back (another tool, a damaged store) must not flood the field.
    const int stored = std::clamp(prefs.GetInt(key), 0, DataManager::kMaxBooster);
    LevelHost& host = LevelHost::Get();
    // None marks the rocket booster, whose whole count is handed over in one call; the other kinds
    // become one falling pickup per unit.
    if (bullet == TypeBullet::None) {
        host.SetRocket(stored);
    } else {
        for (int i = 0; i < stored; ++i)
            host.SpawnBonusPickup({engine::Random::Range(-3.2f, 3.2f), engine::Random::Range(6.8f, 7.5f), 0.f}, bullet);
    }
    // The boosters are spent by starting the level, so the next start finds none unless more are
    // stored.
    prefs.SetInt(key, 0);
}

// Loads the data of idMap and starts its current wave. Init and NextMap both come through here, so
// on success countWave and idBoss always match the level just loaded.
bool LoadMap::LoadDataMap() {
    MapLimits limits = MapLimits::Default();
    // The loader's checks ask the bound lists, not the catalogue's numbers, so an index whose
    // prefab is absent is rejected before the level starts.
    limits.hasEnemy = [this](int t) { return Template(arrEnemy, t) != nullptr; };
    limits.hasMeteor = [this](int t) { return Template(arrThienThach, t) != nullptr; };
    limits.hasBoss = [this](int t) { return Template(arrBoss, t) != nullptr; };
    AssetFaults faults;
    auto loaded = MapLoader::Load(idMap, faults, limits);
    if (!loaded) {
        for (const auto& f : faults) spdlog::error("level {}: {}", idMap, f.ToString());
        // Relies on a failed load reporting at least one fault. Only the first reaches the player,
        // though all are logged. A fault in field Speed of wave 3 reads "wave 3, Speed: " and then
        // its message.
        const AssetFault& first = faults.front();
        std::string why = first.wave > 0 ? "wave " + std::to_string(first.wave) + ", " : std::string();
        why += first.field.empty() ? first.message : first.field + ": " + first.message;
        lastLoadError_ = "Level " + std::to_string(idMap) + " could not be loaded: " + why;
        // Stops waves and sway that may still be running from the previous level when NextMap
        // brought us here.
        StopAllRoutines();
        sway_.Kill();
        LevelHost::Get().LevelLoadFailed(idMap, why);
        return false;
    }
    lastLoadError_.clear();
    data = std::move(*loaded);
    countWave = static_cast<int>(data.lsInfo.size());
    idBoss = data.haveBoss ? static_cast<int>(data.typeBoss) : -1;
    LoadWave();
    return true;
}

// With three waves and no boss, the counter reaches 4 after the last wave and the call asks for
// the next level. With a boss, wave 3 is still started by LoadMap1, which brings in the boss in
// place of the wave's entities.
void LoadMap::LoadWave() {
    if (currentWave <= countWave)
        StartRoutine(LoadMap1());
    else if (idBoss != -1)
        LoadBoss();
    else
        LevelHost::Get().ChangeState(StateGame::NEXTLEVEL);
}

// Announces the wave, waits two seconds, then spawns it. The wave's record is copied into infoMap
// first, since the spawning methods read their settings from there.
engine::Routine LoadMap::LoadMap1() {
    LevelHost& host = LevelHost::Get();
    infoMap = data.lsInfo[static_cast<std::size_t>(currentWave - 1)];
    distance = infoMap.Distance;
    // Lowered before the wait so that the flag left by the previous wave cannot let CheckTurn
    // pass.
    isDone = false;
    if (!infoMap.posUnSafe.empty()) host.SetUnSafe(infoMap.posUnSafe);
    if (!infoMap.posSafe.empty()) host.SetSafe(infoMap.posSafe);
    host.SetInfoWave(infoMap.TextWave, currentWave);
    // Meteor waves are left out because their types index another list, and the boss wave because
    // its entities do not appear.
    if (!infoMap.isMeteorWave() && !(idBoss != -1 && currentWave == countWave)) {
        std::vector<int> kinds;
        for (const InfoEnemy& e : infoMap.Entities()) kinds.push_back(static_cast<int>(e.Type));
        host.MeetKinds(kinds);
    }
    // Carriers are drawn before the wait, and each entity routine gets its own copy of the list.
    std::vector<int> bonus = InitBonus(infoMap.Count);
    width = infoMap.Width;
    co_await engine::WaitForSeconds{2.f};

    if (idBoss != -1 && currentWave == countWave) {
        isDone = false;
        LoadBoss();
    } else {
        const std::vector<InfoEnemy> entities = infoMap.Entities();
        if (infoMap.idThienThach == -1) {
            if (infoMap.namePath.empty() || infoMap.namePath[0].empty()) {
                // Ordinals start at 1 and are what IsCarrier compares with the draws.
                for (std::size_t i = 0; i < entities.size(); ++i)
                    StartRoutine(LoadEnemy(entities[i], static_cast<int>(i) + 1, bonus));
            } else {
                SpawnPathWave(entities, bonus);
            }
        } else {
            for (std::size_t i = 0; i < entities.size(); ++i)
                StartRoutine(LoadThienThach(entities[i], bonus, static_cast<int>(i) + 1));
        }
    }
    CheckWave();
}

void LoadMap::CheckWave() {
    // Keeps a single watcher: two of them would each advance currentWave when the field empties.
    StopRoutine(watcher_);
    watcher_ = StartRoutine(CheckTurn());
}

bool LoadMap::HasActiveEnemy() const {
    return AnyActive(const_cast<LoadMap*>(this)->transform(), LevelHost::Get(), false);
}

bool LoadMap::HasActiveMeteor() const { return trnThienThach && AnyActive(*trnThienThach, LevelHost::Get(), true); }

// Waits out the wave and decides what follows. An ordinary wave leads to the next LoadWave; the
// boss wave ends the level, as game over if the ship is dead and as the next level otherwise.
engine::Routine LoadMap::CheckTurn() {
    // The field is also empty during the lead-in and the entities' delays; the flag keeps that
    // from being taken for a cleared wave.
    co_await engine::WaitUntil{[] { return isDone; }};
    co_await engine::WaitUntil{[this] { return !HasActiveEnemy() && !HasActiveMeteor(); }};
    LevelHost& host = LevelHost::Get();
    if (idBoss == -1 || currentWave != countWave) {
        // Holds the next wave back while the game is in any other state, such as GAMEOVER.
        co_await engine::WaitUntil{[] { return LevelHost::Get().GameState() == StateGame::PLAY; }};
        ++currentWave;
        if (idBoss == -1 || currentWave <= countWave) LoadWave();
        co_return;
    }
    if (host.ShipDead()) {
        host.ChangeState(StateGame::GAMEOVER);
    } else {
        // In endless play the request may already have moved on to the next level.
        const int level = idMap;
        host.ChangeState(StateGame::NEXTLEVEL);
        if (idMap == level) ++currentWave;
    }
}

void LoadMap::LoadBoss() {
    const engine::Prefab* prefab = Template(arrBoss, idBoss);
    // Covers an index out of range as well as a slot without a prefab.
    if (!prefab) {
        spdlog::error("level {}: no boss template at index {}", idMap, idBoss);
        return;
    }
    engine::GameObject* boss = gameObject().scene().Instantiate(*prefab, &transform());
    clsBoss = boss;
    // The boss wave's caption is the boss's name.
    LevelHost::Get().AnnounceBoss(infoMap.TextWave);
    boss->SendMessage(engine::Msg::Init);
    boss->SetName(prefab->name);
    boss->transform().SetParent(&transform());
    // Set in world space, while the tween below runs in the container's space. With the container
    // at 4.6 the boss starts at local 3.4 and stops at local -5, which is world -0.4.
    boss->transform().SetPosition({0.f, 8.f, 0.f});
    // The boss can be gone before the three seconds are over, so the callback holds a checked
    // reference, not the raw pointer.
    engine::Ref<engine::GameObject> ref(boss);
    engine::Tweens::LocalMoveY(boss->transform(), -5.f, 3.f).SetTarget(boss).OnComplete([ref] {
        if (ref) ref->SendMessage(engine::Msg::MoveDone);
    });
}

// Moves on to the next level without going through Init: this method neither starts a new random
// stream nor spends boosters. A call before the last wave is ignored, so with five waves a call on
// wave 3 changes nothing.
void LoadMap::NextMap() {
    if (currentWave < countWave) return;
    // Must come before the load, or routines of the old level would go on spawning into the new
    // one.
    StopAllRoutines();
    CancelInvoke();
    ++idMap;
    currentWave = 1;
    ApplyBackground(idMap);
    LoadDataMap();
}

void LoadMap::ResetData() {
    // Without a gameplay manager nothing was reset, so the waves are left running too.
    if (!LevelHost::Get().ResetPlayerSide()) return;
    StopAllRoutines();
}

// ---- formation placement ----

std::vector<int> LoadMap::InitBonus(int total) {
    std::vector<int> draws;
    // Both ends of the draw range are needed; a wave without them has no carriers.
    if (infoMap.Bonus.size() < 2) return draws;
    const int n = engine::Random::RangeInclusive(infoMap.Bonus[0], infoMap.Bonus[1]);
    for (int i = 0; i < n; ++i) draws.push_back(engine::Random::RangeInclusive(0, total - 1));
    return draws;
}

TypeBullet LoadMap::DrawBonusType() const {
    const auto& b = infoMap.Bonus;
    if (b.size() < 3) return TypeBullet::None;
    // The first two entries are the draw range, so types start at index 2: for {1, 2, 5, 7} the
    // draw picks index 2 or 3, giving 5 or 7.
    const int j = engine::Random::RangeInclusive(2, static_cast<int>(b.size()) - 1);
    return static_cast<TypeBullet>(b[static_cast<std::size_t>(j)]);
}

// Reuses an inactive child with the prefab's name, or instantiates a new one. The name is the
// pool's key, which is why new objects are renamed to match their prefab.
engine::GameObject* LoadMap::TakeEntity(const engine::Prefab& prefab, engine::Transform* parent) {
    if (parent) {
        for (int i = 0; i < parent->childCount(); ++i) {
            engine::Transform* child = parent->GetChild(i);
            engine::GameObject& go = child->gameObject();
            // Entities taken are moved to the end, so the search expects idle ones in front and
            // gives up at the first active child. Idle ones behind it are not looked at, and a new
            // object is made instead.
            if (go.activeSelf()) break;
            if (go.name() != prefab.name) continue;
            child->SetAsLastSibling();
            // The first child may have been switched off separately while the entity was idle;
            // activating the parent alone would not bring it back.
            if (child->childCount() > 0) child->GetChild(0)->gameObject().SetActive(true);
            go.SetActive(true);
            return &go;
        }
    }
    engine::GameObject* go = gameObject().scene().Instantiate(prefab, parent);
    if (go) go->SetName(prefab.name);
    return go;
}

namespace {
bool IsCarrier(int count, const std::vector<int>& bonus) {
    for (int b : bonus)
        if (b == count) return true;
    return false;
}
}  // namespace

// Brings in one grid enemy after its delay. The parameters are taken by value because the
// coroutine outlives the list in LoadMap1 that they come from.
engine::Routine LoadMap::LoadEnemy(InfoEnemy info, int count, std::vector<int> bonus) {
    // Taken before the delay, so the entry path uses the settings this enemy was started with even
    // if infoMap has changed since.
    const int typeSort = infoMap.TypeSort;
    const float time = infoMap.Time;
    const glm::vec2 posStart = infoMap.posStart;
    co_await engine::WaitForSeconds{info.Delay};
    EnemyEntry entry;
    // The container's position is read after the delay because it sways: the path has to fit where
    // the formation is now.
    entry.path = Formation::EntryPath(typeSort, posStart, info, transform().position(), distance, width);
    entry.info = info;
    entry.time = time;
    const engine::Prefab* prefab = Template(arrEnemy, static_cast<int>(info.Type));
    if (!prefab) {
        spdlog::error("level {}: no enemy template at index {}", idMap, static_cast<int>(info.Type));
        co_return;
    }
    engine::GameObject* go = TakeEntity(*prefab, &transform());
    if (!go) co_return;
    // A reused entity may still carry the bonus of its last life, so it is cleared before the
    // carrier check.
    go->SendMessage(engine::Msg::SetBonus, static_cast<int>(TypeBullet::None));
    go->transform().SetParent(&transform());
    if (IsCarrier(count, bonus)) go->SendMessage(engine::Msg::SetBonus, static_cast<int>(DrawBonusType()));
    go->transform().SetLocalScale({1.f, 1.f, 1.f});
    // The enemy starts on the first point of its path, which therefore must not be empty.
    go->transform().SetLocalPosition(entry.path.front());
    LevelHost::Get().InitGridEnemy(*go, entry);
    isDone = true;
}

// Takes all entities of a path wave at once; their individual delays are not waited for here but
// travel on inside the record to InitPathEnemy.
void LoadMap::SpawnPathWave(const std::vector<InfoEnemy>& entities, const std::vector<int>& bonus) {
    for (std::size_t i = 0; i < entities.size(); ++i) {
        const InfoEnemy& e = entities[i];
        const int count = static_cast<int>(i) + 1;
        const engine::Prefab* prefab = Template(arrEnemy, static_cast<int>(e.Type));
        if (!prefab) {
            spdlog::error("level {}: no enemy template at index {}", idMap, static_cast<int>(e.Type));
            continue;
        }
        engine::GameObject* go = TakeEntity(*prefab, &transform());
        if (!go) continue;
        go->SendMessage(engine::Msg::SetBonus, static_cast<int>(TypeBullet::None));
        go->transform().SetParent(&transform());
        // Zero scale keeps the entity out of sight while it is parked.
        go->transform().SetLocalScale({0.f, 0.f, 0.f});
        if (IsCarrier(count, bonus)) go->SendMessage(engine::Msg::SetBonus, static_cast<int>(DrawBonusType()));
        // With two paths, an Arrow of -1 takes the first and any other value the second. If the
        // second is missing or empty, all entities take the first.
        const bool second = infoMap.namePath.size() > 1 && !infoMap.namePath[1].empty() && e.Arrow != -1;
        const std::string& name = second ? infoMap.namePath[1] : infoMap.namePath[0];
        StartRoutine(LoadEnemy(engine::Ref<engine::GameObject>(go), name, e, infoMap.Speed, infoMap.rotation));
    }
}

engine::Routine LoadMap::LoadEnemy(engine::Ref<engine::GameObject> enemy, std::string path, InfoEnemy info, float speed,
                                   bool rotation) {
    const std::string name = PathRegistry::Trim(path);
    if (enemy) enemy->transform().SetPosition({5.f, 5.f, 0.f});
    co_await engine::WaitForNextFrame{};
    // The entity may have been destroyed during the frame's wait, so it is checked again.
    if (!enemy) co_return;
    LevelHost::Get().InitPathEnemy(*enemy, name, info, speed, rotation);
}

// The meteor counterpart of the grid LoadEnemy: same delay, reuse and bonus steps, but the entity
// is placed straight on its grid position, shifted sideways by the offset for the wave's
// direction.
engine::Routine LoadMap::LoadThienThach(InfoEnemy info, std::vector<int> bonus, int count) {
    const engine::Prefab* prefab = Template(arrThienThach, static_cast<int>(info.Type));
    co_await engine::WaitForSeconds{info.Delay};
    if (!prefab) {
        spdlog::error("level {}: no meteor template at index {}", idMap, static_cast<int>(info.Type));
        co_return;
    }
    // Reuse searches the children of this parent, so meteors and enemies stay in separate pools
    // when a meteor container exists.
    engine::Transform* parent = trnThienThach ? trnThienThach.get() : &transform();
    engine::GameObject* go = TakeEntity(*prefab, parent);
    if (!go) co_return;
    go->SendMessage(engine::Msg::SetBonus, static_cast<int>(TypeBullet::None));
    go->transform().SetParent(parent);
    if (IsCarrier(count, bonus)) go->SendMessage(engine::Msg::SetBonus, static_cast<int>(DrawBonusType()));
    isDone = true;
    go->transform().SetLocalScale({1.f, 1.f, 1.f});
    go->transform().SetLocalPosition(GridToVector2(static_cast<float>(info.dx), static_cast<float>(info.dy), distance) +
                                     glm::vec3(Formation::MeteorOffset(infoMap.idThienThach), 0.f, 0.f));
    LevelHost::Get().InitMeteor(*go, info);
}

}  // namespace game
