#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>

#include "shell/DataGame.h"

namespace game {

// The tuning asset ("Data/GameConfig"): starting rockets and mana of a level and the upgrade
// price/value tables.
class GameConfig {
public:
    DataGame dataGame;

    static constexpr const char* kAssetPath = "Data/GameConfig";

    // Reads the asset; a missing or malformed one logs what and where and keeps the defaults.
    static GameConfig Load(std::string_view path = kAssetPath);
    // Fills `out` from the asset's JSON; false with `error` naming the bad field.
    static bool FromJson(const nlohmann::json& j, DataGame& out, std::string& error);
};

}  // namespace game
