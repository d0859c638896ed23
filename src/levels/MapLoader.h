#pragma once
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "levels/AssetFault.h"
#include "levels/MapData.h"

namespace game {

// What level data may refer to: which template indexes exist and which path names.
struct MapLimits {
    std::function<bool(int)> hasEnemy;
    std::function<bool(int)> hasMeteor;
    std::function<bool(int)> hasBoss;
    std::function<bool(std::string_view)> hasPath;
    // The shipped catalogue and the registered waypoint paths.
    static MapLimits Default();
};

// Reads level assets (assets/Maps/Map<N>.json) into MapData and checks what the wave loader
// relies on. Every fault names the file, the wave (1-based) and the field.
class MapLoader {
public:
    // Most entities (and carriers) one wave may hold.
    static constexpr int kMaxEntitiesPerWave = 200;

    // "Maps/Map3": the level number in decimal, no leading zeros, no extension.
    static std::string AssetName(int level);
    static std::string FileName(int level) { return AssetName(level) + ".json"; }

    // Field types and presence. Returns the record when every field could be read.
    static std::optional<MapData> Parse(const nlohmann::json& j, const std::string& file, AssetFaults& faults);
    // The invariants: bonus lists, path names, template indexes, usable numbers.
    static void Check(const MapData& map, const std::string& file, const MapLimits& limits, AssetFaults& faults);
    // Reads, parses and checks level `level`; nothing when any fault was found.
    static std::optional<MapData> Load(int level, AssetFaults& faults);
    static std::optional<MapData> Load(int level, AssetFaults& faults, const MapLimits& limits);

    // Level numbers of the files present under the Maps folder, ascending; files whose names
    // are not "Map<N>.json" are reported in `faults`.
    static std::vector<int> ListLevels(AssetFaults* faults = nullptr);
};

}  // namespace game
