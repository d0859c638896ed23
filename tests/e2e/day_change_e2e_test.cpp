#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "E2eSupport.h"

using nlohmann::json;
using namespace e2e::lines;

namespace {

constexpr const char* kDaily = "Canvas/Home/RightFrame/btnDaily";
constexpr const char* kSpinButton = "Canvas/Home/RightFrame/btnSpin";
constexpr const char* kClaim = "Canvas/Popups/PopupReward(Clone)/bg/btnClaim";
constexpr const char* kSpin = "Canvas/Overlays/UISpin(Clone)";

std::string Tree(const std::string& path) { return R"({"op":"tree","path":")" + path + R"("})"; }
bool ActiveSelf(const json& tree) { return tree.at("objects").at(0).at("activeSelf").get<bool>(); }

// Takes what the day offers: the daily reward, then the free spin and its prize. Lines that find
// nothing to press are answered with an error, which is what a day with nothing to give looks like.
std::vector<std::string> TakeTheDay() {
    return {Click(kDaily),      Step(20), Click(kClaim),
            Click("Canvas/Popups/PopupDaily(Clone)/bg/btnClose"),   Step(30),
            Click(kSpinButton), Step(30), Click(std::string(kSpin) + "/btnFreeSpin"),
            Step(480),          Click(kClaim), Step(20),
            Click(std::string(kSpin) + "/btnBack"), Step(30)};
}

}  // namespace

// Starts with the clock going back and forth over a month's end give one daily reward and one free
// spin, not one per start: the clock set back gives nothing.
TEST(DayChange, AClockSetBackAndForthAcrossStartsGivesOneClaimAndOneFreeSpin) {
    const auto dir = e2e::TempDirTutorialDone("clock-back");
    int claims = 0, freeSpins = 0;
    for (int start = 0; start < 6; ++start) {
        const char* now = start % 2 ? "2027-01-31T10:00:00" : "2027-02-01T10:00:00";
        std::vector<std::string> script = {Step(60), kState};
        for (const std::string& l : TakeTheDay()) script.push_back(l);
        script.push_back(kState);
        const e2e::Result r = e2e::Run("--automation --seed 3 --now " + std::string(now) + " --data-dir " + dir.string(),
                                       script, "TZ=UTC");
        ASSERT_EQ(r.answers.size(), script.size()) << now << ": " << r.out;
        const json& before = r.answers[1];
        const json& after = r.answers.back();
        claims += after["coundDay"].get<int>() - before["coundDay"].get<int>();
        freeSpins += before["rotateFree"].get<bool>() && !after["rotateFree"].get<bool>();
        EXPECT_TRUE(after["isReceived"]) << now;
    }
    EXPECT_EQ(claims, 1);
    EXPECT_EQ(freeSpins, 1);
}

// A midnight the game runs through, with the player on level select: the daily reward and the
// free spin come back there, and the badges, the spin screen and the calendar all say so.
TEST(DayChange, MidnightPassedAwayFromTheSpinScreenRefreshesEveryPlaceThatShowsTheDay) {
    const auto dir = e2e::TempDirTutorialDone("midnight");
    std::vector<std::string> script = {Step(60)};
    for (const std::string& l : TakeTheDay()) script.push_back(l);
    const size_t taken = script.size();
    script.push_back(kState);                                         // taken
    script.push_back(Click("Canvas/Home/btnPlay"));                   // taken + 1
    script.push_back(Step(40));                                       // taken + 2
    script.push_back(R"({"op":"clock","now":"2027-02-02T00:00:05"})");  // taken + 3
    script.push_back(Step(120));                                      // taken + 4
    script.push_back(kState);                                         // taken + 5: on level select
    script.push_back(R"({"op":"screen","name":"HOME"})");             // taken + 6
    script.push_back(Step(60));                                       // taken + 7
    script.push_back(Tree(std::string(kDaily) + "/redPoint"));        // taken + 8
    script.push_back(Tree(std::string(kSpinButton) + "/redPoint"));   // taken + 9
    script.push_back(Click(kSpinButton));                             // taken + 10
    script.push_back(Step(30));                                       // taken + 11
    script.push_back(kState);                                         // taken + 12
    script.push_back(Tree(std::string(kSpin) + "/NextFree"));         // taken + 13
    script.push_back(Click(std::string(kSpin) + "/btnBack"));         // taken + 14
    script.push_back(Step(30));                                       // taken + 15
    script.push_back(Click(kDaily));                                  // taken + 16
    script.push_back(Step(20));                                       // taken + 17
    script.push_back(kState);                                         // taken + 18
    const e2e::Result r =
        e2e::Run("--automation --seed 3 --now 2027-02-01T23:50:00 --data-dir " + dir.string(), script, "TZ=UTC");
    ASSERT_EQ(r.answers.size(), script.size()) << r.out;
    for (size_t i = taken; i < r.answers.size(); ++i) ASSERT_TRUE(r.answers[i].value("ok", false)) << i << ": " << r.answers[i];

    const json& used = r.answers[taken];
    ASSERT_EQ(used["isReceived"], true);
    ASSERT_EQ(used["rotateFree"], false);
    const json& away = r.answers[taken + 5];
    EXPECT_EQ(away["screen"], "SELECTLEVEL");
    EXPECT_EQ(away["isReceived"], false);
    EXPECT_EQ(away["rotateFree"], true);
    EXPECT_TRUE(ActiveSelf(r.answers[taken + 8])) << "daily badge";
    EXPECT_TRUE(ActiveSelf(r.answers[taken + 9])) << "spin badge";
    EXPECT_EQ(r.answers[taken + 12]["spin"]["freeSpin"], true);
    EXPECT_FALSE(ActiveSelf(r.answers[taken + 13])) << "no countdown with the free spin there";
    EXPECT_EQ(r.answers[taken + 18]["reward"]["num"], "x200") << "day 2 offered";
}
