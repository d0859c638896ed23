#pragma once

#include "engine/core/Behaviour.h"

namespace game {

// The level-select screen root.
class SelectLevelManager : public engine::Behaviour {
public:
    // Refreshes the level map.
    void Init() {}
};

}  // namespace game
