/*
 * Checks the rating prompt that can stand between an action and its start: Show takes the action
 * as a callback and runs it after the answer, or at once when the question is no longer due. The
 * stored "rate_ask" decides that; it is reset to 0 when the program starts, and at 2 the question
 * stops, reached by two refusals or one acceptance. The tests count callback runs in a field,
 * which tells a waiting action from one that ran.
 */
#include <gtest/gtest.h>

#include "MenuFixture.h"

using menus_test::MenuFixture;

namespace {

struct RateAppTest : MenuFixture {
    int done = 0;
    void Ask() {
        rate->Show([this] { ++done; });
    }
    bool PromptShown() { return rate->panel->activeSelf(); }
    // Press and release each get a frame of their own, so the game can see the key go down and
    // come up.
    void BackKey() {
        engine::Input::InjectKey(engine::KeyCode::Back, true);
        Frame();
        engine::Input::InjectKey(engine::KeyCode::Back, false);
        Frame();
    }
};

}  // namespace

TEST_F(RateAppTest, TwoRefusalsInARunStopTheQuestion) {
    Start();
    EXPECT_EQ(prefs().GetInt("rate_ask"), 0);
    for (int refusal = 1; refusal <= 2; ++refusal) {
        Ask();
        ASSERT_TRUE(PromptShown());
        EXPECT_EQ(done, refusal - 1) << "the action waits for the answer";
        Press(ButtonAt("Canvas/RateApp/panel/Panel/btnNo"));
        EXPECT_FALSE(PromptShown());
        EXPECT_EQ(prefs().GetInt("rate_ask"), refusal);
        EXPECT_EQ(done, refusal);
    }
    Ask();
    EXPECT_FALSE(PromptShown());
    EXPECT_EQ(done, 3) << "no question: the action runs at once";
    // The event counts requests, not visible prompts: the third one showed nothing and is still
    // included.
    EXPECT_EQ(analytics->Count("rate_show"), 3);
    EXPECT_EQ(analytics->Count("rate_later"), 2);
    EXPECT_TRUE(opened.empty());
}

TEST_F(RateAppTest, AcceptingOpensTheStorePageOnceAndStopsAsking) {
    Start();
    Ask();
    Press(ButtonAt("Canvas/RateApp/panel/Panel/btnYes"));
    EXPECT_EQ(prefs().GetInt("rate_ask"), 2);
    EXPECT_EQ(opened, std::vector<std::string>{"market://details?id=com.vexar.raid"});
    EXPECT_EQ(analytics->Count("rate_click_rate_app"), 1);
    EXPECT_EQ(done, 1);
    Ask();
    EXPECT_FALSE(PromptShown());
    EXPECT_EQ(done, 2);
    EXPECT_EQ(opened.size(), 1u);
}

TEST_F(RateAppTest, EveryProgramStartAsksAgain) {
    prefs().SetInt("rate_ask", 2);
    Start();
    EXPECT_EQ(prefs().GetInt("rate_ask"), 0);
    Ask();
    EXPECT_TRUE(PromptShown());
}

TEST_F(RateAppTest, TheLatestActionIsTheOneThatRuns) {
    Start();
    int first = 0;
    rate->Show([&first] { ++first; });
    // The second request replaces the pending callback; the first is dropped, not queued.
    Ask();
    rate->OnClickNo();
    EXPECT_EQ(first, 0);
    EXPECT_EQ(done, 1);
    // An answer with nothing pending only hides the prompt and counts.
    rate->panel->SetActive(true);
    rate->OnClickNo();
    EXPECT_FALSE(PromptShown());
    EXPECT_EQ(prefs().GetInt("rate_ask"), 2);
    EXPECT_EQ(done, 1);
}

TEST_F(RateAppTest, BackKeyAsksUntilAnsweredThenSkipsTheQuestion) {
    Start();
    BackKey();
    ASSERT_TRUE(PromptShown());
    Press(ButtonAt("Canvas/RateApp/panel/Panel/btnYes"));
    EXPECT_FALSE(PromptShown());
    EXPECT_EQ(prefs().GetInt("rate_ask"), 2);
    BackKey();
    EXPECT_FALSE(PromptShown()) << "accepted earlier in this run: straight to the quit";
    EXPECT_EQ(analytics->Count("rate_show"), 2);
}
