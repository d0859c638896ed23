/*
 * Plays level 1 through automation scripts and checks steering, the slow motion of a lifted
 * finger, pausing, the continue bought with coins and the arming of weapons. A test builds a list
 * of script lines, hands it to e2e::Run with a data directory of its own and reads the answers by
 * index, one answer per line. Adding or removing a script line therefore shifts the indexes used
 * in the checks after the run.
 */
#include <gtest/gtest.h>

#include "E2eSupport.h"

using nlohmann::json;
using namespace e2e::lines;

namespace {
// Interactable state of the first visible element named `name` in a `ui` answer.
std::optional<bool> Interactable(const json& ui, const std::string& name) {
    // A button that is absent gives nullopt, which equals neither true nor false, so comparing
    // with a filled optional fails instead of taking a missing button for a disabled one.
    for (auto& e : ui["elements"])
        if (e["name"] == name) return e["interactable"].get<bool>();
    return std::nullopt;
}
}  // namespace

TEST(LevelPlay, SteeringSlowMotionAndPause) {
    auto dir = e2e::TempDirTutorialDone("steer");
    // The trailing numbers are answer indexes. At 100 px per unit the drag from (400, 400) to (50,
    // 850) is -3.5 and -4.5 units, which takes the ship from the clamped corner (3.5, 5.5) to (0,
    // 1). On a 720x1280 screen that is pixel (360, 640 - 100) = (360, 540), where the later
    // presses have to land to be on the ship.
    e2e::Result r = e2e::Run("--automation --seed 3 --play-level 1 --data-dir " + dir.string(),
                             {
                                 Step(200), kState,                                   // 0,1 loaded
                                 Pointer("down", 100, 1150), kState,                  // 2,3 anywhere
                                 Pointer("move", 150, 1050), Step(2), kState,         // 4,5,6
                                 Pointer("move", 2000, -900), Step(2), kState,        // 7,8,9 clamped
                                 Pointer("up", 2000, -900), Step(2),                  // 10,11
                                 Pointer("down", 400, 400), Pointer("move", 50, 850),  // 12,13 back to (0,1)
                                 Pointer("up", 50, 850), Step(2), kState,             // 14,15,16
                                 Pointer("down", 360, 540), Step(2), kState,          // 17,18,19 on the ship
                                 Pointer("up", 360, 540), Step(2), kState,            // 20,21,22
                                 Pointer("down", 360, 540), Step(2), kState,          // 23,24,25
                                 Pointer("up", 360, 540), Step(2),                    // 26,27
                                 R"({"op":"click","name":"btnPause"})", Step(20), kState,    // 28,29,30
                                 R"({"op":"click","name":"btnResume"})", Step(20), kState,   // 31,32,33
                             });
    ASSERT_EQ(r.answers.size(), 34u) << r.out;
    json loaded = r.answers[1];
    EXPECT_EQ(loaded["screen"], "GAMEPLAY");
    EXPECT_EQ(loaded["gameState"], "PLAY");
    EXPECT_EQ(loaded["level"], 1);
    json before = r.answers[3]["ship"];
    json moved = r.answers[6]["ship"];
    ASSERT_TRUE(before.is_object() && moved.is_object()) << r.answers[3] << r.answers[6];
    // The finger's offset is kept: 50 px right and 100 px up move the ship 0.5 and 1 unit.
    EXPECT_NEAR(moved["x"].get<double>() - before["x"].get<double>(), 0.5, 0.02);
    EXPECT_NEAR(moved["y"].get<double>() - before["y"].get<double>(), 1.0, 0.02);
    // The drag back starts from this corner, so other limits than 3.5 and 5.5 would also break the
    // check of answer 16.
    json clamped = r.answers[9]["ship"];
    EXPECT_NEAR(clamped["x"].get<double>(), 3.5, 1e-3);
    EXPECT_NEAR(clamped["y"].get<double>(), 5.5, 1e-3);
    json back = r.answers[16]["ship"];
    EXPECT_NEAR(back["x"].get<double>(), 0.0, 0.02);
    EXPECT_NEAR(back["y"].get<double>(), 1.0, 0.02);
    EXPECT_EQ(r.answers[19]["timeScale"], 1.0);                      // finger on the ship
    EXPECT_NEAR(r.answers[22]["timeScale"].get<double>(), 0.4, 1e-6);  // lifted
    EXPECT_EQ(r.answers[25]["timeScale"], 1.0);                      // pressed again
    EXPECT_TRUE(r.answers[28]["ok"]) << r.answers[28];
    EXPECT_EQ(r.answers[30]["panel"], "pause");
    EXPECT_EQ(r.answers[30]["timeScale"], 0.0);
    EXPECT_TRUE(r.answers[31]["ok"]) << r.answers[31];
    EXPECT_EQ(r.answers[33]["panel"], "none");
    // The finger has been up since answer 26, so this asks only that time runs again, not that it
    // runs at full speed.
    EXPECT_GT(r.answers[33]["timeScale"].get<double>(), 0.0);
}

