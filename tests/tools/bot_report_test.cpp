#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include "bot_report.h"
#include "bot_stall.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

// Feeds `seconds` of frames; the score and the boss's health come from the time played so far.
template <class Score, class Boss>
bool Play(bot::StallWatch& w, double seconds, Score score, Boss boss) {
    bool stalled = false;
    for (double t = 0; t < seconds && !stalled; t += kFrame) stalled = w.Frame(score(t), boss(t), kFrame);
    return stalled;
}

TEST(StallWatch, OnlyARunThatStopsMovingOnStalls) {
    struct Case {
        const char* what;
        int (*score)(double);
        float (*boss)(double);
        bool stalls;
    };
    const Case cases[] = {
        {"score never changes", [](double) { return 40; }, [](double) { return 0.f; }, true},
        {"a point every 59 s", [](double t) { return static_cast<int>(t / 59.0); }, [](double) { return 0.f; }, false},
        {"a point every 61 s", [](double t) { return static_cast<int>(t / 61.0); }, [](double) { return 0.f; }, true},
        {"a boss losing health", [](double) { return 40; }, [](double t) { return 1500.f - static_cast<float>(t); },
         false},
        {"a boss at full health", [](double) { return 40; }, [](double) { return 1500.f; }, true},
    };
    for (const Case& c : cases) {
        bot::StallWatch w;
        EXPECT_EQ(Play(w, 200.0, c.score, c.boss), c.stalls) << c.what;
    }
}

TEST(StallWatch, KeepsTheLongestQuietStretch) {
    bot::StallWatch w;
    Play(w, 30.0, [](double) { return 1; }, [](double) { return 0.f; });
    Play(w, 10.0, [](double) { return 2; }, [](double) { return 0.f; });
    EXPECT_NEAR(w.longest(), 30.0, 0.1);
}

std::string Slurp(const std::filesystem::path& p) {
    std::ifstream f(p);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

TEST(BotReport, AStalledRunIsShownAsStalledNotAsALoss) {
    const auto dir = std::filesystem::temp_directory_path() / ("vexar-bot-report-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    {
        std::ofstream f(dir / "runs.jsonl");
        f << R"({"level":1,"seed":1,"won":true,"continues":0,"seconds":70,"score":400,"coins":200})" "\n"
          << R"({"level":1,"seed":2,"won":true,"continues":0,"seconds":72,"score":420,"coins":210})" "\n"
          << R"({"level":1,"seed":3,"won":false,"stalled":true,"continues":0,"seconds":90,"score":3,"coins":0})" "\n";
    }
    const int rc = bot::WriteReport((dir / "runs.jsonl").string(), "", (dir / "balance.md").string(), "");
    const std::string md = Slurp(dir / "balance.md");
    std::filesystem::remove_all(dir);

    EXPECT_EQ(rc, 1);  // a stall is a missed goal
    // Two decided runs, both won without a continue; the stalled one in its own column.
    EXPECT_NE(md.find("| 1 | 2/2 | 2/2 | 1 | 0.00 |"), std::string::npos) << md;
    EXPECT_NE(md.find("every level with 3 seeds"), std::string::npos) << md;
    EXPECT_NE(md.find("Stalled runs: 1 of 3."), std::string::npos) << md;
    EXPECT_NE(md.find("- missed: level 1: 1 run stalled"), std::string::npos) << md;
}

}  // namespace

