#pragma once
#include "levels/PatternBoss.h"

namespace game {

// The raven reaper: pattern 0 on the move, pattern 1 while it holds its spot.
class Boss5 final : public PatternBoss {
public:
    Boss5();
};

}  // namespace game
