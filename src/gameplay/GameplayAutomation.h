// The player side as the automation driver and the command line see it.
#pragma once

#include <nlohmann/json_fwd.hpp>

namespace game {

// Adds the HUD counters, the weapon, the ship and the open panel to a `state` answer.
void WriteGameplayState(nlohmann::json& state);
// Enters level `level` of the campaign straight away (--play-level).
void PlayLevelFromStart(int level);

}  // namespace game
