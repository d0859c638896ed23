/*
 * Checks how level and path files are read and how their faults are reported. Most tests start
 * from a sound JSON level built by the helpers, change one thing, and pass it through
 * MapLoader::Parse and then MapLoader::Check, which add to one fault list. A fault carries the
 * file, the wave, the field and a message, and the tests compare these parts, so changing a field
 * label or wording in the loader can fail them. The later tests use real files by pointing the
 * global resource root at a temporary folder or at the shipped assets, and they put the old root
 * back at the end.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <tuple>
#include <nlohmann/json.hpp>

#include "engine/resources/Resources.h"
#include "levels/MapLoader.h"
#include "levels/ValidateAssets.h"
#include "levels/paths/PathRegistry.h"
#include "levels/paths/WaypointPath.h"

using game::AssetFaults;
using game::MapLimits;
using game::MapLoader;
using nlohmann::json;

namespace {

// An entity that passes every check, so that a test which breaks one field knows where its fault
// comes from.
json Entity(int type = 0) {
    return {{"Type", type}, {"Health", 2}, {"dx", 1}, {"dy", 0}, {"Delay", 0.0}, {"Speed", 1.0}, {"Arrow", 1}};
}

// A sound grid wave: its only path name is empty, and Time is above 0. The explicit json::array
// and json::object calls matter, because nlohmann reads a brace list made up of string-first pairs
// as an object and would otherwise guess the shape.
json Wave() {
    return {{"TextWave", "w"},  {"Width", 7},         {"row", 1},          {"column", 7},       {"idThienThach", -1},
            {"posSafe", json::array()},  {"posUnSafe", json::array()}, {"TypeSort", 3},     {"Distance", 0.8},
            {"Bonus", {1, 1, 0}}, {"Time", 1.0},       {"Speed", 1.0},      {"namePath", json::array({""})},  {"posStart", {0, 0}},
            {"rotation", false}, {"Count", 3},         {"Loop", false},     {"isFreeStyle", false},
            {"Grid", json::array({json::object({{"listEnemy", json::array({Entity(), Entity()})}})})}};
}

// Sets all four pressure fields, since a block that leaves one out is a fault.
json Pressure() { return {{"shooters", 2}, {"fireEvery", {0.5, 2.0}}, {"diveEvery", {1, 3}}, {"dives", true}}; }

json Level() { return {{"lsInfo", json::array({Wave(), Wave()})}, {"haveBoss", false}, {"typeBoss", 0}}; }

// Replaces the template tables with fixed answers: enemies 0 to 2, meteor 0, boss 0 and two path
// names. Check can then run without any prefabs or path files.
MapLimits Limits() {
    MapLimits l;
    l.hasEnemy = [](int t) { return t >= 0 && t < 3; };
    l.hasMeteor = [](int t) { return t == 0; };
    l.hasBoss = [](int t) { return t == 0; };
    l.hasPath = [](std::string_view n) { return n == "loop" || n == "swoop"; };
    return l;
}

// Check runs only if Parse produced a map. Faults from both steps end up in the same list.
AssetFaults Faults(const json& j) {
    AssetFaults faults;
    if (auto map = MapLoader::Parse(j, "Maps/Map9.json", faults)) MapLoader::Check(*map, "Maps/Map9.json", Limits(), faults);
    return faults;
}

}  // namespace

TEST(MapLoader, AssetNameHasNoLeadingZerosOrExtension) {
    EXPECT_EQ(MapLoader::AssetName(3), "Maps/Map3");
    EXPECT_EQ(MapLoader::AssetName(12), "Maps/Map12");
    EXPECT_EQ(MapLoader::FileName(7), "Maps/Map7.json");
}

TEST(MapLoader, ASoundLevelReadsEveryField) {
    json j = Level();
    j["lsInfo"][1]["posSafe"] = json::array({json::array({1.0, 2.0, 0.0})});
    // A non-empty first name makes this a path wave, which needs two entries. The spaces test
    // trimming: Limits() knows "loop" but not "  loop ".
    j["lsInfo"][1]["namePath"] = {"  loop ", ""};
    j["lsInfo"][1]["Grid"].push_back(json::object({{"listEnemy", json::array({Entity(2)})}}));
    // The second group brings the wave to three entities; Count stays one above their number, as
    // in Wave().
    j["lsInfo"][1]["Count"] = 4;
    AssetFaults faults;
    auto map = MapLoader::Parse(j, "Maps/Map9.json", faults);
    ASSERT_TRUE(map);
    MapLoader::Check(*map, "Maps/Map9.json", Limits(), faults);
    // The streamed text is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(faults.empty()) << faults.front().ToString();
    ASSERT_EQ(map->lsInfo.size(), 2u);
    const auto& w = map->lsInfo[1];
    EXPECT_TRUE(w.isPathWave());
    ASSERT_EQ(w.posSafe.size(), 1u);
    EXPECT_FLOAT_EQ(w.posSafe[0].y, 2.f);
    // groups read as one sequence, in order
    auto all = w.Entities();
    ASSERT_EQ(all.size(), 3u);
    // Index 2 is the entity of the second group, which follows the two of the first.
    EXPECT_EQ(static_cast<int>(all[2].Type), 2);
}

TEST(MapLoader, PressureIsReadWhereGivenAndTodaysWhereNot) {
    AssetFaults faults;
    // Level() has no pressure block, and leaving it out is no fault: the defaults checked below
    // apply.
    auto plain = MapLoader::Parse(Level(), "Maps/Map9.json", faults);
    json j = Level();
    j["pressure"] = Pressure();
    auto pressed = MapLoader::Parse(j, "Maps/Map9.json", faults);
    ASSERT_TRUE(plain && pressed) << faults.size();
    MapLoader::Check(*pressed, "Maps/Map9.json", Limits(), faults);
    EXPECT_TRUE(faults.empty()) << faults.front().ToString();
    const game::Pressure& d = plain->pressure;
    EXPECT_EQ(d.shooters, 1);
    EXPECT_EQ(std::tie(d.fireLo, d.fireHi, d.diveLo, d.diveHi), std::make_tuple(0.f, 3.f, 1.f, 4.f));
    // dives is optional, so "not given" stays distinct from an explicit false.
    EXPECT_FALSE(d.dives.has_value());
    const game::Pressure& p = pressed->pressure;
    EXPECT_EQ(p.shooters, 2);
    // The values written as whole numbers, 1 and 3, are read as floats just like 0.5.
    EXPECT_EQ(std::tie(p.fireLo, p.fireHi, p.diveLo, p.diveHi), std::make_tuple(0.5f, 2.f, 1.f, 3.f));
    EXPECT_EQ(p.dives, std::optional<bool>(true));
}

TEST(MapLoader, EachBrokenFieldIsNamedWithFileAndWave) {
    struct Case {
        const char* name;
        std::function<void(json&)> breakIt;
        // Waves count from 1 in a fault, while 0 marks a fault of the level as a whole, such as a
        // bad typeBoss.
        int wave;
        std::string field;
        // Only a part of the message has to match, so the rest of the wording may change.
        std::string says;
    };
    const std::vector<Case> cases = {
        {"short Bonus", [](json& j) { j["lsInfo"][1]["Bonus"] = json::array({1}); }, 2, "Bonus", "at least two entries"},
        {"carrier without a TypeBullet", [](json& j) { j["lsInfo"][0]["Bonus"] = {1, 2}; }, 1, "Bonus",
         "no TypeBullet follows"},
        {"Bonus range upside down", [](json& j) { j["lsInfo"][0]["Bonus"] = {3, 1, 0}; }, 1, "Bonus", "minimum"},
        {"Bonus value not a TypeBullet", [](json& j) { j["lsInfo"][0]["Bonus"] = {1, 1, 9}; }, 1, "Bonus[2]",
         "TypeBullet"},
        {"no namePath entry", [](json& j) { j["lsInfo"][0]["namePath"] = json::array(); }, 1, "namePath",
         "at least one entry"},
        {"path wave with one name", [](json& j) { j["lsInfo"][0]["namePath"] = json::array({"loop"}); }, 1, "namePath",
         "two entries"},
        {"unknown path", [](json& j) { j["lsInfo"][1]["namePath"] = {"loop", "nowhere"}; }, 2, "namePath[1]",
         "nowhere"},
        {"blank path name", [](json& j) { j["lsInfo"][1]["namePath"] = {"  ", ""}; }, 2, "namePath[0]", "blank"},
        {"enemy template index", [](json& j) { j["lsInfo"][0]["Grid"][0]["listEnemy"][1]["Type"] = 5; }, 1,
         "Grid[0].listEnemy[1].Type", "no enemy template at index 5"},
        {"meteor template index",
         [](json& j) {
             // An idThienThach of 1 turns the entities into meteors, so Type is looked up among
             // the meteor templates. Type 1 would pass as an enemy, but Limits() has meteor 0
             // only.
             j["lsInfo"][1]["idThienThach"] = 1;
             j["lsInfo"][1]["Grid"][0]["listEnemy"][0]["Type"] = 1;
         },
         2, "Grid[0].listEnemy[0].Type", "no meteor template at index 1"},
        {"boss template index",
         [](json& j) {
             j["haveBoss"] = true;
             j["typeBoss"] = 4;
         },
         0, "typeBoss", "no boss template"},
        {"Health as text", [](json& j) { j["lsInfo"][0]["Grid"][0]["listEnemy"][0]["Health"] = "lots"; }, 1,
         "Grid[0].listEnemy[0].Health", "whole number"},
        {"Delay missing", [](json& j) { j["lsInfo"][1]["Grid"][0]["listEnemy"][1].erase("Delay"); }, 2,
         "Grid[0].listEnemy[1].Delay", "missing"},
        {"Loop not a bool", [](json& j) { j["lsInfo"][0]["Loop"] = 1; }, 1, "Loop", "true or false"},
        {"Width a real number", [](json& j) { j["lsInfo"][0]["Width"] = 7.5; }, 1, "Width", "whole number"},
        {"posStart too short", [](json& j) { j["lsInfo"][0]["posStart"] = json::array({1}); }, 1, "posStart", "[x, y]"},
        {"posSafe point", [](json& j) { j["lsInfo"][1]["posSafe"] = json::array({json::array({1, 2})}); }, 2, "posSafe[0]", "[x, y, z]"},
        {"TextWave a number", [](json& j) { j["lsInfo"][0]["TextWave"] = 3; }, 1, "TextWave", "string"},
        {"Grid not a list", [](json& j) { j["lsInfo"][0]["Grid"] = 3; }, 1, "Grid", "list"},
        {"group without listEnemy", [](json& j) { j["lsInfo"][0]["Grid"] = json::array({json::object()}); }, 1,
         "Grid[0].listEnemy", "missing"},
        {"grid Time zero", [](json& j) { j["lsInfo"][0]["Time"] = 0; }, 1, "Time", "greater than 0"},
        {"shape 0 side", [](json& j) {
             // The side matters for shape 0, where Arrow must be 1 or -1. Entity() sets 1, so the
             // test has to put in the 0.
             j["lsInfo"][0]["TypeSort"] = 0;
             j["lsInfo"][0]["Grid"][0]["listEnemy"][0]["Arrow"] = 0;
         },
         1, "Grid[0].listEnemy[0].Arrow", "1 or -1"},
        {"haveBoss a string", [](json& j) { j["haveBoss"] = "yes"; }, 0, "haveBoss", "true or false"},
        {"lsInfo missing", [](json& j) { j.erase("lsInfo"); }, 0, "lsInfo", "missing"},
        {"empty level", [](json& j) { j["lsInfo"] = json::array(); }, 0, "lsInfo", "at least one wave"},
        {"pressure not an object", [](json& j) { j["pressure"] = 3; }, 0, "pressure", "expected an object"},
        {"pressure field misspelt", [](json& j) { j["pressure"] = Pressure(); j["pressure"]["shooter"] = 2; }, 0,
         "pressure.shooter", "unknown field"},
        {"pressure field missing", [](json& j) { j["pressure"] = Pressure(); j["pressure"].erase("dives"); }, 0,
         "pressure.dives", "missing"},
        {"no shooters", [](json& j) { j["pressure"] = Pressure(); j["pressure"]["shooters"] = 0; }, 0,
         "pressure.shooters", "1 to 8"},
        {"fire range upside down", [](json& j) { j["pressure"] = Pressure(); j["pressure"]["fireEvery"] = {3, 1}; }, 0,
         "pressure.fireEvery", "lo <= hi"},
        {"fire every frame", [](json& j) { j["pressure"] = Pressure(); j["pressure"]["fireEvery"] = {0, 0}; }, 0,
         "pressure.fireEvery", "0.2"},
        {"dive range of one number", [](json& j) { j["pressure"] = Pressure(); j["pressure"]["diveEvery"] = {2}; }, 0,
         "pressure.diveEvery", "[lo, hi]"},
    };
    for (const auto& c : cases) {
        // Every case breaks a fresh copy, so no fault carries over to the next.
        json j = Level();
        c.breakIt(j);
        AssetFaults faults = Faults(j);
        ASSERT_FALSE(faults.empty()) << c.name;
        // One broken field may cause further faults, so the expected one can be anywhere in the
        // list. The file name, however, must be right in all of them.
        bool found = false;
        for (const auto& f : faults) {
            EXPECT_EQ(f.file, "Maps/Map9.json") << c.name;
            if (f.wave == c.wave && f.field == c.field && f.message.find(c.says) != std::string::npos) found = true;
        }
        EXPECT_TRUE(found) << c.name << ": got " << faults.front().ToString();
    }
}

TEST(MapLoader, BossWaveNeedsItsBonusButSpawnsNothing) {
    json j = Level();
    j["haveBoss"] = true;
    // With haveBoss set, the last wave belongs to the boss, so an empty Grid and an empty namePath
    // are accepted there. Bonus is still required, as the next change shows.
    j["lsInfo"][1]["Grid"] = json::array();
    j["lsInfo"][1]["namePath"] = json::array();
    EXPECT_TRUE(Faults(j).empty());
    j["lsInfo"][1]["Bonus"] = json::array();
    auto faults = Faults(j);
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_EQ(faults[0].ToString(),
              "Maps/Map9.json: wave 2: Bonus: needs at least two entries (minimum and maximum number of carriers), found 0");
    // a boss level may have no waves at all
    json empty = {{"lsInfo", json::array()}, {"haveBoss", true}, {"typeBoss", 0}};
    EXPECT_TRUE(Faults(empty).empty());
}

TEST(MapLoader, MissingAndMalformedFilesAreFaultsNotCrashes) {
    const auto dir = std::filesystem::temp_directory_path() / "vexar_levels_fixture";
    // Clears what an interrupted earlier run may have left, since a stray level file would change
    // the list below.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "Maps");
    // Each stream is a temporary that closes at the end of its statement, so the file is complete
    // before it is loaded. Map1 is broken JSON, Map2 is valid JSON but not an object, and Map04
    // has a leading zero in its name.
    std::ofstream(dir / "Maps" / "Map1.json") << "{ \"lsInfo\": [ }";
    std::ofstream(dir / "Maps" / "Map2.json") << "[1, 2]";
    std::ofstream(dir / "Maps" / "Map04.json") << "{}";
    // The root is global, so it is saved here for the tests that run later.
    const auto saved = engine::Resources::root();
    engine::Resources::SetRoot(dir);
    AssetFaults faults;
    EXPECT_FALSE(MapLoader::Load(1, faults, Limits()));
    EXPECT_FALSE(MapLoader::Load(2, faults, Limits()));
    EXPECT_FALSE(MapLoader::Load(7, faults, Limits()));
    EXPECT_FALSE(MapLoader::Load(0, faults, Limits()));
    // Each failed load adds exactly one fault: bad syntax, wrong top-level type, no such file, and
    // level number 0.
    ASSERT_EQ(faults.size(), 4u);
    EXPECT_EQ(faults[0].file, "Maps/Map1.json");
    // For broken syntax the message must say where in the file the parser stopped.
    EXPECT_NE(faults[0].message.find("line"), std::string::npos) << faults[0].message;
    EXPECT_EQ(faults[1].file, "Maps/Map2.json");
    EXPECT_EQ(faults[2].file, "Maps/Map7.json");
    AssetFaults names;
    // Listing goes by file name alone, so the broken Map1 and Map2 still count as levels. Map04 is
    // left out and reported instead.
    EXPECT_EQ(MapLoader::ListLevels(&names), (std::vector<int>{1, 2}));
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(names[0].file, "Maps/Map04.json");
    // the whole check reports the gap before Map2 is not there, but Map1 and Map2 are broken
    AssetFaults all = game::CheckAllAssets();
    EXPECT_GE(all.size(), 3u);
    engine::Resources::SetRoot(saved);
    std::filesystem::remove_all(dir);
}

TEST(WaypointPathAsset, BrokenPathFilesNameTheirField) {
    struct Case {
        json j;
        // An empty field name stands for the document as a whole, as when the top level is an
        // array instead of an object.
        std::string field;
    } cases[] = {
        {json::array(), ""},
        {{{"points", 3}}, "points"},
        {{{"points", json::array({json::array({0, 0}), json::array({1})})}}, "points[1]"},
        {{{"points", json::array({json::array({0, 0})})}}, "points"},
        {{{"points", {{0, 0}, {1, 1}}}, {"closed", true}}, "points"},
        {{{"points", {{1, 1}, {1, 1}}}}, "points"},
        {{{"points", {{0, 0}, {1, 1}}}, {"closed", "no"}}, "closed"},
    };
    for (const auto& c : cases) {
        AssetFaults faults;
        auto p = game::WaypointPath::FromJson(c.j, "p", "Paths/p.json", faults);
        ASSERT_FALSE(faults.empty()) << c.j.dump();
        // Only the first fault is compared, so the order in which FromJson checks its fields
        // matters here.
        EXPECT_EQ(faults[0].field, c.field) << c.j.dump();
        EXPECT_EQ(faults[0].file, "Paths/p.json");
    }
}

TEST(ShippedAssets, EveryLevelAndPathValidates) {
    const auto saved = engine::Resources::root();
    // The macro must expand to a string literal, because it is joined to "/assets" at compile
    // time.
    engine::Resources::SetRoot(VEXAR_SOURCE_DIR "/assets");
    AssetFaults faults = game::CheckAllAssets();
    // ADD_FAILURE does not stop the test, so one run lists every fault in the assets.
    for (const auto& f : faults) ADD_FAILURE() << f.ToString();
    auto levels = MapLoader::ListLevels();
    // Stops the test before the loop below could index past the end of a shorter list.
    ASSERT_GE(levels.size(), 10u);
    // The list is in ascending order, so level i sits at index i - 1. This proves that levels 1 to
    // 10 exist without a gap.
    for (int i = 1; i <= 10; ++i) EXPECT_EQ(levels[static_cast<size_t>(i - 1)], i);
    engine::Resources::SetRoot(saved);
}
