#pragma once

#include "engine/core/Behaviour.h"

namespace game {

// The manager of one of the four screen roots GameManager switches among (home, level select,
// gameplay, hangar). Entering a screen shows its root; the screen adds what else entering it does.
class ScreenRoot : public engine::Behaviour {
public:
    // Just before the root shows.
    virtual void BeforeEnter() {}
    // Just after the root shows.
    virtual void AfterEnter() {}
};

}  // namespace game
