// The first-run walk-through on the real program: all seventeen steps with clicks only, every other
// button dead under the overlay, and a program killed after each checkpoint resuming where the
// stored checkpoint says.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "E2eSupport.h"

using nlohmann::json;
using namespace e2e::lines;
namespace fs = std::filesystem;

namespace {

std::string ClickName(const std::string& name) { return R"({"op":"click","name":")" + name + R"("})"; }
std::string Seconds(double s) { return R"({"op":"step","seconds":)" + std::to_string(s) + "}"; }
const std::string kPrefs = R"({"op":"prefs"})";
const std::string kArgs = "--automation --seed 3 --now 2027-01-05T09:30:00 --data-dir ";

const std::string kClaim = "Canvas/Popups/PopupReward(Clone)/bg/btnClaim";
const std::string kVideo = "Canvas/Popups/PopupReward(Clone)/bg/btnVideo";
const std::string kSpin = "Canvas/Overlays/UISpin(Clone)/";
const std::string kItems = "Canvas/SelectLevel/PanelShop/";

// One step: the control it lifts, other visible buttons that must stay dead meanwhile ("back":
// the device's back key, "focus": the window losing and regaining focus, or an automation line),
// and how long the game runs after the press until the next step shows.
struct Step {
    std::string target;
    std::vector<std::string> decoys;
    double after;
};

const std::vector<Step> kWalk = {
    {"Canvas/Home/RightFrame/btnDaily",
     {"Canvas/Home/btnPlay", "Canvas/Home/btnSetting", "Canvas/Home/RightFrame/btnShopIAP", "Canvas/Home/btnRanking"},
     1.2},
    {kClaim, {kVideo, "back"}, 1.2},
    {"Canvas/Popups/PopupDaily(Clone)/bg/btnClose", {"Canvas/Home/RightFrame/btnSpin", "back"}, 1.2},
    {"Canvas/Home/RightFrame/btnSpin", {"Canvas/Home/RightFrame/btnDaily"}, 1.2},
    {kSpin + "btnFreeSpin", {kSpin + "btnVideoSpin", "back"}, 9.0},  // the wheel turns
    {kClaim, {kVideo}, 1.2},
    {kSpin + "btnBack", {kSpin + "btnCoinSpin", "back"}, 1.2},
    {"Canvas/Home/btnShop", {"Canvas/Home/btnPlay"}, 1.2},
    {"Canvas/Shop/parentBarUpgrade/Power/btnUpgradePower",
     {"Canvas/Shop/parentBarUpgrade/Max/btnUpgradeMax", "Canvas/Shop/btnPre", "Canvas/Shop/parentButton/btnActiveObj"},
     1.2},
    {"Canvas/Shop/objBack", {"Canvas/Shop/btnNext"}, 1.2},
    {"Canvas/Home/btnPlay", {"Canvas/Home/btnEndless"}, 1.2},
    {"Canvas/SelectLevel/Map/Content/Level1", {"Canvas/SelectLevel/btnBack"}, 1.2},
    {kItems + "Items/objItemRocket", {kItems + "Items/objItemBullet1", kItems + "Window/btnClose"}, 1.2},
    {kItems + "trnSelect/btnTang", {kItems + "objStart"}, 1.2},
    {kItems + "objStart", {kItems + "Window/btnClose"}, 12.0},  // loading, then the first hit
    {"Canvas/GamePlay/btnRocket",
     {"Canvas/GamePlay/hudBar/btnPause", "back", "focus", R"({"op":"key","key":"pause"})"},
     1.2},
};

// Where the answers of one step's lines are in the script.
struct Lines {
    size_t before;                                  // state before anything is pressed
    std::vector<std::pair<size_t, size_t>> decoys;  // each decoy's press and the state after it
    size_t press;                                   // the press on the lifted control
};

// The script that presses the first `presses` targets of the walk, with the state before each.
std::vector<std::string> Walk(size_t presses, bool decoys, std::vector<Lines>* at = nullptr) {
    std::vector<std::string> s{Seconds(1.5)};
    for (size_t i = 0; i < presses; ++i) {
        Lines l;
        l.before = s.size();
        s.push_back(kState);
        if (decoys) {
            for (const std::string& d : kWalk[i].decoys) {
                const size_t press = s.size();
                if (d == "back") {
                    // Asks whether to leave (the rate prompt over the overlay); a second press dismisses it.
                    s.push_back(R"({"op":"key","key":"back"})");
                    s.push_back(Seconds(0.3));
                    s.push_back(R"({"op":"key","key":"back"})");
                } else if (d == "focus") {
                    s.push_back(R"({"op":"window","event":"focus_lost"})");
                    s.push_back(Seconds(0.3));
                    s.push_back(R"({"op":"window","event":"focus_gained"})");
                } else if (d.front() == '{') {
                    s.push_back(d);
                } else {
                    s.push_back(Click(d));
                }
                s.push_back(Seconds(0.6));
                l.decoys.emplace_back(press, s.size());
                s.push_back(kState);
            }
        }
        l.press = s.size();
        s.push_back(Click(kWalk[i].target));
        s.push_back(Seconds(kWalk[i].after));
        if (at) at->push_back(l);
    }
    return s;
}

// What a press may change that the player would see.
json Visible(const json& s) {
    json v;
    for (const char* k :
         {"screen", "overlay", "coins", "saveMe", "gameState", "panel", "tutStep", "tutTarget", "rocket", "timeScale"})
        v[k] = s.contains(k) ? s[k] : json(nullptr);
    return v;
}

}  // namespace

