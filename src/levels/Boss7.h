#pragma once
#include "levels/NwayBoss.h"

namespace game {

// The rooster emperor: n-way fans from a patrol line at y = 2.
class Boss7 final : public NwayBoss {
public:
    Boss7();
};

}  // namespace game
