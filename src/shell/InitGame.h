#pragma once

#include <functional>

#include "engine/core/Behaviour.h"

namespace game {

// The start-up object: makes sure a GameManager exists before anything else, then has the "Game"
// scene loaded. The program builds "Game" directly, so loadGame is whatever assembles it.
class InitGame : public engine::Behaviour {
public:
    std::function<void()> loadGame;

    void Init();
    void Awake() override { Init(); }
};

}  // namespace game
