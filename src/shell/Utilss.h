#pragma once

#include <functional>

#include "engine/routine/Routine.h"

namespace game {

// Delayed actions as routines; start them on one of the caller's own active behaviours, so they
// stop when that object is deactivated.
class Utilss {
public:
    // After `delay` seconds of scaled game time.
    static engine::Routine delayCoroutine(std::function<void()> action, float delay);
    // After `delay` real seconds, whatever the time scale.
    static engine::Routine delayCoroutineRealtime(std::function<void()> action, float delay);
};

}  // namespace game
