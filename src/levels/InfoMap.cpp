/*
 * Flattens a wave's groups into one list of copies, so changing the result leaves Grid untouched.
 */
#include "levels/InfoMap.h"

namespace game {

std::vector<InfoEnemy> InfoMap::Entities() const {
    std::vector<InfoEnemy> out;
    for (const auto& g : Grid) out.insert(out.end(), g.listEnemy.begin(), g.listEnemy.end());
    return out;
}

}  // namespace game
