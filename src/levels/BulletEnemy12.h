#pragma once

#include "engine/core/Behaviour.h"

namespace game {

// The homing missile that the Enemy12 kind launches; it chases the ship for 3 s.
// (Minimal for now: the rocket recognises missiles by this component.)
class BulletEnemy12 : public engine::Behaviour {
public:
};

}  // namespace game
