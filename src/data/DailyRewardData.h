#pragma once
#include <string>

namespace game {

// One day of the six-day reward calendar (fixed catalogue).
struct DailyRewardData {
    std::string name;
    std::string pathIcon;   // sprite resource path
    int value = 0;          // amount paid
    std::string nameValue;  // label shown
};

}  // namespace game
