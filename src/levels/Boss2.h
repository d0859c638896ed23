#pragma once
#include "levels/PatternBoss.h"

namespace game {

// The jade mantis-hawk: pattern 0 on the move, pattern 1 while it holds its spot.
class Boss2 final : public PatternBoss {
public:
    Boss2();
};

}  // namespace game
