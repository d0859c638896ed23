#pragma once

#include "engine/core/Behaviour.h"

namespace game {

// The hangar screen root.
class ShopManager : public engine::Behaviour {};

}  // namespace game
