#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "levels/AssetFault.h"
#include "levels/paths/WaypointPath.h"

namespace game {

// The named waypoint paths of the game, read from assets/Paths/<name>.json (the name is the
// file name without extension). Lookups trim surrounding white space from the name.
class PathRegistry {
public:
    // Reads every path under the assets root's Paths folder once (again after Clear).
    // Broken files are left out and their faults returned (and logged).
    static AssetFaults LoadAll();
    static bool loaded() { return loaded_; }

    // Loads one file "Paths/<name>.json" without registering it (validation).
    static std::shared_ptr<const WaypointPath> LoadFile(const std::string& name, AssetFaults& faults);
    // Names of the files under the Paths folder, sorted.
    static std::vector<std::string> ListFiles();

    static void Register(WaypointPath path);
    // Loads the registry on first use; null for an unknown name.
    static std::shared_ptr<const WaypointPath> Find(std::string_view name);
    static bool Has(std::string_view name) { return Find(name) != nullptr; }
    static std::vector<std::string> Names();
    static void Clear();

    static std::string Trim(std::string_view s);

private:
    static inline std::unordered_map<std::string, std::shared_ptr<const WaypointPath>> paths_;
    static inline bool loaded_ = false;
};

}  // namespace game
