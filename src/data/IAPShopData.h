#pragma once
#include <string>

namespace game {

// One offer of the purchase shop (fixed catalogue).
struct IAPShopData {
    std::string name;
    int value = 0;          // amount granted
    std::string valueName;  // label
    std::string pathIcon;   // sprite resource path
    std::string price;      // display price text
};

}  // namespace game
