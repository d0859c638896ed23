/*
 * Reads the level's progress out of the loader and its entities and writes it as JSON fields.
 * WriteLevelState combines the live count, the wave counters, the random stream's position and the
 * boss's health; it changes nothing in the level.
 */
#include "levels/LevelState.h"

#include <algorithm>

#include <nlohmann/json.hpp>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "levels/Boss.h"
#include "levels/Enemy.h"
#include "levels/LoadMap.h"
#include "levels/NwayBoss.h"
#include "levels/PatternBoss.h"
#include "levels/ThienThach.h"

namespace game {

namespace {
// Leaves both outputs untouched when the component is absent, so the chain in ReadBossHealth can
// try one boss type after another and stop at the first found.
template <class T>
bool Read(const engine::GameObject& go, float& health, float& maxHealth) {
    if (const T* b = go.GetComponent<T>()) {
        health = b->Health;
        maxHealth = b->MaxHealth;
        return true;
    }
    return false;
}
}  // namespace

bool ReadBossHealth(const engine::GameObject& go, float& health, float& maxHealth) {
    return Read<Boss>(go, health, maxHealth) || Read<PatternBoss>(go, health, maxHealth) ||
           Read<NwayBoss>(go, health, maxHealth);
}

int CountAliveEnemies() {
    int n = 0;
    LoadMap* lm = LoadMap::Instance();
    if (!lm) return 0;
    std::vector<Enemy*> enemies;
    lm->gameObject().GetComponentsInChildren<Enemy>(enemies, false);
    for (const Enemy* e : enemies)
        if (!e->isDie) ++n;
    // Meteors hang under a container of their own, so the search below the loader may not reach
    // them.
    if (lm->trnThienThach) {
        std::vector<ThienThach*> meteors;
        lm->trnThienThach->gameObject().GetComponentsInChildren<ThienThach>(meteors, false);
        for (const ThienThach* m : meteors)
            if (m->HP > 0.f && !m->removing()) ++n;
    }
    return n;
}

void WriteLevelState(nlohmann::json& state) {
    state["enemies"] = CountAliveEnemies();
    // The counter runs one past the last wave once the level is cleared.
    state["wave"] = std::min(LoadMap::currentWave, LoadMap::countWave);
    state["countWave"] = LoadMap::countWave;
    // Where the level's random stream stands: two runs of a level that agree here drew the same.
    const engine::RandomStream::Position at = engine::Random::Level().position();
    state["levelRandom"] = {{"seed", at.seed}, {"draws", at.draws}, {"attempt", LoadMap::Attempts(LoadMap::idMap)}};
    // Null is the default and stays for every early exit: no loader, no boss yet, an inactive
    // boss, or an object without a boss component.
    state["boss"] = nullptr;
    LoadMap* lm = LoadMap::Instance();
    if (!lm || !lm->clsBoss) return;
    const engine::GameObject& boss = *lm->clsBoss;
    float health = 0.f, maxHealth = 0.f;
    if (boss.activeInHierarchy() && ReadBossHealth(boss, health, maxHealth))
        state["boss"] = {{"health", health}, {"maxHealth", maxHealth}};
}

}  // namespace game
