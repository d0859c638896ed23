#pragma once
#include <string>

namespace game {

// One day of the six-day reward calendar (a row of the economy table).
struct DailyRewardData {
    std::string name;
    std::string pathIcon;   // sprite resource path
    int value = 0;          // amount paid
    bool saveMe = false;    // pays continue tokens rather than coins
    std::string nameValue;  // label shown
};

}  // namespace game
