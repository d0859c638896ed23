#pragma once

namespace game {

// Names of the overlay screens and popups, which are also their template names.
struct Config {
    static constexpr const char* PopupDaily = "PopupDaily";
    static constexpr const char* PopupReward = "PopupReward";
    static constexpr const char* UI_Spin = "UISpin";
    static constexpr const char* UI_ShopIAP = "UIShopIAP";
};

}  // namespace game
