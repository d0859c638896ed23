#pragma once

namespace game {

// Shared display names.
struct Strs {
    static constexpr const char* strReward = "Reward";  // the reward popup's name
};

}  // namespace game
