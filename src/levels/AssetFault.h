#pragma once
#include <string>
#include <vector>

namespace game {

// One thing wrong with an authored asset, located well enough for an author to fix it:
// the file, the wave (1-based; 0 when the fault is not inside a wave) and the field path.
struct AssetFault {
    std::string file;     // "Maps/Map3.json", "Paths/swoop_left.json"
    int wave = 0;
    std::string field;    // "Bonus", "Grid[0].listEnemy[2].Type"
    std::string message;  // what was expected

    // "Maps/Map3.json: wave 2: Bonus: needs at least two entries (minimum and maximum draws)"
    std::string ToString() const;
};

using AssetFaults = std::vector<AssetFault>;

}  // namespace game
