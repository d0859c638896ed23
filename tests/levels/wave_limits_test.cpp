/*
 * Checks two limits on meteor waves: each rock's path has to cross the visible field, and a wave
 * may hold only so many entities. The helpers build a one-wave level around a given list of rocks,
 * run it through Parse and Check, and join the faults into one text to search. The limits object
 * is left unfilled, so the faults come from the wave itself and not from template or path lookups.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "levels/MapLoader.h"

using game::AssetFaults;
using game::MapLimits;
using game::MapLoader;
using nlohmann::json;

namespace {

json Rock(int dx, int dy) {
    return {{"Type", 0}, {"Health", 2}, {"dx", dx}, {"dy", dy}, {"Delay", 0.0}, {"Speed", 1.0}, {"Arrow", 1}};
}

// One meteor wave; `idThienThach` picks where the rocks come from (1 above, 2 right, 3 left).
json MeteorLevel(int idThienThach, json rocks) {
    // Bonus {0, 0} asks for no carriers, so no TypeBullet has to follow. The wave is otherwise
    // valid, which lets a test expect exactly one fault from one bad rock.
    json wave = {{"TextWave", "rocks"},      {"Width", 7},        {"row", 1},          {"column", 7},
                 {"idThienThach", idThienThach}, {"posSafe", json::array()}, {"posUnSafe", json::array()},
                 {"TypeSort", 3},           {"Distance", 1.0},   {"Bonus", {0, 0}},   {"Time", 1.0},
                 {"Speed", 1.0},            {"namePath", {""}},  {"posStart", {0, 0}}, {"rotation", false},
                 {"Count", 0},              {"Loop", false},     {"isFreeStyle", false},
                 {"Grid", json::array({json{{"listEnemy", rocks}}})}};
    return {{"lsInfo", json::array({wave})}, {"haveBoss", false}, {"typeBoss", 0}};
}

AssetFaults Check(const json& level) {
    MapLimits limits;  // no catalogue: only the wave's own invariants
    AssetFaults faults;
    if (auto map = MapLoader::Parse(level, "Maps/Map9.json", faults)) MapLoader::Check(*map, "Maps/Map9.json", limits, faults);
    return faults;
}

std::string Text(const AssetFaults& faults) {
    std::string s;
    for (const auto& f : faults) s += f.ToString() + "\n";
    return s;
}

}  // namespace

TEST(WaveLimits, ARockWhosePathNeverEntersTheScreenIsAFault) {
    struct Case {
        int from;
        int dx, dy;
        bool crosses;
    };
    // The verdict depends on the side as well as the offset. With dy 12, a rock from the left
    // misses at dx 0 and crosses at dx 5, while one from the right crosses at dx 1 and misses at
    // dx 6.
    for (const Case& c : {Case{3, 0, 12, false}, Case{3, 1, 13, false}, Case{3, 5, 12, true}, Case{3, 3, 15, true},
                          Case{2, 6, 12, false}, Case{2, 1, 12, true}, Case{1, 3, 12, true},
                          Case{1, 15, 12, false}}) {
        AssetFaults faults = Check(MeteorLevel(c.from, json::array({Rock(c.dx, c.dy)})));
        const std::string text = Text(faults);
        if (c.crosses) {
            EXPECT_TRUE(faults.empty()) << c.from << " " << c.dx << "," << c.dy << ": " << text;
        } else {
            ASSERT_EQ(faults.size(), 1u) << c.from << " " << c.dx << "," << c.dy << ": " << text;
            EXPECT_EQ(faults[0].wave, 1);
            EXPECT_NE(text.find("Grid[0].listEnemy[0]"), std::string::npos) << text;
            EXPECT_NE(text.find("never enters the visible field"), std::string::npos) << text;
        }
    }
}

TEST(WaveLimits, AWaveBeyondTheEntityLimitIsRefused) {
    json many = json::array();
    for (int i = 0; i < MapLoader::kMaxEntitiesPerWave; ++i) many.push_back(Rock(3, 12));
    // Exactly the limit is still accepted; the one rock added next is what tips the wave over.
    EXPECT_TRUE(Check(MeteorLevel(1, many)).empty());
    many.push_back(Rock(3, 12));
    const std::string text = Text(Check(MeteorLevel(1, many)));
    EXPECT_NE(text.find("at most " + std::to_string(MapLoader::kMaxEntitiesPerWave)), std::string::npos) << text;

    // A far larger list must also come back with a fault. Only its presence is checked, not its
    // wording.
    json huge = json::array();
    for (int i = 0; i < 20000; ++i) huge.push_back(Rock(3, 12));
    EXPECT_FALSE(Check(MeteorLevel(1, huge)).empty());
}
