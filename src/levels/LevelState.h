#pragma once
#include <nlohmann/json_fwd.hpp>

namespace engine {
class GameObject;
}

namespace game {

// Health of a boss of any kind on `go`; false when `go` carries no boss.
bool ReadBossHealth(const engine::GameObject& go, float& health, float& maxHealth);
// Hostile entities alive in the field: enemies (barriers included) not dying, and meteors with
// hit points left.
int CountAliveEnemies();

// The automation `state` fields of the level side: "enemies" and "boss" ({health, maxHealth}, or
// null when no live boss is in play).
void WriteLevelState(nlohmann::json& state);

}  // namespace game
