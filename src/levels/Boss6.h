#pragma once
#include "levels/NwayBoss.h"

namespace game {

// The turbine duck: n-way fans, the second aimed a little left, straight or right each time.
class Boss6 final : public NwayBoss {
public:
    Boss6();
};

}  // namespace game
