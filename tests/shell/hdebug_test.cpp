/*
 * Exercises the overlay that shows log lines on screen. Lines written through spdlog end up in a
 * static message list, and a frame trims that list and decides whether the panel is drawn. An
 * overlay also picks up lines logged before it existed, from the engine's store of recent lines.
 * Both stores outlive the scene, so they are emptied around the tests.
 */
#include "shell/HDebug.h"

#include <gtest/gtest.h>
#include <spdlog/spdlog.h>

#include "ShellFixture.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

using game::HDebug;

struct HDebugTest : ShellFixture {
    HDebug* overlay = nullptr;
    // The recent lines are cleared before the overlay is created, since it would otherwise take
    // over what an earlier test logged.
    void SetUp() override {
        ShellFixture::SetUp();
        engine::Log::Init(false);
        engine::Log::ClearRecent();
        HDebug::ClearMessages();
        overlay = scene->CreateObject("HDebug")->AddComponent<HDebug>();
        scene->Begin();
    }
    // The scene is destroyed first, so messages logged on the way out are cleared too.
    void TearDown() override {
        ShellFixture::TearDown();
        HDebug::ClearMessages();
    }
};

TEST_F(HDebugTest, KeepsTheSevenNewestAfterAFrame) {
    for (int i = 0; i < 10; ++i) spdlog::info("line {}", i);
    EXPECT_EQ(HDebug::Messages().size(), 10u);
    scene->Step(1 / 60.f);
    const auto kept = HDebug::Messages();
    ASSERT_EQ(kept.size(), 7u);
    EXPECT_EQ(kept.front().condition, "line 3");
    EXPECT_EQ(kept.back().condition, "line 9");
    EXPECT_TRUE(overlay->panelVisible());
}

TEST_F(HDebugTest, NothingLoggedDrawsNoPanel) {
    scene->Step(1 / 60.f);
    EXPECT_FALSE(overlay->panelVisible());
}

TEST_F(HDebugTest, CollectsOnlyWhileEnabledAndKeepsMessagesWhenDisabled) {
    spdlog::warn("kept");
    overlay->SetEnabled(false);
    spdlog::info("missed");
    // Enabling again must not fetch the line logged in between, and the earlier warning has to
    // survive the switch.
    overlay->SetEnabled(true);
    const auto kept = HDebug::Messages();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].type, engine::LogLevel::Warning);
}

TEST_F(HDebugTest, ColoursBySeverity) {
    const glm::vec4 white{1.f};
    // The second argument is the colour for plain messages; errors and exceptions replace it with
    // red.
    EXPECT_EQ(HDebug::ColorFor(engine::LogLevel::Log, white), white);
    EXPECT_EQ(HDebug::ColorFor(engine::LogLevel::Exception, white), glm::vec4(1.f, 0.f, 0.f, 1.f));
    EXPECT_EQ(HDebug::ColorFor(engine::LogLevel::Error, white), glm::vec4(1.f, 0.f, 0.f, 1.f));
    const glm::vec4 warn = HDebug::ColorFor(engine::LogLevel::Warning, white);
    EXPECT_EQ(warn.r, 1.f);
    EXPECT_GT(warn.g, 0.9f);
    EXPECT_EQ(warn.b < 0.1f, true);
}

TEST_F(HDebugTest, PanelSitsAtTheTopLeftMargin) {
    spdlog::info("hello");
    scene->Step(1 / 60.f);
    engine::GameObject* panel = scene->Find("HDebug/HDebugCanvas/Panel");
    ASSERT_NE(panel, nullptr);
    const auto r = panel->GetComponent<engine::RectTransform>()->rect();
    EXPECT_NEAR(r.x, 10.f, 0.5f);
    EXPECT_NEAR(r.y, 10.f, 0.5f);
    // A margin of 10 on both sides gives 720 - 20 = 700 wide, and 0.3 * 1280 - 20 = 364 high.
    EXPECT_NEAR(r.w, 720.f - 20.f, 0.5f);
    EXPECT_NEAR(r.h, 0.3f * 1280.f - 20.f, 0.5f);
}

// Lines logged before any overlay exists (a damaged record found while the store loads) are shown
// by the first overlay; a later overlay does not repeat them.
TEST_F(HDebugTest, ShowsWhatWasLoggedBeforeItExisted) {
    // The fixture's overlay is switched off, so the one created below is the one that takes over
    // the waiting lines.
    overlay->SetEnabled(false);
    HDebug::ClearMessages();
    engine::Log::ClearRecent();
    spdlog::warn("record damaged, defaults used");
    spdlog::info("store loaded");
    auto* late = scene->CreateObject("LateOverlay")->AddComponent<HDebug>();
    scene->Step(1 / 60.f);
    auto kept = HDebug::Messages();
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0].condition, "record damaged, defaults used");
    EXPECT_EQ(kept[0].type, engine::LogLevel::Warning);
    EXPECT_EQ(kept[1].condition, "store loaded");
    EXPECT_TRUE(late->panelVisible());

    scene->CreateObject("AnotherOverlay")->AddComponent<HDebug>();
    scene->Step(1 / 60.f);
    // Replaying the two lines for the second overlay would make this four.
    EXPECT_EQ(HDebug::Messages().size(), 2u);
}

// A scene built again (a restart) logs while loading, before its overlay exists.
TEST_F(HDebugTest, AfterTheLastOverlayGoesTheNextOneShowsWhatCameBetween) {
    // Destroying the scene takes the last overlay with it, so the warning below is logged with
    // nobody collecting.
    scene.reset();
    HDebug::ClearMessages();
    spdlog::warn("record damaged on the second start");
    scene = std::make_unique<engine::Scene>("Game");
    scene->CreateObject("HDebug")->AddComponent<HDebug>();
    scene->Begin();
    scene->Step(1 / 60.f);
    const auto kept = HDebug::Messages();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].condition, "record damaged on the second start");
}
