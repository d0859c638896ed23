#pragma once
#include <array>

#include "shell/BaseScreen.h"

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine

namespace game {

class UIShopIAP;

// One product row of the purchase shop.
class ItemIAP : public engine::Behaviour {
public:
    UIShopIAP* _UIShopIAP = nullptr;
    engine::Text* txtName = nullptr;
    engine::Text* txtValue = nullptr;
    engine::Text* txtPrice = nullptr;
    engine::Image* imgIcon = nullptr;
    int id = 0;

    void Init(int a_Id, UIShopIAP* a_UIShopIAP);
    void ShowUI();
    void ButtonBuy();

private:
    bool bobbing_ = false;
};

// The purchase shop "UIShopIAP": four coin packs and two continue-token packs sold through the
// store. Made from its template at each showing after it was closed.
class UIShopIAP : public BaseScreen {
public:
    static constexpr const char* kTemplate = "Screens/UIShopIAP";

    UIShopIAP* _UIShopIAP = nullptr;
    engine::Text* coinText = nullptr;
    std::array<ItemIAP*, 6> lstItemIAP{};

    // Registers the screen's template.
    static void RegisterTemplate();

    void Init() override;
    void ShowUI();
    void Buy(int a_Id);
    void ButtonBack();
};

}  // namespace game
