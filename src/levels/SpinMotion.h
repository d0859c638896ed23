#pragma once
#include "engine/core/Behaviour.h"

namespace game {

// Turns its object about the screen normal at a steady rate (a tumbling rock).
class SpinMotion : public engine::Behaviour {
public:
    float degreesPerSecond = 40.f;
    void Update() override;
};

}  // namespace game
