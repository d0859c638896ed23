/*
 * Checks the small helpers of the shell: the press animation of buttons, show and hide with a time
 * scale, counters written as text, sound that follows the stored setting, delayed routines, a
 * turning component and the loading tips. The fixture offers one object in a running scene; Run
 * lets time pass, and the tests stop the time scale to tell game time from real time. The tip
 * tests need no scene.
 */
#include <gtest/gtest.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "shell/Extensions.h"
#include "shell/LoadingManager.h"
#include "shell/Rotate.h"
#include "shell/Utilss.h"
#include "ShellFixture.h"

using game::Extensions;

struct HelpersTest : ShellFixture {
    engine::GameObject* obj = nullptr;
    void SetUp() override {
        ShellFixture::SetUp();
        obj = scene->CreateObject("obj");
        scene->Begin();
    }
};

TEST_F(HelpersTest, ClickWhilePausedRunsTheActionAfterTwoTenthsOfRealTime) {
    engine::Time::timeScale = 0.f;
    int clicks = 0;
    Extensions::Click(&obj->transform(), [&] { ++clicks; });
    Run(0.1f);
    EXPECT_EQ(clicks, 0);
    // Halfway through the 0.2 seconds the button is at its largest, 1.1 times its size; at 0.25 it
    // is back to 1.
    EXPECT_NEAR(obj->transform().localScale().x, 1.1f, 0.01f);
    Run(0.15f);
    EXPECT_EQ(clicks, 1);
    EXPECT_NEAR(obj->transform().localScale().x, 1.f, 1e-4f);
}

TEST_F(HelpersTest, SecondPressFinishesTheFirstSoTheButtonDoesNotGrow) {
    int clicks = 0;
    Extensions::Click(&obj->transform(), [&] { ++clicks; });
    Run(0.05f);
    // The second press completes the first at once: its action runs now, giving 1, and the scale
    // returns to 1 before growing again. Without that, the new animation would start from a button
    // already enlarged.
    Extensions::Click(&obj->transform(), [&] { ++clicks; });
    EXPECT_EQ(clicks, 1);
    Run(0.3f);
    EXPECT_EQ(clicks, 2);
    EXPECT_NEAR(obj->transform().localScale().x, 1.f, 1e-4f);
}

TEST_F(HelpersTest, ShowAndHideSetTheTimeScaleFirst) {
    Extensions::Show(&obj->transform(), 0.f);
    EXPECT_EQ(engine::Time::timeScale, 0.f);
    EXPECT_TRUE(obj->activeSelf());
    // Hide is given no time scale and goes back to 1, so it also ends the pause set by Show.
    Extensions::Hide(&obj->transform());
    EXPECT_EQ(engine::Time::timeScale, 1.f);
    EXPECT_FALSE(obj->activeSelf());
}

TEST_F(HelpersTest, ShowTextAddsToTheCounterThenWrites) {
    auto* txt = obj->AddComponent<engine::Text>();
    struct Case {
        int start, value, after;
        const char* label;
    };
    // The value is added to the caller's counter, not put in its place: 3 and -1 give 2, and a
    // value of 0 only rewrites the label.
    for (const Case c : {Case{3, 0, 3, "Map: 3"}, Case{3, -1, 2, "Map: 2"}, Case{0, 25, 25, "Map: 25"}}) {
        int counter = c.start;
        Extensions::ShowText(&obj->transform(), txt, counter, c.value, "Map: ");
        EXPECT_EQ(counter, c.after);
        EXPECT_EQ(txt->GetText(), c.label);
    }
}

TEST_F(HelpersTest, PlayAudioHonoursTheStoredSoundSetting) {
    auto* source = obj->AddComponent<engine::AudioSource>();
    // Off, so that only PlayAudio can start the source.
    source->SetPlayOnAwake(false);
    source->SetClip(engine::AudioClip::Silent("beep", 1.f));
    prefs->SetInt("sound", 1);
    Extensions::PlayAudio(source, 0.4f);
    // The volume is set even with sound stored as off (1); only the playing is held back.
    EXPECT_FLOAT_EQ(source->volume(), 0.4f);
    EXPECT_FALSE(source->isPlaying());
    prefs->SetInt("sound", 0);
    Extensions::PlayAudio(source, 0.5f);
    EXPECT_TRUE(source->isPlaying());
}

TEST_F(HelpersTest, DelayedActionsInGameTimeAndRealTime) {
    // An empty component, needed only to run the routines.
    struct Host : engine::Behaviour {};
    auto* host = obj->AddComponent<Host>();
    int scaled = 0, real = 0;
    engine::Time::timeScale = 0.f;
    host->StartRoutine(game::Utilss::delayCoroutine([&] { ++scaled; }, 0.5f));
    host->StartRoutine(game::Utilss::delayCoroutineRealtime([&] { ++real; }, 0.5f));
    Run(0.6f);
    EXPECT_EQ(scaled, 0);
    EXPECT_EQ(real, 1);
    engine::Time::timeScale = 1.f;
    Run(0.6f);
    EXPECT_EQ(scaled, 1);
    // Still 1 after another 0.6 seconds: a delayed action runs once.
    EXPECT_EQ(real, 1);
}

TEST_F(HelpersTest, RotateTurnsAHundredDegreesPerScaledSecond) {
    auto* r = obj->AddComponent<game::Rotate>();
    Run(0.5f);
    // 0.5 seconds at 100 degrees each is 50. The tolerance of 2 leaves room for one frame more or
    // less, about 1.7 degrees at 60 frames per second.
    EXPECT_NEAR(r->angle.y, 50.f, 2.f);
    engine::Time::timeScale = 0.f;
    Run(0.5f);
    EXPECT_NEAR(r->angle.y, 50.f, 2.f);
}

TEST(TipsTest, SplitDropsEmptyLinesOnEveryLineBreak) {
    // Holds a line of blanks, CR LF pairs, an empty line, a lone CR between two tips, and blanks
    // after the last tip, which are trimmed.
    const auto tips = game::LoadingManager::SplitTips("  \r\nfirst tip\r\n\nsecond\rthird  \n\n");
    EXPECT_EQ(tips, (std::vector<std::string>{"first tip", "second", "third"}));
    EXPECT_TRUE(game::LoadingManager::SplitTips(" \n\r\n ").empty());
}

TEST(TipsTest, FormatIsTipsColonAndUpperCaseWithoutSpace) {
    EXPECT_EQ(game::LoadingManager::FormatTip("  collect 25 mana "), "Tips:COLLECT 25 MANA");
}

TEST(TipsTest, ShippedTipsHaveAtLeastADozenLines) {
    // Reads the real asset from the source tree, so a tips file that is missing or cut short fails
    // here.
    engine::Resources::SetRoot(VEXAR_SOURCE_DIR "/assets");
    const auto text = engine::Resources::LoadText("Tut");
    ASSERT_TRUE(text);
    EXPECT_GE(game::LoadingManager::SplitTips(*text).size(), 12u);
}
