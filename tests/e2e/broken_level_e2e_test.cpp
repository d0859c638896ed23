/*
 * Damages a copy of the game's assets and checks that the program reports the damage. The first
 * test breaks one level and looks at both the validator's message and what a player sees on
 * starting that level; the second breaks a data table and the tips file and uses the validator
 * alone. Working on a copy keeps the source tree's assets unchanged.
 */
#include <gtest/gtest.h>

#include "E2eSupport.h"

using nlohmann::json;

// A level file with a bad field: the validator names file, wave and field; in play the player is
// told and taken back to the level map, and nothing crashes.
TEST(BrokenLevel, ValidatorNamesTheFaultAndPlayReturnsToTheMap) {
    auto dir = e2e::TempDir("broken");
    auto assets = dir / "assets";
    std::filesystem::copy(std::string(VEXAR_SOURCE_DIR) + "/assets", assets, std::filesystem::copy_options::recursive);
    {
        std::ifstream in(assets / "Maps/Map7.json");
        json map = json::parse(in);
        // Index 1 is the second wave, which the validator counts from one and reports as wave 2.
        map["lsInfo"][1]["TypeSort"] = "diagonal";
        // The temporary stream closes at the end of the statement, so the file is complete before
        // the program reads it.
        std::ofstream(assets / "Maps/Map7.json") << map.dump();
    }
    e2e::Result v = e2e::RunErr("--validate-assets --assets " + assets.string());
    EXPECT_EQ(v.status, 1);
    EXPECT_NE(v.out.find("Maps/Map7.json: wave 2: TypeSort"), std::string::npos) << v.out;

    // Run always passes the source tree's assets, so the command is built here with the damaged
    // copy.
    std::string cmd = "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy " + std::string(VEXAR_BINARY) +
                      " --headless --automation --play-level 7 --assets " + assets.string() + " --data-dir " +
                      (dir / "data").string() + " 2>/dev/null";
    std::ofstream(dir / "script.jsonl") << R"({"op":"step","frames":200})" << "\n"
                                        << R"({"op":"state"})" << "\n"
                                        << R"({"op":"ui"})" << "\n";
    FILE* p = ::popen((cmd + " < " + (dir / "script.jsonl").string()).c_str(), "r");
    ASSERT_TRUE(p);
    std::string out;
    std::array<char, 65536> buf{};
    while (std::fgets(buf.data(), static_cast<int>(buf.size()), p)) out += buf.data();
    // Zero means a normal exit with code 0; a crash or an error code would give another value.
    EXPECT_EQ(::pclose(p), 0);
    std::istringstream lines(out);
    std::vector<json> answers;
    for (std::string l; std::getline(lines, l);) answers.push_back(json::parse(l));
    ASSERT_EQ(answers.size(), 3u) << out;
    EXPECT_EQ(answers[1]["screen"], "SELECTLEVEL");
    bool told = false;
    // rfind from position 0 tests for a prefix only, leaving the reason after the colon free.
    for (auto& e : answers[2]["elements"])
        if (e["text"].get<std::string>().rfind("Level 7 could not be loaded: ", 0) == 0) told = true;
    EXPECT_TRUE(told);
}

TEST(BrokenLevel, ValidatorChecksTheTablesAndTipsToo) {
    auto dir = e2e::TempDir("tables");
    auto assets = dir / "assets";
    std::filesystem::copy(std::string(VEXAR_SOURCE_DIR) + "/assets", assets, std::filesystem::copy_options::recursive);
    std::ofstream(assets / "Data/GameConfig.json") << R"({"dataGame":{"Rocket":"two"}})";
    // Only blank lines and spaces, which has to count as having no tips.
    std::ofstream(assets / "Tut.txt") << "\n  \n";
    e2e::Result v = e2e::RunErr("--validate-assets --assets " + assets.string());
    EXPECT_EQ(v.status, 1);
    EXPECT_NE(v.out.find("Data/GameConfig.json: "), std::string::npos) << v.out;
    EXPECT_NE(v.out.find("Rocket"), std::string::npos) << v.out;
    EXPECT_NE(v.out.find("Tut.txt: no tips"), std::string::npos) << v.out;
    // The levels were copied unchanged, so a Maps/ message would be a false alarm.
    EXPECT_EQ(v.out.find("Maps/"), std::string::npos) << "the levels themselves are fine: " << v.out;
}
