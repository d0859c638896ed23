#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "E2eSupport.h"

using nlohmann::json;
using namespace e2e::lines;

namespace {

const std::string kBack = R"({"op":"key","key":"back"})";
// Asked for on its own because the rate panel is looked up in the object tree, not in the overlay
// field of the state.
const std::string kRatePanel = R"({"op":"tree","path":"Canvas/RateApp/panel"})";
constexpr const char* kClaim = "Canvas/Popups/PopupReward(Clone)/bg/btnClaim";
// A prefix ending in a slash; as a plain char pointer it has to be wrapped in std::string before a
// row's path can be added.
constexpr const char* kShop = "Canvas/Overlays/UIShopIAP(Clone)/";

// Takes the left side by value, so the shared step lists below stay unchanged when a case appends
// to them.
std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// What follows shows the layering: this leaves PopupReward on top, and claiming it uncovers
// PopupDaily.
const std::vector<std::string> kDailyOffer = {Click("Canvas/Home/RightFrame/btnDaily"), Step(20)};
const std::vector<std::string> kSpin = {Click("Canvas/Home/RightFrame/btnSpin"), Step(30)};
const std::vector<std::string> kShopOpen = {Click("Canvas/Home/RightFrame/btnShopIAP"), Step(30)};
// Level 1 until the ship is lost, then the game over, which shows an interstitial.
const std::vector<std::string> kGameOverAd = {
    Step(200), Pointer("down", 360, 1100), Step(200), R"({"op":"hit_ship"})", Pointer("up", 360, 1100), Step(90),
    R"({"op":"click","name":"btnClose"})", Step(30)};

}  // namespace

