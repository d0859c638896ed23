#pragma once

#include "engine/core/Behaviour.h"

namespace game {

class HDebug;

// Switches the debug overlay with F3 in development builds.
class HDebugToggle : public engine::Behaviour {
public:
    HDebug* overlay = nullptr;

    void Update() override;
};

}  // namespace game
