#pragma once
#include "levels/PatternBoss.h"

namespace game {

// The steel war eagle: aimed bursts while it flies to a new spot, rings while it holds there.
class Boss1 final : public PatternBoss {
public:
    Boss1();
};

}  // namespace game
