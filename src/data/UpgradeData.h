#pragma once
#include <vector>

namespace game {

// One step of the power track: what the next level costs and the strength at this level.
struct Power {
    int id = 0;
    int price = 0;      // coins from this level to the next
    float value = 0.f;  // strength at this level (the power track multiplies bullet damage)
};

// One step of the second upgrade track; same layout as Power.
struct Max {
    int id = 0;
    int price = 0;
    float value = 0.f;
};

// Ownership of one ship.
struct Buy {
    int isUnlock = 0;  // 1 = owned, anything else = not owned
    int price = 0;     // coins to buy the ship
};

// One ship: its upgrade levels and step lists.
struct Space {
    int id = 0;
    int levelPower = 0;  // index into power
    int levelMax = 0;    // index into max
    std::vector<Power> power;
    std::vector<Max> max;
    Buy buy;
};

// The ships, the equipped one and the continue tokens; saved under "KeyUpgradeData".
struct UpgradeData {
    int idSpace = 0;  // equipped ship, index into lstUpgrade
    int saveMe = 0;   // continue tokens owned
    std::vector<Space> lstUpgrade;
};

}  // namespace game
