#pragma once

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"

namespace engine {
class Button;
class GameObject;
class Text;
class Transform;
}  // namespace engine

namespace game {

class ShopManager;

// The hangar's upgrade panel: the two tracks (power and max) of the centred ship, each with its
// next step's value and price, its upgrade button and its level bar (one segment per level).
class UpgradeManager : public engine::Behaviour {
public:
    ShopManager* _Shop = nullptr;
    engine::Button* btnUpgradePower = nullptr;
    engine::Button* btnUpgradeMax = nullptr;
    engine::Text* txtValuePower = nullptr;
    engine::Text* txtValueMax = nullptr;
    engine::Text* txtPricePower = nullptr;
    engine::Text* txtPriceMax = nullptr;
    int pricePower = 0;
    int priceMax = 0;
    float valuePower = 0.f;
    float valueMax = 0.f;
    engine::Transform* trnPerPower = nullptr;  // one child per level
    engine::Transform* trnPerMax = nullptr;
    int curSpace = 0;
    engine::GameObject* objBack = nullptr;
    engine::GameObject* objUpgrade = nullptr;
    // Shown where a track's button was when it has none: "MAXED" at the top level, "LOCKED"
    // for a ship not owned.
    engine::Text* txtStatePower = nullptr;
    engine::Text* txtStateMax = nullptr;

    void Start() override;
    void OnEnable() override;

    void SpaceShopOnChange(int a_IdSpace);
    void ClickUpgradePower();
    void ClickUpgradeMax();
    bool CheckCoin(int value) const;

    void RefreshPower();
    void RefreshMax();

    // "+" and the value in the shortest form that reads back the same (1.5 -> "+1.5", 2 -> "+2").
    static std::string ValueText(float value);

private:
    struct Track {
        engine::Button* btn;
        engine::Text* txtValue;
        engine::Text* txtPrice;
        engine::Transform* bar;
        engine::Text* txtState;
        int* price;
        float* value;
    };
    template <class Step>
    void RefreshTrack(const Track& t, int level, const std::vector<Step>& steps, bool owned, bool isMax);
};

}  // namespace game
