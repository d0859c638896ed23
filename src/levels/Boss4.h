#pragma once
#include "levels/PatternBoss.h"

namespace game {

// The golden phoenix: pattern 0 on the move, pattern 1 while it holds its spot.
class Boss4 final : public PatternBoss {
public:
    Boss4();
};

}  // namespace game
