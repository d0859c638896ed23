#pragma once
#include "levels/PatternBoss.h"

namespace game {

// The violet owl fortress: pattern 0 on the move, pattern 1 while it holds its spot.
class Boss3 final : public PatternBoss {
public:
    Boss3();
};

}  // namespace game