// A fatal hit leads 1 s later to the continue offer; 500 coins buy the continue, 499 do not.
TEST(LevelPlay, ContinueOfferWithCoins) {
    for (int coins : {500, 499}) {
        auto dir = e2e::TempDirTutorialDone("saveme" + std::to_string(coins));
        // Count frames from the hit to the offer.
        std::vector<std::string> script = {
            R"({"op":"set_pref","key":"coin","int":)" + std::to_string(coins) + "}",
            R"({"op":"restart"})",
            Step(200),
            Pointer("down", 360, 1100),
            Step(200),
            R"({"op":"hit_ship"})",
            Pointer("up", 360, 1100),
        };
        // The hit and the lift run no frame of their own, so counting starts at the hit. One state
        // per frame finds the exact frame of the offer.
        for (int i = 0; i < 90; ++i) {
            script.push_back(Step(1));
            script.push_back(kState);
        }
        script.push_back(R"({"op":"ui"})");
        script.push_back(R"({"op":"click","name":"btnBuyCoin"})");
        script.push_back(Step(30));
        script.push_back(kState);
        script.push_back(R"({"op":"click","name":"btnClose"})");
        script.push_back(Step(30));
        script.push_back(kState);
        e2e::Result r = e2e::Run("--automation --seed 5 --play-level 1 --data-dir " + dir.string(), script);
        ASSERT_EQ(r.answers.size(), script.size()) << r.out;
        ASSERT_TRUE(r.answers[5]["shipDead"].get<bool>()) << r.answers[5];
        // Stays -1 when no offer shows within the 90 frames, and the lower bound below then fails.
        int offerFrame = -1;
        int score = -1;
        for (int i = 0; i < 90; ++i) {
            const json& s = r.answers[static_cast<size_t>(8 + 2 * i)];
            if (s["panel"] == "saveme") {
                // Pass 0 looks after one frame, hence the + 1: an offer first seen at i = 59 came
                // at frame 60, one second after the hit.
                offerFrame = i + 1;
                score = s["score"].get<int>();
                break;
            }
        }
        EXPECT_GE(offerFrame, 55) << coins;
        EXPECT_LE(offerFrame, 66) << coins;
        // 7 + 180 = 187 is the `ui` line. The buy click is 188 and the state after it 190, or ui +
        // 3; the close click is 191 and its state 193, or ui + 6.
        const size_t ui = 7 + 2 * 90;
        EXPECT_EQ(Interactable(r.answers[ui], "btnBuyCoin"), std::optional<bool>(coins >= 500)) << coins;
        json afterBuy = r.answers[ui + 3];
        json afterClose = r.answers[ui + 6];
        // 500 coins are exactly the price, so 0 remain, and the score is the one seen at the
        // offer. The close click matters only for 499, where the panel is still open.
        if (coins >= 500) {
            EXPECT_EQ(afterBuy["coins"], 0);
            EXPECT_EQ(afterBuy["panel"], "none");
            EXPECT_EQ(afterBuy["shipDead"], false);
            EXPECT_EQ(afterBuy["score"], score);
        } else {
            EXPECT_EQ(afterBuy["panel"], "saveme");  // the refused button did nothing
            EXPECT_EQ(afterBuy["coins"], 499);
            EXPECT_EQ(afterClose["panel"], "gameover");
        }
    }
}

// The digit keys hand out weapons only in a development build; scripts ask for one with `weapon`.
TEST(LevelPlay, DigitKeysArmTheShipOnlyInADevelopmentBuild) {
#ifdef VEXAR_DEV
    // The test must be built with the same VEXAR_DEV setting as the program it starts, or it
    // expects the wrong branch below.
    constexpr bool kDev = true;
#else
    constexpr bool kDev = false;
#endif
    auto dir = e2e::TempDirTutorialDone("digit-keys");
    std::vector<std::string> script = {Step(200), kState};
    for (int i = 0; i < 6; ++i) script.push_back(R"({"op":"key","key":"3"})");
    script.push_back(R"({"op":"key","key":"1"})");
    script.push_back(R"({"op":"key","key":"2"})");
    script.push_back(kState);
    // Two opening lines, eight keys and this state make 11 lines, so the index is 10; the three
    // refused weapon lines are 11 to 13 and the accepted one is last.
    const size_t afterKeys = script.size() - 1;
    for (const char* bad : {R"({"op":"weapon","type":"None"})", R"({"op":"weapon","type":"laser"})", R"({"op":"weapon"})"})
        script.push_back(bad);
    script.push_back(R"({"op":"weapon","type":"BulletLaser"})");
    e2e::Result r = e2e::Run("--automation --seed 3 --play-level 1 --data-dir " + dir.string(), script);
    ASSERT_EQ(r.answers.size(), script.size()) << r.out;
    const json& before = r.answers[1];
    const json& after = r.answers[afterKeys];
    ASSERT_EQ(before["gameState"], "PLAY");
    if (kDev) {
        EXPECT_EQ(after["typeBullet"], "Bullet4") << after;
    } else {
        EXPECT_EQ(after["typeBullet"], before["typeBullet"]) << after;
        EXPECT_EQ(after["bullet"], before["bullet"]) << after;
    }
    for (size_t i = afterKeys + 1; i < afterKeys + 4; ++i) EXPECT_FALSE(r.answers[i]["ok"].get<bool>()) << r.answers[i];
    const json& armed = r.answers.back();
    EXPECT_TRUE(armed["ok"].get<bool>()) << armed;
    EXPECT_EQ(armed["typeBullet"], "BulletLaser");
}
