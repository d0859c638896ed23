#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "E2eSupport.h"

// The shake and flash setting as a player reaches it: by keyboard on the home screen's settings
// panel, by mouse on a level's pause panel, each press stored, the next start showing it.
TEST(Comfort, ShakeAndFlashSettingByKeyboardAndMouseIsKept) {
    const auto dir = e2e::TempDirTutorialDone("comfort");
    e2e::Result r = e2e::Run(
        "--automation --data-dir " + dir.string(),
        {R"({"op":"step","frames":60})", R"({"op":"click","name":"btnSetting"})", R"({"op":"step","frames":40})",
         R"({"op":"key","key":"down"})", R"({"op":"key","key":"down"})", R"({"op":"key","key":"down"})",
         R"({"op":"state"})", R"({"op":"key","key":"enter"})", R"({"op":"step","frames":3})", R"({"op":"ui"})"});
    ASSERT_EQ(r.status, 0) << r.out;
    ASSERT_EQ(r.answers.size(), 10u) << r.out;
    EXPECT_EQ(r.answers[6]["focus"], "Canvas/Home/panelSetting/Panel/btnEffects") << r.answers[6];
    EXPECT_NE(r.answers[9].dump().find("SHAKE & FLASH: REDUCED"), std::string::npos) << r.answers[9];

    r = e2e::Run("--automation --play-level 1 --data-dir " + dir.string(),
                 {R"({"op":"step","frames":120})", R"({"op":"key","key":"pause"})", R"({"op":"step","frames":40})",
                  R"({"op":"ui"})", R"({"op":"click","name":"btnEffects"})", R"({"op":"step","frames":3})",
                  R"({"op":"prefs"})"});
    ASSERT_EQ(r.status, 0) << r.out;
    ASSERT_EQ(r.answers.size(), 7u) << r.out;
    EXPECT_NE(r.out.find("SHAKE & FLASH: REDUCED"), std::string::npos) << "the pause panel shows the stored level";
    EXPECT_EQ(r.answers[4].value("ok", false), true) << r.answers[4];
    EXPECT_EQ(r.answers[6]["prefs"]["effects"], 2) << r.answers[6];
    std::filesystem::remove_all(dir);
}
