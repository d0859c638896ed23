// Templates of the daily calendar ("Popups/PopupDaily"), the reward box ("Popups/PopupReward") and
// the lucky-spin screen ("Screens/UISpin"), and their part of the automation state.
#pragma once

#include <nlohmann/json_fwd.hpp>

namespace game {

void RegisterRewardTemplates();

// "spin": the wheel and the spin screen; "reward": the open reward box (null when none).
void WriteRewardState(nlohmann::json& state);

}  // namespace game
