// A level file's text through the reader and the invariant checks: faults, never a crash.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string_view>

#include "levels/MapLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    nlohmann::json j;
    try {
        j = nlohmann::json::parse(data, data + size);
    } catch (const nlohmann::json::exception&) {
        return 0;  // the asset reader reports these as a syntax fault
    }
    game::MapLimits limits;
    limits.hasEnemy = [](int t) { return t >= 0 && t < 18; };
    limits.hasMeteor = [](int t) { return t >= 0 && t < 3; };
    limits.hasBoss = [](int t) { return t >= 0 && t < 7; };
    limits.hasPath = [](std::string_view n) { return n == "Path1" || n == "Path2"; };
    game::AssetFaults faults;
    if (auto map = game::MapLoader::Parse(j, "Maps/Map1.json", faults)) {
        const bool parsedClean = faults.empty();
        game::MapLoader::Check(*map, "Maps/Map1.json", limits, faults);
        (void)parsedClean;
    }
    return 0;
}
