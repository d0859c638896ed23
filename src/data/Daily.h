#pragma once
#include <cstdint>

namespace game {

// The daily-reward calendar; saved under "KeyDailyReward".
struct Daily {
    int coundDay = 0;         // index 0-5 of the next reward; 6 right after the sixth claim
    int64_t time = 0;         // creation time, stored clock format (StoredClock)
    bool isReceived = false;  // today's reward claimed
};

}  // namespace game
