#pragma once

#include "engine/core/Behaviour.h"

namespace game {

// The home screen root.
class HomeManager : public engine::Behaviour {};

}  // namespace game
