#include "menus/CoinBalance.h"

#include "data/BalanceText.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"

namespace game::menus {

kit::CoinBox CoinBalance(kit::Parent parent, kit::CoinBoxDef def) {
    const bool light = def.light;
    kit::CoinBox box = kit::Coins(parent, std::move(def));
    auto* balance = box.count->gameObject().AddComponent<BalanceText>();
    balance->text = box.count;
    // The shops' boxes are built into a running scene before they wake: they take the kind
    // quietly and subscribe when first enabled (an early subscription would outlive them).
    if (light)
        balance->type = BalanceType::GOLD;
    else
        balance->SetType(BalanceType::GOLD);
    return box;
}

}  // namespace game::menus
