#pragma once
#include <string>

namespace game {

// The template lists that level data indexes, by prefab path in the resources registry.
// `InfoEnemy.Type` indexes the enemy list in enemy waves and the meteor list in meteor
// waves; `MapData.typeBoss` indexes the boss list. An empty path means "no template at this
// index"; level data naming such an index is rejected by the loader.
class LevelCatalog {
public:
    static constexpr int kEnemyCount = 28;   // one slot per TypeEnemy value
    static constexpr int kMeteorCount = 3;   // small, medium, large rock
    static constexpr int kBossCount = 7;     // one slot per TypeBoss value

    // "Enemies/Enemy1" ... "Enemies/Enemy25" at their TypeEnemy values; the barrier
    // "Enemies/ThanhChan" sits at 11 (a value that names a meteor, free in the enemy list).
    static std::string EnemyTemplatePath(int type);
    // "Meteors/ThienThach1" ... "Meteors/ThienThach3" at 0, 1, 2.
    static std::string MeteorTemplatePath(int type);
    // "Bosses/Boss1" ... "Bosses/Boss7" at their TypeBoss values.
    static std::string BossTemplatePath(int type);

    static bool HasEnemy(int type) { return !EnemyTemplatePath(type).empty(); }
    static bool HasMeteor(int type) { return !MeteorTemplatePath(type).empty(); }
    static bool HasBoss(int type) { return !BossTemplatePath(type).empty(); }
};

}  // namespace game
