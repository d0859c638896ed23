/*
 * Checks that keyboard focus stays inside whatever modal is open. A table of cases gives the
 * clicks or keys that open each modal and the path its focus must stay under; one loop builds a
 * script per case, runs the game with it and reads the focus after every key. The answers are
 * matched to script lines by index, so each line sent must produce exactly one answer.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "E2eSupport.h"

using nlohmann::json;
using namespace e2e::lines;

namespace {

std::string Key(const char* k) { return std::string(R"({"op":"key","key":")") + k + R"("})"; }

}  // namespace

// With a popup, panel, dialog or overlay open, the direction keys move the focus only among its
// own controls (never onto the ad banner or the screen beneath), the first key lands on its main
// control, and a settings row is one stop.
TEST(Focus, StaysInsideTheOpenModalAndStartsOnItsMainControl) {
    // Paths are compared as plain text. The trailing slash in the inside values keeps a sibling
    // whose name merely starts the same from matching.
    struct Case {
        const char* name;
        const char* args;
        std::vector<std::string> open;
        std::string inside;   // every focus is under this path
        std::string primary;  // where the first key lands
        std::vector<std::string> never;
        size_t stops = 2;  // at least this many controls reached
    };
    const std::string daily = "Canvas/Popups/PopupDaily(Clone)/";
    const std::string reward = "Canvas/Popups/PopupReward(Clone)/";
    const std::string items = "Canvas/SelectLevel/PanelShop/";
    // An empty primary skips the check of the first landing place. The calendar case claims the
    // reward first because the reward box opens over the calendar, as the next case relies on.
    const Case cases[] = {
        {"daily calendar", "",
         {Click("Canvas/Home/RightFrame/btnDaily"), Step(20), Click(reward + "bg/btnClaim"), Step(30)},
         daily, daily + "bg/btnClose", {}, 1},  // its close button is its one control
        {"reward box over the calendar", "", {Click("Canvas/Home/RightFrame/btnDaily"), Step(20)}, reward,
         reward + "bg/btnClaim", {}},
        {"settings", "", {Click("Canvas/Home/btnSetting"), Step(20)}, "Canvas/Home/panelSetting/",
         "Canvas/Home/panelSetting/Panel/RowSound",
         {"Canvas/Home/panelSetting/Panel/RowSound/btnSound", "Canvas/Home/panelSetting/Panel/RowMusic/btnMusic"}},
        {"rate prompt", "", {Key("back"), Step(10)}, "Canvas/RateApp/", "Canvas/RateApp/panel/Panel/btnYes", {}},
        {"purchase shop", "", {Click("Canvas/Home/RightFrame/btnShopIAP"), Step(30)}, "Canvas/Overlays/UIShopIAP(Clone)/",
         "", {}},
        {"item shop", "",
         {Click("Canvas/Home/btnPlay"), Step(30), Click("Canvas/SelectLevel/Map/Content/Level1"), Step(30)}, items,
         items + "objStart", {}},
        {"pause panel", "--seed 3 --play-level 1", {Step(200), Key("pause"), Step(10)}, "Canvas/GamePlay/panelPause/",
         "Canvas/GamePlay/panelPause/card/btnResume", {}},
    };
    // Six downs followed by seven ups go one step past the starting point, so both ends of a short
    // list are pushed against.
    const char* walk[] = {"down", "down", "down", "down", "down", "down", "up", "up", "up", "up", "up", "up", "up",
                          "left", "right", "right", "down", "down"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto dir = e2e::TempDirTutorialDone("focus");
        std::vector<std::string> script{Step(60)};
        script.insert(script.end(), c.open.begin(), c.open.end());
        // Index of the first key line; its state answer is at first + 1, the next at first + 3.
        const size_t first = script.size();
        for (const char* k : walk) {
            script.push_back(Key(k));
            script.push_back(kState);
        }
        e2e::Result r = e2e::Run("--automation --now 2027-01-05T09:30:00 --data-dir " + dir.string() + " " + c.args,
                                 script, "TZ=UTC");
        // A failed ASSERT ends the whole test, so later cases do not run.
        ASSERT_EQ(r.answers.size(), script.size()) << r.out.substr(0, 2000);
        std::set<std::string> visited;
        for (size_t i = first + 1; i < script.size(); i += 2) {
            const json& focus = r.answers[i]["focus"];
            ASSERT_TRUE(focus.is_string()) << r.answers[i];
            const std::string at = focus.get<std::string>();
            // rfind with position 0 matches only at the start. For i = first + 5 the index is 5 /
            // 2 = 2, the third key.
            EXPECT_EQ(at.rfind(c.inside, 0), 0u) << walk[(i - first) / 2] << " left the modal for " << at;
            visited.insert(at);
        }
        if (!c.primary.empty()) {
            EXPECT_EQ(r.answers[first + 1]["focus"], c.primary);
        }
        EXPECT_GE(visited.size(), c.stops) << "the keys move among the modal's controls";
        for (const std::string& n : c.never) EXPECT_EQ(visited.count(n), 0u) << n << " is a stop of its own";
    }
}
