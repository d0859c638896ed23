#pragma once
#include "levels/Enemy.h"

namespace game {

// An enemy kind of its own, so that its template carries a component type of its own.
class Enemy14 : public Enemy {
public:
    Enemy14();
};

}  // namespace game
