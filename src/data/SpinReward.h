#pragma once
#include <string>

namespace game {

// One segment of the lucky-spin wheel (fixed catalogue).
struct SpinReward {
    std::string name;      // segment label
    std::string pathIcon;  // sprite resource path
    int value = 0;         // amount paid
    int rate = 0;          // weight in percent; the eight sum to 100
};

}  // namespace game
