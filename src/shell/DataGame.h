#pragma once

#include <vector>

namespace game {

// Tuning values of the game, in the order of the asset's fields.
struct DataGame {
    int Health = 1;
    int Rocket = 2;
    int Bullet = 1;
    int Coin = 0;
    int Mana = 0;
    std::vector<int> pricePower;
    std::vector<float> valuePower;
    std::vector<int> priceMax;
    std::vector<float> valueMax;
};

}  // namespace game
