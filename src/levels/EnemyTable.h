// The tuning of the level side's entities, read from the data assets: the enemy kinds, the
// barrier and the meteors (Data/Enemies.json) and the seven bosses (Data/Bosses.json). The game
// has no values of its own for them; the layout of both files is described in Data/README.md.
#pragma once
#include <glm/vec2.hpp>
#include <optional>
#include <string>
#include <vector>

#include "levels/AssetFault.h"
#include "levels/EnemyTraits.h"
#include "levels/NwayBoss.h"
#include "levels/PatternBoss.h"
#include "levels/patterns/PatternConfig.h"
#include "common/GameTypes.h"

namespace game {

// One enemy kind; `id` is its template name ("Enemy7"), `type` its slot in the level data.
struct EnemyKindRow {
    std::string id;
    int type = 0;
    std::string art;
    float radius = 0.f;   // the hit circle
    float health = 0.f;   // before a wave entry gives its own
    TypeItem shot = TypeItem::Trung;
    int attackEvery = 0;  // > 0: also fires its spread shot every that many idle bobs
    EnemyTraits traits;
    // The "new enemy" card shown the first time the player meets the kind; no card when empty.
    std::string cardName, cardLine;
};

struct BarrierRow {
    std::string id;
    int type = 0;
    std::string art, crackedArt;
    glm::vec2 size{0.f};  // the hit box
    TypeItem shot = TypeItem::Shit;
};

struct MeteorRow {
    std::string id;
    int type = 0;
    std::string art;
    float radius = 0.f;
    float spin = 0.f;  // degrees per second
};

// The n-way shot of Boss6 and Boss7.
struct NwayConfig {
    int ways = 1;
    float between = 0.f;
    int bullets = 1;
    float lineDelay = 0.f;
    float speed = 0.f;
    BulletLook look = BulletLook::Orb;
};

// The homing missile of Enemy12.
struct MissileRow {
    float speed = 0.f;
    float flightSeconds = 0.f;
    float startTurn = 0.f, maxTurn = 0.f, turnGrowth = 0.f;
};

struct BossRow {
    enum class Fight { Pattern, Nway };
    std::string id;  // "Boss1"
    int type = 0;
    std::string art;
    float health = 0.f;
    float radius = 0.f;
    Fight fight = Fight::Pattern;
    PatternConfig p0, p1;        // Fight::Pattern: while flying, while holding
    std::optional<PatternConfig> p2;  // holding, below the rage share of health
    PatternBoss::Style pattern;
    NwayConfig n0, n1;           // Fight::Nway
    std::optional<NwayConfig> n2;
    NwayBoss::Style nway;
};

struct EnemyTable {
    static constexpr const char* kEnemiesAsset = "Data/Enemies";
    static constexpr const char* kBossesAsset = "Data/Bosses";

    std::vector<EnemyKindRow> kinds;
    std::optional<BarrierRow> barrier;
    std::vector<MeteorRow> meteors;
    std::vector<BossRow> bosses;
    std::optional<MissileRow> missile;
    // "Data/Bosses.json: Boss3.health: expected a number from 1 to 1000000"; a row with a fault is
    // left out of the table.
    AssetFaults faults;

    // Reads both assets from the resources root.
    static EnemyTable Load();

    const BossRow* Boss(const std::string& id) const;
    const EnemyKindRow* Kind(const std::string& id) const;
};

}  // namespace game
