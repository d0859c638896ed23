#pragma once
#include <cstdint>

namespace game {

// The latest moment the game has seen the clock at; saved under "KeyClockSeen". A new day counts
// only once the clock is past it, so a clock set back gives no reward twice.
struct ClockSeen {
    int64_t time = 0;  // stored clock format (StoredClock)
};

}  // namespace game
