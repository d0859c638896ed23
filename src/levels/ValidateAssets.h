#pragma once
#include <functional>
#include <string>

#include "levels/AssetFault.h"

namespace game {

// Checks every waypoint path and every level under the assets root; level files must be
// numbered 1, 2, ... without gaps. Returns every fault found.
AssetFaults CheckAllAssets();

// The checks of assets read above the levels (the spin wheel's curve); src/app sets them.
inline std::function<void(AssetFaults&)> upperAssetChecks;

// The faults of the tuning tables (enemy kinds, bosses, prices, ...): the game does not start
// while there is one, as it has no values of its own to play with instead.
AssetFaults TuningFaults();
// The same, one fault a line; empty when the tables are sound (a start check).
std::string TuningFaultText();

// The program's --validate-assets: prints each fault (file, wave, field) to stderr and a
// summary to stdout; returns the exit status (0 when everything is sound).
int ValidateAssets();

}  // namespace game
