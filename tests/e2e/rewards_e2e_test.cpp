/*
 * Plays the daily reward, the lucky wheel and the rewarded video through scripted automation
 * commands, then checks the state answers. Scripts are fixed lists, so each answer is found by its
 * command's index, and inserting a command shifts the indexes after it. The last test runs the
 * asset validator instead, on a damaged copy of the assets and on the real ones.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "E2eSupport.h"

using nlohmann::json;
using namespace e2e::lines;

namespace {

constexpr const char* kDaily = "Canvas/Home/RightFrame/btnDaily";
constexpr const char* kSpin = "Canvas/Home/RightFrame/btnSpin";
// Both the daily reward and the wheel's prize open this popup, so one path claims either.
constexpr const char* kClaim = "Canvas/Popups/PopupReward(Clone)/bg/btnClaim";

// The path goes into the JSON text unescaped, so it must hold no quotes or backslashes.
std::string Tree(const std::string& path) { return R"({"op":"tree","path":")" + path + R"("})"; }

// Reads the flag of the first object in the answer. at() throws when the object or flag is absent,
// so a path that matches nothing fails the test instead of reading as inactive.
bool ActiveSelf(const json& tree) { return tree.at("objects").at(0).at("activeSelf").get<bool>(); }

// Coins paid by each wheel segment (0 for tokens and "Good luck").
int SegmentCoins(int i) {
    // Indexed by the segment number the program reports, without a bounds check; the caller
    // asserts 0 to 7 first. Segment 3 gives 1000, segment 1 gives 0.
    static const int coins[8] = {200, 0, 100, 1000, 0, 500, 0, 300};
    return coins[i];
}

TEST(Rewards, FreshStoreClaimsDayOneSpinsForFreeAndFindsTheNextDay) {
    auto dir = e2e::TempDirTutorialDone("rewards");
    const std::vector<std::string> script = {
        Step(60),                                                        // 0
        Tree(std::string(kDaily) + "/redPoint"),                         // 1
        Tree(std::string(kSpin) + "/redPoint"),                          // 2
        Click(kDaily),                                                   // 3
        Step(20),                                                        // 4
        R"({"op":"state"})",                                             // 5
        Click(kClaim),                                                   // 6
        Step(20),                                                        // 7
        R"({"op":"state"})",                                             // 8
        Click("Canvas/Popups/PopupDaily(Clone)/bg/btnClose"),            // 9
        Step(30),                                                        // 10
        Click(kSpin),                                                    // 11
        Step(30),                                                        // 12
        Click("Canvas/Overlays/UISpin(Clone)/btnFreeSpin"),              // 13
        Step(60),                                                        // 14
        R"({"op":"state"})",                                             // 15
        R"({"op":"notifications"})",                                     // 16
        Step(420),                                                       // 17
        R"({"op":"state"})",                                             // 18
        Click(kClaim),                                                   // 19
        Step(20),                                                        // 20
        R"({"op":"state"})",                                             // 21
        Click("Canvas/Overlays/UISpin(Clone)/btnBack"),                  // 22
        Step(30),                                                        // 23
        Tree(std::string(kDaily) + "/redPoint"),                         // 24
        Tree(std::string(kSpin) + "/redPoint"),                          // 25
        R"({"op":"clock","now":"2027-01-06T09:30:00"})",                 // 26
        R"({"op":"restart"})",                                           // 27
        Step(60),                                                        // 28
        R"({"op":"state"})",                                             // 29
        Tree(std::string(kDaily) + "/redPoint"),                         // 30
        Tree(std::string(kSpin) + "/redPoint"),                          // 31
        Click(kDaily),                                                   // 32
        Step(20),                                                        // 33
        R"({"op":"state"})",                                             // 34
    };
    // The seed and the start time are fixed and the zone is UTC, so the draw and the calendar day
    // don't depend on the machine running the test.
    e2e::Result r = e2e::Run("--automation --seed 3 --now 2027-01-05T09:30:00 --data-dir " + dir.string(), script,
                             "TZ=UTC");
    // With equal sizes the numbers beside the script lines are valid answer indexes; a program
    // that stopped early fails here before one is used.
    ASSERT_EQ(r.answers.size(), script.size()) << r.out;
    // value() with a false default counts an answer without "ok" as a failure, and the printed
    // index points to the command.
    for (size_t i = 0; i < r.answers.size(); ++i) ASSERT_TRUE(r.answers[i].value("ok", false)) << i << ": " << r.answers[i];

    // Both badges wait on a fresh store.
    EXPECT_TRUE(ActiveSelf(r.answers[1]));
    EXPECT_TRUE(ActiveSelf(r.answers[2]));

    // Day 1: the box over the calendar reads "x100" and pays 200.
    const json& offered = r.answers[5];
    EXPECT_EQ(offered["overlay"], "PopupReward");
    EXPECT_EQ(offered["reward"]["num"], "x100");
    EXPECT_EQ(offered["reward"]["video"], true);
    const json& claimed = r.answers[8];
    EXPECT_EQ(claimed["coins"], 200);
    EXPECT_EQ(claimed["coundDay"], 1);
    EXPECT_EQ(claimed["isReceived"], true);
    // Claiming closes only the reward popup, so the calendar below is on top again and the script
    // has to close it before it can reach the wheel button.
    EXPECT_EQ(claimed["overlay"], "PopupDaily");

    // The free spin: the wheel turns with the back button hidden; the reminder is due a day later.
    const json& turning = r.answers[15];
    EXPECT_EQ(turning["overlay"], "UISpin");
    // Taken 60 frames after the click with the wheel still moving: the free spin is used up at the
    // start of the turn, not when the prize is claimed.
    EXPECT_EQ(turning["rotateFree"], false);
    EXPECT_EQ(turning["spin"]["turning"], true);
    EXPECT_EQ(turning["spin"]["back"], false);
    const json& pending = r.answers[16]["pending"];
    // Exactly one reminder may be waiting; the size is asserted first because the next lines read
    // element 0.
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(pending[0]["title"], "Vexar Raid");
    EXPECT_EQ(pending[0]["body"], "Combe back game to lucky spin now!!!");

    // It lands on the drawn segment and offers that prize; claiming pays it.
    const json& landed = r.answers[18];
    // Another 420 frames have passed, 480 since the click, which must be enough for the wheel to
    // stop and the prize popup to open.
    EXPECT_EQ(landed["overlay"], "PopupReward");
    EXPECT_EQ(landed["spin"]["turning"], false);
    EXPECT_EQ(landed["spin"]["back"], true);
    const int drawn = landed["spin"]["drawn"].get<int>();
    EXPECT_EQ(landed["spin"]["segment"], drawn);
    // The range is asserted, not just expected, because the number indexes the table in
    // SegmentCoins below.
    ASSERT_GE(drawn, 0);
    ASSERT_LT(drawn, 8);
    const json& paid = r.answers[21];
    // The 200 from day 1 plus the prize: a draw of 3 gives 1200, a draw of 1 leaves 200.
    EXPECT_EQ(paid["coins"], 200 + SegmentCoins(drawn));
    EXPECT_EQ(paid["reward"], nullptr);

    // Both badges are gone once used.
    EXPECT_FALSE(ActiveSelf(r.answers[24]));
    EXPECT_FALSE(ActiveSelf(r.answers[25]));

    // A day later: unclaimed Day 2 and the free spin again, both badges back.
    const json& next = r.answers[29];
    EXPECT_EQ(next["isReceived"], false);
    // The counter still says 1 after the day has changed; it moves on with a claim, not with the
    // date.
    EXPECT_EQ(next["coundDay"], 1);
    EXPECT_EQ(next["rotateFree"], true);
    EXPECT_EQ(next["coins"], 200 + SegmentCoins(drawn));
    EXPECT_TRUE(ActiveSelf(r.answers[30]));
    EXPECT_TRUE(ActiveSelf(r.answers[31]));
    // The label grows with the day, from x100 on day 1 to x200 on day 2.
    EXPECT_EQ(r.answers[34]["reward"]["num"], "x200");
}

TEST(Rewards, AWatchedVideoDoublesTheDailyReward) {
    auto dir = e2e::TempDirTutorialDone("rewards-video");
    const std::vector<std::string> script = {
        Step(60),
        Click(kDaily),
        Step(20),
        Click("Canvas/Popups/PopupReward(Clone)/bg/btnVideo"),
        Step(10),
        R"({"op":"state"})",
        R"({"op":"ad","action":"finish"})",
        Step(20),
        R"({"op":"state"})",
    };
    // The ads option makes a video available, and the script ends it itself with the "ad" command
    // instead of waiting for it to play out.
    e2e::Result r = e2e::Run("--automation --ads fill --data-dir " + dir.string(), script);
    ASSERT_EQ(r.answers.size(), script.size()) << r.out;
    EXPECT_EQ(r.answers[5]["ad"]["kind"], "rewarded");
    // Pressing the video button pays nothing yet; the coins come only after the ad is finished.
    EXPECT_EQ(r.answers[5]["coins"], 0);
    EXPECT_EQ(r.answers[6]["rewarded"], true);
    // Twice the 200 that a plain claim of day 1 pays.
    EXPECT_EQ(r.answers[8]["coins"], 400);
    EXPECT_EQ(r.answers[8]["isReceived"], true);
    EXPECT_EQ(r.answers[8]["reward"], nullptr);
}

}  // namespace

namespace {

// The wheel's curve sequence must add up to whole turns; the program still turns the wheel.
TEST(Rewards, ValidatorNamesAWheelCurveThatIsNotWholeTurns) {
    auto dir = e2e::TempDir("rewards-curve");
    auto assets = dir / "assets";
    // The test works on a copy because it rewrites a data file, which must not happen in the
    // source tree.
    std::filesystem::copy(std::string(VEXAR_SOURCE_DIR) + "/assets", assets, std::filesystem::copy_options::recursive);
    {
        std::ifstream in(assets / "Data/SpinCurve.json");
        // The whole file is parsed into memory before the same path is opened for writing, which
        // empties it.
        json seq = json::parse(in);
        seq["curves"][1]["distance"] = 1400;
        // The stream is a temporary, so it is flushed and closed at the end of this statement and
        // the validator reads a complete file.
        std::ofstream(assets / "Data/SpinCurve.json") << seq.dump();
    }
    e2e::Result v = e2e::RunErr("--validate-assets --assets " + assets.string());
    EXPECT_EQ(v.status, 1);
    EXPECT_NE(v.out.find("Data/SpinCurve.json: "), std::string::npos) << v.out;
    EXPECT_NE(v.out.find("whole number of turns"), std::string::npos) << v.out;
    // The control run: the unchanged assets must pass, which ties the failure above to the one
    // edited distance.
    e2e::Result ok = e2e::RunErr("--validate-assets --assets " + std::string(VEXAR_SOURCE_DIR) + "/assets");
    EXPECT_EQ(ok.status, 0) << ok.out;
}

}  // namespace
