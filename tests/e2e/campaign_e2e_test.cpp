#include <gtest/gtest.h>

#include <fstream>

#include "E2eSupport.h"

using nlohmann::json;
using namespace e2e::lines;

namespace {

// Returns the first element with that name or nullptr. The pointer leads into ui, which therefore
// has to outlive it.
const json* Element(const json& ui, const std::string& name) {
    for (auto& e : ui["elements"])
        if (e["name"] == name) return &e;
    return nullptr;
}

}  // namespace

// The last level won: the banner over the victory panel, "next" to the level map with the
// credits in front, and every level of the map open.
TEST(Campaign, WinningTheLastLevelShowsTheFinaleAndTheLevelMap) {
    auto dir = e2e::TempDirTutorialDone("finale");
    std::vector<std::string> script = {
        R"({"op":"set_pref","key":"KeyUpgradeData","string":)" + json(e2e::VeteranShips()).dump() + "}",
        R"({"op":"set_pref","key":"max","int":35})",
        R"({"op":"set_pref","key":"level","int":35})",
        R"({"op":"set_pref","key":"coin","int":2000000})",
        R"({"op":"restart"})",
        Step(210),
        kState,
        Pointer("down", 360, 1040),
    };
    const size_t started = 6;
    std::vector<size_t> states;
    // Long enough for the last level's waves and its boss, the hardest fight of the campaign.
    for (int i = 0; i < 7000; ++i) {
        const int k = i % 24;
        const int x = 60 + 50 * (k < 12 ? k : 24 - k);
        script.push_back(Pointer("move", x, 1040));
        script.push_back(Step(10));
        states.push_back(script.size());
        script.push_back(kState);
        if (i % 12 == 11) {
            script.push_back(Pointer("up", x, 1040));
            script.push_back(R"({"op":"click","name":"btnBuyCoin"})");
            script.push_back(Step(20));
            script.push_back(Pointer("down", x, 1040));
        }
    }
    script.push_back(Pointer("up", 360, 1040));
    const size_t victoryUi = script.size();
    script.push_back(kUi);
    script.push_back(R"({"op":"click","name":"btnNext"})");
    script.push_back(Step(30));
    const size_t mapState = script.size();
    script.push_back(kState);
    const size_t creditsUi = script.size();
    script.push_back(kUi);
    script.push_back(R"({"op":"click","name":"btnFinaleClose"})");
    script.push_back(Step(10));
    const size_t mapUi = script.size();
    script.push_back(kUi);
    const size_t prefs = script.size();
    script.push_back(R"({"op":"prefs"})");

    e2e::Result r = e2e::Run("--automation --ads nofill --seed 4 --play-level 35 --data-dir " + dir.string(), script);
    ASSERT_EQ(r.answers.size(), script.size()) << r.out.substr(0, 2000);
    ASSERT_EQ(r.answers[started]["level"], 35);
    ASSERT_EQ(r.answers[started]["hull"], "Sprites/ships/ship2");

    bool won = false;
    for (size_t i : states)
        if (r.answers[i]["panel"] == "victory") won = true;
    ASSERT_TRUE(won) << "level 35 was not won: " << r.answers[states.back()];

    const json* banner = Element(r.answers[victoryUi], "txtFinale");
    ASSERT_NE(banner, nullptr) << "no finale banner over the victory panel";
    EXPECT_EQ((*banner)["text"], "CAMPAIGN COMPLETE!");

    EXPECT_EQ(r.answers[mapState]["screen"], "SELECTLEVEL");
    EXPECT_NE(Element(r.answers[creditsUi], "txtThanks"), nullptr) << "no credits screen";
    EXPECT_EQ(Element(r.answers[mapUi], "txtThanks"), nullptr) << "the credits stay after closing";

    // The map shows its top end: every level button in view is open, the last one included,
    // and the stored progress passed the last level.
    ASSERT_NE(Element(r.answers[mapUi], "Level35"), nullptr) << r.answers[mapUi];
    int shown = 0;
    for (int level = 1; level <= 35; ++level) {
        const json* b = Element(r.answers[mapUi], "Level" + std::to_string(level));
        if (!b) continue;
        ++shown;
        EXPECT_TRUE((*b)["interactable"].get<bool>()) << level;
    }
    EXPECT_GE(shown, 4);
    EXPECT_EQ(r.answers[prefs]["prefs"]["max"], 36);
}
