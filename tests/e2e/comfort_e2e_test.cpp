#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "E2eSupport.h"

namespace {
std::string Key(const char* k) { return std::string(R"({"op":"key","key":")") + k + R"("})"; }
}  // namespace

// The comfort settings as a player reaches them. On the home screen's settings panel by keyboard:
// the music slider stepped down twice (heard at once, stored), the shake and flash button pressed.
// On a level's pause panel by mouse: both show what is stored, the sound slider dragged, the
// outline switched on. The next start hands the stored volumes to the audio at once.
TEST(Comfort, SettingsByKeyboardOnTheHomeScreenAndByMouseOnThePausePanelAreKept) {
    const auto dir = e2e::TempDirTutorialDone("comfort");
    e2e::Result r = e2e::Run("--automation --data-dir " + dir.string(),
                             {e2e::lines::Step(60), e2e::lines::Click("Canvas/Home/btnSetting"), e2e::lines::Step(40), Key("down"),
                              Key("down"), Key("down"), Key("down"), e2e::lines::kState, Key("left"), Key("left"),
                              e2e::lines::kState, Key("down"), e2e::lines::kState, Key("enter"), e2e::lines::Step(3), e2e::lines::kUi,
                              R"({"op":"prefs"})"});
    ASSERT_EQ(r.status, 0) << r.out;
    ASSERT_EQ(r.answers.size(), 17u) << r.out;
    const std::string panel = "Canvas/Home/panelSetting/Panel/";
    EXPECT_EQ(r.answers[7]["focus"], panel + "sldMusic") << r.answers[7];
    EXPECT_EQ(r.answers[10]["focus"], panel + "sldMusic") << "the slider keeps the focus while stepped";
    EXPECT_FLOAT_EQ(r.answers[10]["audioMix"]["music"].get<float>(), 0.8f) << r.answers[10];
    EXPECT_FLOAT_EQ(r.answers[10]["audioMix"]["effects"].get<float>(), 1.f) << r.answers[10];
    EXPECT_EQ(r.answers[12]["focus"], panel + "btnEffects") << r.answers[12];
    EXPECT_NE(r.answers[15].dump().find("SHAKE & FLASH: REDUCED"), std::string::npos) << r.answers[15];
    EXPECT_NE(r.answers[15].dump().find("80%"), std::string::npos) << r.answers[15];
    EXPECT_EQ(r.answers[16]["prefs"]["musicVolume"], 80) << r.answers[16];
    EXPECT_EQ(r.answers[16]["prefs"]["effects"], 1) << r.answers[16];

    // The pause panel's sound track runs from x 194 to 526 at y 768.
    r = e2e::Run("--automation --play-level 1 --data-dir " + dir.string(),
                 {e2e::lines::Step(120), e2e::lines::kState, Key("pause"), e2e::lines::Step(40), e2e::lines::kUi,
                  e2e::lines::Pointer("down", 360, 768), e2e::lines::Step(2), e2e::lines::Pointer("move", 300, 790), e2e::lines::Step(2),
                  e2e::lines::Pointer("move", 293, 800), e2e::lines::Step(2), e2e::lines::kState, e2e::lines::Pointer("up", 293, 800),
                  e2e::lines::Step(2), e2e::lines::Click("Canvas/GamePlay/panelPause/card/btnShotOutline"), e2e::lines::Step(3),
                  R"({"op":"prefs"})", e2e::lines::kUi});
    ASSERT_EQ(r.status, 0) << r.out;
    ASSERT_EQ(r.answers.size(), 18u) << r.out;
    EXPECT_FLOAT_EQ(r.answers[1]["audioMix"]["music"].get<float>(), 0.8f) << "the stored volume is heard from the start";
    const std::string shown = r.answers[4].dump();
    EXPECT_NE(shown.find("SHAKE & FLASH: REDUCED"), std::string::npos) << "the pause panel shows the stored level";
    EXPECT_NE(shown.find("80%"), std::string::npos) << "and the stored music volume";
    EXPECT_FLOAT_EQ(r.answers[11]["audioMix"]["effects"].get<float>(), 0.3f) << r.answers[11];
    EXPECT_EQ(r.answers[16]["prefs"]["soundVolume"], 30) << r.answers[16];
    EXPECT_EQ(r.answers[16]["prefs"]["shotOutline"], 1) << r.answers[16];
    EXPECT_NE(r.answers[17].dump().find("OUTLINED SHOTS: ON"), std::string::npos) << r.answers[17];
    std::filesystem::remove_all(dir);
}
