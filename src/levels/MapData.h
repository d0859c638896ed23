#pragma once
#include <vector>

#include "levels/InfoMap.h"

namespace game {

// One level: its waves in play order and whether a boss ends it.
struct MapData {
    std::vector<InfoMap> lsInfo;
    bool haveBoss = false;
    TypeBoss typeBoss = static_cast<TypeBoss>(0);
};

}  // namespace game
