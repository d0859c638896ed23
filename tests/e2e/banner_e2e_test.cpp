/*
 * Follows the banner flag through opening and closing three overlays by their own buttons. Each
 * case runs the program once with a fixed script of eight lines, and the state is read at three
 * points: on the home screen, under the overlay and back home.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "E2eSupport.h"

using nlohmann::json;
using namespace e2e::lines;

namespace {
}  // namespace

// The house-ad banner is not drawn over a full-screen overlay, and comes back with the home screen.
TEST(Banner, HiddenUnderFullScreenOverlaysAndBackOnTheHomeScreen) {
    struct Case {
        const char* overlay;
        const char* open;
        const char* close;
    };
    // The leaderboard sits under its own Canvas/Leaderboard root, not under Canvas/Overlays like
    // the other two.
    const Case cases[] = {
        {"UISpin", "Canvas/Home/RightFrame/btnSpin", "Canvas/Overlays/UISpin(Clone)/btnBack"},
        {"UIShopIAP", "Canvas/Home/RightFrame/btnShopIAP", "Canvas/Overlays/UIShopIAP(Clone)/btnBack"},
        {"Leaderboard", "Canvas/Home/btnRanking", "Canvas/Leaderboard/Screen/Panel/btnClose"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.overlay);
        auto dir = e2e::TempDirTutorialDone("banner");
        const std::vector<std::string> script = {Step(60), kState,          Click(c.open), Step(30),
                                                 kState,   Click(c.close),  Step(60),      kState};
        e2e::Result r = e2e::Run("--automation --data-dir " + dir.string(), script);
        ASSERT_EQ(r.answers.size(), script.size()) << r.out.substr(0, 2000);
        for (size_t i = 0; i < r.answers.size(); ++i) ASSERT_TRUE(r.answers[i].value("ok", false)) << i << ": " << r.answers[i];
        // Without a banner here, its absence under the overlay would prove nothing.
        EXPECT_TRUE(r.answers[1]["banner"].get<bool>());
        EXPECT_EQ(r.answers[4]["overlay"], c.overlay);
        EXPECT_FALSE(r.answers[4]["banner"].get<bool>());
        EXPECT_TRUE(r.answers[7]["overlay"].is_null()) << r.answers[7];
        EXPECT_TRUE(r.answers[7]["banner"].get<bool>());
    }
}