// The back key closes the topmost overlay or popup as its own close button would, and brings no
// rate prompt up underneath; only with nothing open does it ask to rate before quitting.
TEST(BackKey, ClosesTheTopmostOverlayAndAsksToRateOnlyOverTheBareScreen) {
    // The args go at the end of the command line, and the open lines run after the first 60
    // frames.
    struct Case {
        const char* name;
        std::string args;
        std::vector<std::string> open;
        const char* before;  // overlay the back key meets
        const char* after;   // overlay left (nullptr: none)
        bool ratePrompt;
    };
    const Case cases[] = {
        {"bare home", "", {}, nullptr, nullptr, true},
        {"daily calendar", "", kDailyOffer + std::vector<std::string>{Click(kClaim), Step(20)}, "PopupDaily", nullptr,
         false},
        // The reward box has no close button: only its own choices close it.
        {"reward box", "", kDailyOffer, "PopupReward", "PopupReward", false},
        {"rewarded video", "", kDailyOffer + std::vector<std::string>{Click("Canvas/Popups/PopupReward(Clone)/bg/btnVideo"), Step(60)},
         "AdRewardedVideo", "PopupReward", false},
        {"lucky spin", "", kSpin, "UISpin", nullptr, false},
        {"turning wheel", "", kSpin + std::vector<std::string>{Click("Canvas/Overlays/UISpin(Clone)/btnFreeSpin"), Step(30)},
         "UISpin", "UISpin", false},
        {"purchase shop", "", kShopOpen, "UIShopIAP", nullptr, false},
        {"store confirmation", "", kShopOpen + std::vector<std::string>{Click(std::string(kShop) + "Rows/ItemIAP4/btnBuy"), Step(30)},
         "StoreConfirm", "UIShopIAP", false},
        {"leaderboard", "", {Click("Canvas/Home/btnRanking"), Step(10)}, "Leaderboard", nullptr, false},
        {"interstitial counting down", "--seed 5 --play-level 1", kGameOverAd, "AdInterstitial", "AdInterstitial",
         false},
        {"interstitial closable", "--seed 5 --play-level 1", kGameOverAd + std::vector<std::string>{Step(330)},
         "AdInterstitial", nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The same name is fine for every case, because TempDir empties the directory first and so
        // each run starts with a new store.
        auto dir = e2e::TempDirTutorialDone("back-key");
        std::vector<std::string> script = std::vector<std::string>{Step(60)} + c.open;
        // Taken before the push, so it is the index of the state line: 1 for the bare home, 3 for
        // the lucky spin with its two opening lines. The second state follows three lines later,
        // at 4 or 6.
        const size_t beforeAt = script.size();
        script.push_back(kState);
        script.push_back(kBack);
        script.push_back(Step(10));
        const size_t afterAt = script.size();
        script.push_back(kState);
        script.push_back(kRatePanel);
        // The fixed time and zone keep the daily features from depending on the day the test runs.
        e2e::Result r = e2e::Run("--automation --now 2027-01-05T09:30:00 --data-dir " + dir.string() + " " + c.args,
                                 script, "TZ=UTC");
        ASSERT_EQ(r.answers.size(), script.size()) << r.out.substr(0, 2000);
        // A line that failed stops the test here with its index, before it can show up as a
        // puzzling overlay mismatch. An answer without an ok field counts as failed.
        for (size_t i = 0; i < r.answers.size(); ++i) ASSERT_TRUE(r.answers[i].value("ok", false)) << i << ": " << r.answers[i];
        const json& before = r.answers[beforeAt];
        const json& after = r.answers[afterAt];
        // A null pointer must not reach the json string constructor, so it is mapped to a JSON
        // null, which is how the state reports no overlay.
        EXPECT_EQ(before["overlay"], c.before ? json(c.before) : json(nullptr)) << before;
        EXPECT_EQ(after["overlay"], c.after ? json(c.after) : json(nullptr)) << after;
        EXPECT_EQ(after["coins"], before["coins"]);  // a video closed early pays nothing
        EXPECT_EQ(r.answers[afterAt + 1]["objects"][0]["activeSelf"].get<bool>(), c.ratePrompt);
    }
}

// The clock op shares the clock's own year range with --now.
TEST(BackKey, ClockOpRefusesYearsTheClockCannotHold) {
    auto dir = e2e::TempDirTutorialDone("clock-op");
    // The first year is past the accepted range and the second is the last one inside it.
    e2e::Result r = e2e::Run("--automation --data-dir " + dir.string(),
                             {R"({"op":"clock","now":"2263-01-01T00:00:00"})", R"({"op":"clock","now":"2199-12-31T00:00:00"})"});
    ASSERT_EQ(r.answers.size(), 2u) << r.out;
    EXPECT_FALSE(r.answers[0]["ok"].get<bool>());
    EXPECT_NE(r.answers[0]["error"].get<std::string>().find("1970 to 2199"), std::string::npos) << r.answers[0];
    EXPECT_TRUE(r.answers[1]["ok"].get<bool>()) << r.answers[1];
}

// Off the home screen the back key leaves a panel or screen as its own close or back button
// would, and never asks to rate (which would quit the game); back home, with nothing open, it asks.
TEST(BackKey, LeavesPanelsAndScreensAsTheirButtonsWouldAndAsksOnlyAtHome) {
    struct Case {
        const char* name;
        std::vector<std::string> open;
        const char* panel;  // a panel that must be closed after the first press (nullptr: none)
        const char* screenAfter;
        int pressesToHome;  // further presses until the bare home screen
    };
    const Case cases[] = {
        {"settings", {Click("Canvas/Home/btnSetting"), Step(20)}, "Canvas/Home/panelSetting", "HOME", 0},
        {"hangar", {Click("Canvas/Home/btnShop"), Step(30)}, nullptr, "HOME", 0},
        {"level select", {Click("Canvas/Home/btnPlay"), Step(30)}, nullptr, "HOME", 0},
        {"item shop", {Click("Canvas/Home/btnPlay"), Step(30), Click("Canvas/SelectLevel/Map/Content/Level1"), Step(30)},
         "Canvas/SelectLevel/PanelShop", "SELECTLEVEL", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto dir = e2e::TempDirTutorialDone("back-leaves");
        std::vector<std::string> script = std::vector<std::string>{Step(60)} + c.open;
        script.push_back(kBack);
        script.push_back(Step(20));
        const size_t afterAt = script.size();
        script.push_back(kState);
        script.push_back(kRatePanel);
        script.push_back(std::string(R"({"op":"tree","path":")") + (c.panel ? c.panel : "Canvas/Home") + R"("})");
        for (int i = 0; i < c.pressesToHome; ++i) {
            script.push_back(kBack);
            script.push_back(Step(20));
        }
        const size_t homeAt = script.size();
        script.push_back(kState);
        script.push_back(kRatePanel);
        script.push_back(kBack);
        script.push_back(Step(10));
        script.push_back(kRatePanel);
        e2e::Result r = e2e::Run("--automation --now 2027-01-05T09:30:00 --data-dir " + dir.string(), script, "TZ=UTC");
        ASSERT_EQ(r.answers.size(), script.size()) << r.out.substr(0, 2000);
        EXPECT_EQ(r.answers[afterAt]["screen"], c.screenAfter) << r.answers[afterAt];
        EXPECT_FALSE(r.answers[afterAt + 1]["objects"][0]["activeSelf"].get<bool>()) << "no rate prompt off home";
        if (c.panel) {
            EXPECT_FALSE(r.answers[afterAt + 2]["objects"][0]["activeSelf"].get<bool>()) << c.panel << " stays open";
        }
        EXPECT_EQ(r.answers[homeAt]["screen"], "HOME");
        EXPECT_FALSE(r.answers[homeAt + 1]["objects"][0]["activeSelf"].get<bool>());
        EXPECT_TRUE(r.answers.back()["objects"][0]["activeSelf"].get<bool>()) << "the bare home screen asks";
    }
}
