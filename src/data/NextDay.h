#pragma once
#include <cstdint>

namespace game {

// The last day a new day was recognised; saved under "KeyNextDay".
struct NextDay {
    int64_t time = 0;  // stored clock format (StoredClock)
};

}  // namespace game
