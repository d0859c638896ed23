#pragma once
#include <vector>

#include "levels/InfoEnemy.h"

namespace game {

// Entities grouped for authoring only; the loader reads the groups as one sequence.
struct GroupEnemy {
    std::vector<InfoEnemy> listEnemy;
};

}  // namespace game
