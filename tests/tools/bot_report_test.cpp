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
