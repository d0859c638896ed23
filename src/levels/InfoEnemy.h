#pragma once
#include "common/GameTypes.h"

namespace game {

// One entity of a wave, as authored.
struct InfoEnemy {
    TypeEnemy Type = static_cast<TypeEnemy>(0);
    int Health = 1;
    int dx = 0;
    int dy = 0;
    float Delay = 0.f;
    float Speed = 1.f;
    int Arrow = 1;
};

}  // namespace game
