#include <gtest/gtest.h>

#include "E2eSupport.h"

using nlohmann::json;

// Level 1 played headless with the laser (the `weapon` op), the finger held on the ship, and coin
// continues whenever the ship is lost: every wave is announced and cleared and the level is won.
TEST(LevelWaves, LevelOneIsAnnouncedClearedAndWon) {
    auto dir = e2e::TempDirTutorialDone("waves");
    std::vector<std::string> script = {
        R"({"op":"set_pref","key":"coin","int":100000})",
        R"({"op":"restart"})",
        R"({"op":"step","frames":130})",
        R"({"op":"state"})",
        R"({"op":"ui"})",
        R"({"op":"step","frames":80})",
        R"({"op":"pointer","phase":"down","x":360,"y":1040})",
        R"({"op":"weapon","type":"BulletLaser"})",
    };
    // Sweep the ship from side to side under the formation (the finger's offset is kept, so the
    // ship follows the finger's moves wherever it pressed), and buy a continue when it is lost.
    auto pointer = [](const char* phase, int x) {
        return std::string(R"({"op":"pointer","phase":")") + phase + R"(","x":)" + std::to_string(x) + R"(,"y":1200})";
    };
    auto fingerX = [](int i) {
        int k = i % 24;
        return 60 + 50 * (k < 12 ? k : 24 - k);
    };
    script.push_back(pointer("down", 360));
    const size_t first = script.size();
    std::vector<size_t> states;
    for (int i = 0; i < 1500; ++i) {  // level 1 lasts about a minute of play
        script.push_back(pointer("move", fingerX(i)));
        script.push_back(R"({"op":"step","frames":10})");
        states.push_back(script.size());
        script.push_back(R"({"op":"state"})");
        if (i % 12 == 11) {
            script.push_back(pointer("up", fingerX(i)));
            script.push_back(R"({"op":"click","name":"btnBuyCoin"})");
            script.push_back(R"({"op":"step","frames":20})");
            script.push_back(pointer("down", fingerX(i)));
        }
    }
    e2e::Result r = e2e::Run("--automation --seed 11 --play-level 1 --data-dir " + dir.string(), script);
    ASSERT_EQ(r.answers.size(), script.size()) << r.out;
    EXPECT_EQ(r.answers[3]["gameState"], "PLAY");
    EXPECT_EQ(r.answers[3]["wave"], 1);
    const int countWave = r.answers[3]["countWave"].get<int>();
    EXPECT_GE(countWave, 2);
    bool announced = false;
    for (auto& e : r.answers[4]["elements"])
        if (e["text"].get<std::string>() == "WAVE 1/" + std::to_string(countWave) + ":") announced = true;
    EXPECT_TRUE(announced) << r.answers[4];
    int maxWave = 0, maxEnemies = 0;
    bool won = false;
    int lastScore = 0;
    (void)first;
    for (size_t i : states) {
        const json& s = r.answers[i];
        maxWave = std::max(maxWave, s["wave"].get<int>());
        maxEnemies = std::max(maxEnemies, s["enemies"].get<int>());
        lastScore = s["score"].get<int>();
        if (s["gameState"] == "NEXTLEVEL" || s["panel"] == "victory") won = true;
        if (won) break;
    }
    EXPECT_GT(maxEnemies, 0);
    EXPECT_EQ(maxWave, countWave);
    EXPECT_GT(lastScore, 0);
    EXPECT_TRUE(won);
}
