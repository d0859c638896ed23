#pragma once
#include <string>

namespace game {

// One offer of the purchase shop (a row of the economy table).
struct IAPShopData {
    std::string name;
    int value = 0;          // amount granted
    bool saveMe = false;    // grants continue tokens rather than coins
    std::string valueName;  // label
    std::string pathIcon;   // sprite resource path
    std::string price;      // display price text
};

}  // namespace game
