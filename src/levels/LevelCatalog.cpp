/*
 * Turns the type numbers of level data into prefab paths, giving an empty path for numbers out of
 * range or without a template.
 */
#include "levels/LevelCatalog.h"

namespace game {

std::string LevelCatalog::EnemyTemplatePath(int type) {
    if (type < 0 || type >= kEnemyCount) return {};
    // TypeEnemy numbering: Enemy1..Enemy11 = 0..10, three meteor values 11..13, Enemy12..Enemy25 = 14..27.
    if (type <= 10) return "Enemies/Enemy" + std::to_string(type + 1);
    if (type == 11) return "Enemies/ThanhChan";
    if (type <= 13) return {};
    // The three meteor values shift the numbering: 14 gives Enemy12 and 27 gives Enemy25.
    return "Enemies/Enemy" + std::to_string(type - 2);
}

std::string LevelCatalog::MeteorTemplatePath(int type) {
    if (type < 0 || type >= kMeteorCount) return {};
    return "Meteors/ThienThach" + std::to_string(type + 1);
}

std::string LevelCatalog::BossTemplatePath(int type) {
    if (type < 0 || type >= kBossCount) return {};
    return "Bosses/Boss" + std::to_string(type + 1);
}

}  // namespace game
