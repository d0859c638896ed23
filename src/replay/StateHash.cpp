/*
 * Folds the parts of a running level that decide how it plays out into one 64-bit number, which
 * recording stores and playback compares. The values go through a single Fnv in a fixed order, and
 * that order is part of the result: adding, removing or moving one makes checksums in existing
 * replays differ. Objects that are absent are skipped.
 */
#include "replay/StateHash.h"

#include <cstring>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "gameplay/GamePlayManager.h"
#include "gameplay/PlayerController.h"
#include "levels/Enemy.h"
#include "levels/LevelState.h"
#include "levels/LoadMap.h"

namespace game::replay {

namespace {
struct Fnv {
    std::uint64_t h = 14695981039346656037ull;
    void Bytes(const void* p, std::size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        // FNV-1a: the byte is mixed in before the multiplication, so the same bytes in another
        // order give another result.
        for (std::size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
    }
    void Int(long long v) { Bytes(&v, sizeof v); }
    void Float(float f) {
        if (f == 0.f) f = 0.f;  // -0 and 0 alike
        std::uint32_t u;
        // The exact bits are hashed, with no tolerance, so the smallest drift in a position shows.
        std::memcpy(&u, &f, 4);
        Bytes(&u, 4);
    }
};
}  // namespace

std::uint64_t StateHash() {
    Fnv h;
    if (auto* gpm = GamePlayManager::Instance()) {
        for (long long v : {static_cast<long long>(GamePlayManager::state), static_cast<long long>(gpm->score),
                            static_cast<long long>(gpm->rocket), static_cast<long long>(gpm->mana),
                            static_cast<long long>(gpm->bullet), static_cast<long long>(gpm->typeBullet),
                            static_cast<long long>(gpm->continuesUsed)})
            h.Int(v);
    }
    h.Int(PlayerController::isDie ? 1 : 0);
    if (auto* pc = PlayerController::Instance()) {
        const glm::vec3 p = pc->transform().position();
        h.Float(p.x);
        h.Float(p.y);
    }
    const engine::RandomStream::Position at = engine::Random::Level().position();
    h.Int(at.seed);
    // The number of draws reveals an extra or missing random draw even before it changes anything
    // on the field.
    h.Int(static_cast<long long>(at.draws));
    h.Int(LoadMap::currentWave);
    h.Int(LoadMap::countWave);
    if (LoadMap* lm = LoadMap::Instance()) {
        std::vector<Enemy*> enemies;
        lm->gameObject().GetComponentsInChildren<Enemy>(enemies, false);
        // Enemies are hashed in the order the search returns them, so a changed order changes the
        // checksum too.
        for (const Enemy* e : enemies) {
            const glm::vec3 p = e->transform().position();
            h.Float(p.x);
            h.Float(p.y);
            h.Float(e->Health);
            h.Int(e->isDie ? 1 : 0);
        }
        if (lm->clsBoss) {
            float health = 0.f, maxHealth = 0.f;
            // maxHealth is only there for the call and is not hashed.
            if (lm->clsBoss->activeInHierarchy() && ReadBossHealth(*lm->clsBoss, health, maxHealth)) h.Float(health);
        }
    }
    return h.h;
}

}  // namespace game::replay