// Both pilots side by side, the chapter table from the human pilot, and the economy from the
// coins the campaign held: a ship counts from the level after which it was bought.
TEST(BotReport, ChaptersAndShipsComeFromTheHumanPilotAndTheHeldCoins) {
    const auto dir = std::filesystem::temp_directory_path() / ("vexar-bot-chapters-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    {
        std::ofstream f(dir / "runs.jsonl");
        for (int level : {1, 2, 6}) {
            for (int seed = 1; seed <= 4; ++seed) {
                // The human pilot needs a continue on every fourth run; the super pilot never does.
                const int k = seed == 4 ? 1 : 0;
                f << R"({"pilot":"human","level":)" << level << R"(,"seed":)" << seed << R"(,"won":true,"continues":)" << k
                  << R"(,"deaths":)" << k << R"(,"seconds":70,"coins":200})" "\n"
                  << R"({"pilot":"super","level":)" << level << R"(,"seed":)" << seed
                  << R"(,"won":true,"continues":0,"seconds":60,"coins":200})" "\n";
            }
        }
        std::ofstream c(dir / "campaign.json");
        c << R"({"pilot":"human","prices":{"ship1":2600,"ship2":5000},"levels":[
              {"level":1,"held":300,"bought":[],"tried":{"seconds":60,"coins":300},"elements":["kind 0"]},
              {"level":2,"held":2900,"bought":["ship1"],"tried":{"seconds":120,"coins":400},"elements":["kind 0","dives"]},
              {"level":6,"held":500,"bought":["power4"],"tried":{"seconds":60,"coins":600},"elements":["barrier"]}]})";
    }
    bot::WriteReport((dir / "runs.jsonl").string(), (dir / "campaign.json").string(), (dir / "balance.md").string(), "");
    const std::string md = Slurp(dir / "balance.md");
    std::filesystem::remove_all(dir);

    // Level rows: the human pilot's 3 of 4 clean wins, the super pilot's 4 of 4 beside them.
    EXPECT_NE(md.find("| 1 | 3/4 | 4/4 | 0 | 0.25 | 0.25 |"), std::string::npos) << md;
    EXPECT_NE(md.find("| 4/4 | 4/4 |\n"), std::string::npos) << md;
    // Chapter 1 (levels 1-2): 75 % clean, 3 minutes of campaign play paying 700, 233 a minute; the
    // new elements with the level that brought them.
    EXPECT_NE(md.find("| 1 | 1–2 | 75 % | 100 % | 0.25 | 3.0 | 700 | 233 | 100 % | kind 0 (1), dives (2) |"),
              std::string::npos) << md;
    EXPECT_NE(md.find("| 2 | 6–6 | 75 % | 100 % | 0.25 | 1.0 | 600 | 600 | 100 % | barrier (6) |"), std::string::npos) << md;
    EXPECT_NE(md.find("- Second ship (2600) bought after level 2."), std::string::npos) << md;
    EXPECT_NE(md.find("- missed: third ship bought never, not by level 35"), std::string::npos) << md;
    EXPECT_EQ(md.find("level 1 pays the most per minute"), std::string::npos) << md;
}

// A boss level's waves are timed per run: with fights of very different lengths the median of the
// totals less the median of the fights would count another run's waves.
TEST(BotReport, ABossLevelsWavesAreTimedRunByRun) {
    const auto dir = std::filesystem::temp_directory_path() / ("vexar-bot-waves-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    {
        std::ofstream f(dir / "runs.jsonl");
        // {waves, fight}: totals 140, 210, 260 (median 210), fights median 45; waves median 120.
        const int runs[][2] = {{120, 20}, {165, 45}, {110, 150}};
        int seed = 0;
        for (const auto& r : runs)
            f << R"({"level":5,"seed":)" << ++seed << R"(,"won":true,"continues":0,"seconds":)" << r[0] + r[1]
              << R"(,"bossSeconds":)" << r[1] << R"(,"score":400,"coins":200})" "\n";
    }
    bot::WriteReport((dir / "runs.jsonl").string(), "", (dir / "balance.md").string(), "");
    const std::string md = Slurp(dir / "balance.md");
    std::filesystem::remove_all(dir);

    EXPECT_EQ(md.find("level 5 waves last"), std::string::npos) << md;
    EXPECT_EQ(md.find("level 5 boss fight lasts"), std::string::npos) << md;
}
