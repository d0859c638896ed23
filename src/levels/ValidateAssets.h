#pragma once
#include <iosfwd>

#include "levels/AssetFault.h"

namespace game {

// Checks every waypoint path and every level under the assets root; level files must be
// numbered 1, 2, ... without gaps. Returns every fault found.
AssetFaults CheckAllAssets();

// The program's --validate-assets: prints each fault (file, wave, field) to stderr and a
// summary to stdout; returns the exit status (0 when everything is sound).
int ValidateAssets();

}  // namespace game
