#pragma once
#include <string>

namespace game {

// One segment of the lucky-spin wheel (a row of the economy table).
struct SpinReward {
    std::string name;      // segment label
    std::string pathIcon;  // sprite resource path
    int value = 0;         // amount paid
    bool saveMe = false;   // pays continue tokens rather than coins
    int rate = 0;          // weight in percent; the eight sum to 100
};

}  // namespace game
