// The kit's coin box showing the player's coins, kept current by the balance broadcast.
#pragma once

#include "kit/Widgets.h"

namespace game::menus {

kit::CoinBox CoinBalance(kit::Parent parent, kit::CoinBoxDef def);

}  // namespace game::menus