TEST(Tutorial, FreshStoreWalksAllSeventeenStepsWithClicksOnly) {
    auto dir = e2e::TempDir("tut-walk");
    std::vector<Lines> at;
    std::vector<std::string> script = Walk(kWalk.size(), true, &at);
    const size_t endAt = script.size();
    script.push_back(kState);
    script.push_back(kPrefs);
    // The next showing of the home screen signs in to the leaderboard.
    script.push_back(Click("Canvas/GamePlay/hudBar/btnPause"));
    script.push_back(Seconds(0.5));
    script.push_back(ClickName("btnMenu"));
    script.push_back(Seconds(1.0));
    script.push_back(kState);
    e2e::Result r = e2e::Run(kArgs + dir.string(), script);
    ASSERT_EQ(r.answers.size(), script.size()) << r.out.substr(0, 2000);

    for (size_t i = 0; i < kWalk.size(); ++i) {
        SCOPED_TRACE("step " + std::to_string(i));
        const json before = r.answers[at[i].before];
        EXPECT_EQ(before["tutStep"], static_cast<int>(i) + 1);
        EXPECT_EQ(before["tutTarget"], kWalk[i].target);
        for (size_t k = 0; k < at[i].decoys.size(); ++k) {
            const std::string& decoy = kWalk[i].decoys[k];
            const auto [press, after] = at[i].decoys[k];
            EXPECT_TRUE(r.answers[press]["ok"].get<bool>()) << "decoy " << decoy << ": " << r.answers[press];
            EXPECT_EQ(Visible(r.answers[after]), Visible(before)) << "a press on " << decoy << " did something";
        }
        EXPECT_TRUE(r.answers[at[i].press]["ok"].get<bool>()) << r.answers[at[i].press];
        if (i == 0) {
            EXPECT_EQ(before["screen"], "HOME");
            EXPECT_EQ(before["signedIn"], false);  // no sign-in at start during the walk-through
        }
        if (i == 6) {
            EXPECT_EQ(before["coins"], 1200);  // 200 for day 1, the wheel's "x1000"
        }
        if (i == 11) {
            EXPECT_EQ(before["coins"], 1000);  // the walk-through's coins for its first fight
        }
        if (i == 15) {
            EXPECT_EQ(before["gameState"], "PLAY");
            EXPECT_EQ(before["rocket"], 1);  // only the rocket bought for it
            EXPECT_EQ(before["coins"], 1000 - 120);  // less the rocket booster bought for it
        }
    }
    const size_t a = endAt;
    const json end = r.answers[a];
    EXPECT_EQ(end["tutStep"], 17);
    EXPECT_TRUE(end["tutTarget"].is_null());
    EXPECT_EQ(end["rocket"], 0);  // the rocket was fired
    EXPECT_EQ(r.answers[a + 1]["prefs"]["TutGame"], 17);
    const json home = r.answers.back();
    EXPECT_EQ(home["screen"], "HOME");
    EXPECT_EQ(home["signedIn"], true);

    std::ifstream events(dir / "analytics.jsonl");
    std::string text((std::istreambuf_iterator<char>(events)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("\"tut_complete\""), std::string::npos);

    // Finished for good: no overlay at the next start, and the sign-in is the silent one.
    e2e::Result again = e2e::Run(kArgs + dir.string(), {Seconds(1.5), kState});
    ASSERT_EQ(again.answers.size(), 2u);
    EXPECT_EQ(again.answers[1]["tutStep"], 17);
    EXPECT_TRUE(again.answers[1]["tutTarget"].is_null());
    EXPECT_EQ(again.answers[1]["signedIn"], true);
}

// Killed after `presses` presses of the walk; the next start shows `resume`.
struct Resume {
    size_t presses;
    int stored;
    std::string resume;
    int coins;  // at the resumed step
};

TEST(Tutorial, KilledAfterEachCheckpointResumesThere) {
    const std::vector<Resume> cases = {
        {1, 0, "Canvas/Home/RightFrame/btnDaily", -1},  // reward box open, nothing claimed yet
        {2, 3, "Canvas/Home/RightFrame/btnSpin", 200},  // the day's gift claimed
        {6, 7, "Canvas/Home/btnShop", 1200},            // the spin's prize claimed
        {9, 10, "Canvas/Home/btnPlay", 1000},           // the upgrade bought: the 1000-coin preset again
        {15, 10, "Canvas/Home/btnPlay", 1000},          // in the first fight, before the rocket
        {16, 17, "", -1},                               // finished
    };
    for (const Resume& c : cases) {
        SCOPED_TRACE("killed after " + std::to_string(c.presses) + " presses");
        auto dir = e2e::TempDir("tut-kill-" + std::to_string(c.presses));
        std::vector<std::string> script = Walk(c.presses, false);
        script.push_back(kPrefs);
        e2e::Result killed = e2e::RunThenKill(kArgs + dir.string(), script);
        ASSERT_EQ(killed.answers.size(), script.size()) << killed.out.substr(0, 1000);
        EXPECT_EQ(killed.status, 128 + SIGKILL);
        EXPECT_EQ(killed.answers.back()["prefs"]["TutGame"], c.stored);

        e2e::Result next = e2e::Run(kArgs + dir.string(), {Seconds(1.5), kState, kPrefs});
        ASSERT_EQ(next.answers.size(), 3u) << next.out.substr(0, 1000);
        const json s = next.answers[1];
        EXPECT_EQ(s["screen"], "HOME");
        if (c.resume.empty()) {
            EXPECT_EQ(s["tutStep"], 17);
            EXPECT_TRUE(s["tutTarget"].is_null());
        } else {
            EXPECT_EQ(s["tutTarget"], c.resume);
            EXPECT_EQ(next.answers[2]["prefs"]["TutGame"], c.stored);
        }
        if (c.coins >= 0) {
            EXPECT_EQ(s["coins"], c.coins);
        }
    }
}

TEST(Tutorial, KilledBetweenTheDailyClaimAndItsCheckpointGoesOnAtTheSpin) {
    // The claim is stored, the checkpoint that follows it 0.65 s later is not.
    auto dir = e2e::TempDir("tut-kill-claim");
    std::vector<std::string> script = Walk(1, false);
    script.push_back(Click(kClaim));
    script.push_back(Seconds(0.4));
    script.push_back(kPrefs);
    e2e::Result killed = e2e::RunThenKill(kArgs + dir.string(), script);
    ASSERT_EQ(killed.answers.size(), script.size());
    const json prefs = killed.answers.back()["prefs"];
    EXPECT_EQ(prefs["TutGame"], 0);
    EXPECT_EQ(json::parse(prefs["KeyDailyReward"].get<std::string>())["isReceived"], true);

    e2e::Result next = e2e::Run(kArgs + dir.string(), {Seconds(1.5), kState});
    ASSERT_EQ(next.answers.size(), 2u);
    // The calendar would open without its reward box and leave the overlay with nothing to press.
    EXPECT_EQ(next.answers[1]["tutTarget"], "Canvas/Home/RightFrame/btnSpin");
    EXPECT_EQ(next.answers[1]["tutStep"], 4);
}

// Started straight into a level, a fresh store plays the level by the usual rules (no overlay,
// the usual rockets) and the walk-through waits for the next start.
TEST(Tutorial, ARunStartedInALevelLeavesTheWalkThroughForTheNextStart) {
    auto dir = e2e::TempDir("tut-play-level");
    e2e::Result level = e2e::Run("--automation --play-level 1 --seed 3 --data-dir " + dir.string(),
                                 {e2e::lines::Step(240), e2e::lines::kState});
    ASSERT_EQ(level.answers.size(), 2u) << level.out;
    const json& s = level.answers[1];
    EXPECT_EQ(s["screen"], "GAMEPLAY") << s;
    EXPECT_EQ(s["tutStep"], 17) << s;
    EXPECT_EQ(s["tutTarget"], nullptr);
    EXPECT_GT(s["rocket"].get<int>(), 0);  // the walk-through's first fight would start with none
    e2e::Result next = e2e::Run("--automation --data-dir " + dir.string(), {e2e::lines::kState});
    ASSERT_EQ(next.answers.size(), 1u) << next.out;
    EXPECT_EQ(next.answers[0]["tutStep"], 0) << next.answers[0];  // from the first step again
}
