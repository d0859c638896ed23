#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "E2eSupport.h"

using nlohmann::json;
using namespace e2e::lines;
namespace fs = std::filesystem;

namespace {
std::string Key(const std::string& k, bool hold) {
    return R"({"op":"key","key":")" + k + R"(","hold":)" + (hold ? "true" : "false") + "}";
}
std::string Tap(const std::string& k) { return R"({"op":"key","key":")" + k + R"("})"; }
std::string Frames(int n) { return R"({"op":"step","frames":)" + std::to_string(n) + "}"; }
std::string Window(const std::string& ev) { return R"({"op":"window","event":")" + ev + R"("})"; }
// The level is built and the fly-in over.
const std::string kSettle = R"({"op":"step","seconds":6})";
}  // namespace

// Keys steer at a fixed speed inside the ship's rectangle and hold the ship (full speed);
// letting go of every key gives the slow motion of a lifted finger; Space launches a rocket.
TEST(Desktop, KeysSteerHoldTheShipAndLaunchRockets) {
    auto dir = e2e::TempDirTutorialDone("keys");
    e2e::Result r = e2e::Run("--automation --seed 3 --play-level 1 --data-dir " + dir.string(),
                             {kSettle, kState,                                        // 0 1
                              Key("right", true), Frames(29), kState,                 // 2 3 4: 30 frames held
                              Key("right", false), kState,                            // 5 6
                              Key("left", true), Key("down", true), Frames(200), kState,  // 7 8 9 10
                              Key("left", false), Key("down", false), kState,          // 11 12 13
                              Tap("fire"), kState});                                   // 14 15
    ASSERT_EQ(r.answers.size(), 16u) << r.out;
    const json start = r.answers[1];
    ASSERT_EQ(start["gameState"], "PLAY") << start;
    const double x0 = start["ship"]["x"].get<double>();
    // 30 frames of 1/60 s at 7 units a second.
    EXPECT_NEAR(r.answers[4]["ship"]["x"].get<double>() - x0, 3.5, 0.15);
    EXPECT_EQ(r.answers[4]["timeScale"], 1.0);
    EXPECT_NEAR(r.answers[6]["timeScale"].get<double>(), 0.4, 1e-6);
    EXPECT_NEAR(r.answers[10]["ship"]["x"].get<double>(), -3.5, 1e-4) << "the rectangle's left edge";
    EXPECT_NEAR(r.answers[10]["ship"]["y"].get<double>(), -5.0, 1e-4) << "the rectangle's bottom edge";
    EXPECT_EQ(r.answers[10]["timeScale"], 1.0);
    EXPECT_NEAR(r.answers[13]["timeScale"].get<double>(), 0.4, 1e-6);
    EXPECT_EQ(r.answers[15]["rocket"].get<int>(), start["rocket"].get<int>() - 1);
}

// Leaving the window in play opens the pause panel and silences the game until it comes back;
// in a menu it only silences. The panel then works with the keys: the ring starts on RESUME.
TEST(Desktop, FocusLossPausesPlayAndMutesMenusOnlyMute) {
    auto dir = e2e::TempDirTutorialDone("focus");
    e2e::Result r = e2e::Run("--automation --seed 3 --play-level 1 --data-dir " + dir.string(),
                             {kSettle,                                   // 0
                              Window("focus_lost"), kState,              // 1 2
                              Window("focus_gained"), kState,            // 3 4
                              Tap("down"), kState,                       // 5 6: the ring shows
                              Tap("enter"), Frames(30), kState,          // 7 8 9: resume pressed
                              Window("minimize"), kState,                // 10 11
                              Window("restore"), Tap("p"), kState,       // 12 13 14: P pauses too
                              R"({"op":"screen","name":"HOME"})", Frames(5),  // 15 16
                              Window("focus_lost"), kState,              // 17 18
                              Window("focus_gained"), kState});          // 19 20
    ASSERT_EQ(r.answers.size(), 21u) << r.out;
    EXPECT_EQ(r.answers[2]["panel"], "pause");
    EXPECT_EQ(r.answers[2]["gameState"], "PAUSE");
    EXPECT_EQ(r.answers[2]["timeScale"], 0.0);
    EXPECT_EQ(r.answers[2]["audioSuspended"], true);
    EXPECT_EQ(r.answers[4]["audioSuspended"], false);
    EXPECT_EQ(r.answers[4]["panel"], "pause") << "coming back does not resume by itself";
    EXPECT_EQ(r.answers[6]["focus"], "Canvas/GamePlay/panelPause/card/btnResume");
    EXPECT_EQ(r.answers[9]["gameState"], "PLAY") << r.answers[9];
    EXPECT_EQ(r.answers[9]["panel"], "none");
    EXPECT_EQ(r.answers[11]["panel"], "pause");
    EXPECT_EQ(r.answers[11]["audioSuspended"], true);
    EXPECT_EQ(r.answers[14]["audioSuspended"], false);
    EXPECT_EQ(r.answers[18]["screen"], "HOME");
    EXPECT_EQ(r.answers[18]["audioSuspended"], true);
    EXPECT_EQ(r.answers[18]["overlay"], nullptr);
    EXPECT_EQ(r.answers[20]["audioSuspended"], false);
}

// Menus by keys alone: from the home screen into a level.
TEST(Desktop, MenusAreNavigableWithArrowsAndEnter) {
    auto dir = e2e::TempDirTutorialDone("menus");
    e2e::Result r = e2e::Run("--automation --data-dir " + dir.string(),
                             {Frames(30), Tap("enter"), kState,  // 0 1 2: the first Enter only shows the ring
                              Tap("down"), kState, Tap("up"), kState,  // 3 4 5 6
                              Tap("enter"), Frames(90), kState});      // 7 8 9
    ASSERT_EQ(r.answers.size(), 10u) << r.out;
    EXPECT_EQ(r.answers[2]["focus"], "Canvas/Home/btnPlay");
    EXPECT_EQ(r.answers[2]["screen"], "HOME");
    EXPECT_NE(r.answers[4]["focus"], "Canvas/Home/btnPlay");
    EXPECT_EQ(r.answers[6]["focus"], "Canvas/Home/btnPlay");
    EXPECT_EQ(r.answers[9]["screen"], "SELECTLEVEL") << r.answers[9];
}

// The level map scrolls with the keyboard focus: arrows reach an unlocked level far above the
// first view, the view stops at the last unlocked one, and Enter starts it.
TEST(Desktop, LevelMapScrollsWithTheKeyboardFocus) {
    auto dir = e2e::TempDirTutorialDone("mapkeys");
    std::vector<std::string> lines = {R"({"op":"set_pref","key":"max","int":20})", Frames(30),
                                      Click("Canvas/Home/btnPlay"), Frames(60), Tap("enter"), Frames(2), kState};
    for (int i = 0; i < 15; ++i) lines.insert(lines.end(), {Tap("up"), Frames(3)});
    lines.insert(lines.end(), {kState, Tap("up"), Frames(3), kState, Tap("down"), Frames(3), kState});
    const size_t atTwenty = 7 + 30, past = atTwenty + 3, back = past + 3;
    lines.insert(lines.end(), {Tap("enter"), Frames(60), kState, R"({"op":"ui"})"});
    e2e::Result r = e2e::Run("--automation --seed 4 --data-dir " + dir.string(), lines);
    ASSERT_EQ(r.answers.size(), lines.size()) << r.out;
    const std::string map = "Canvas/SelectLevel/Map/Content/";
    EXPECT_EQ(r.answers[6]["focus"], map + "Level5");  // the current level first
    EXPECT_EQ(r.answers[atTwenty]["focus"], map + "Level20");
    EXPECT_EQ(r.answers[past]["focus"], "Canvas/SelectLevel/btnBack");  // nothing unlocked above
    EXPECT_EQ(r.answers[back]["focus"].get<std::string>().rfind(map + "Level", 0), 0u) << r.answers[back];
    // Enter presses the focused level: its item shop opens before the level starts.
    const json& chosen = r.answers[r.answers.size() - 2];
    EXPECT_EQ("Level" + std::to_string(chosen["level"].get<int>()),
              r.answers[back]["focus"].get<std::string>().substr(map.size()));
    EXPECT_NE(r.answers.back().dump().find("objStart"), std::string::npos);
}

// F11 (or Alt+Enter) toggles full screen; the choice and the window size come back next time, and
// a damaged settings file is reported and replaced by the defaults.
TEST(Desktop, FullScreenChoicePersistsAndBadSettingsFallBack) {
    auto dir = e2e::TempDirTutorialDone("fullscreen");
    e2e::Result first = e2e::Run("--automation --data-dir " + dir.string(), {Tap("f11"), kState});
    ASSERT_EQ(first.answers.size(), 2u) << first.out;
    EXPECT_EQ(first.answers[1]["window"]["fullscreen"], true);
    e2e::Result second = e2e::Run("--automation --data-dir " + dir.string(), {kState, Window("windowed"), kState});
    ASSERT_EQ(second.answers.size(), 3u) << second.out;
    EXPECT_EQ(second.answers[0]["window"]["fullscreen"], true);
    EXPECT_EQ(second.answers[2]["window"]["fullscreen"], false);
    EXPECT_EQ(e2e::Run("--automation --data-dir " + dir.string(), {kState}).answers.at(0)["window"]["fullscreen"], false);

    std::ofstream(dir / "window.json") << R"({"width": 600, "height": -4, "fullscreen": "yes")";
    e2e::Result bad = e2e::Run("--automation --data-dir " + dir.string(), {kState});
    ASSERT_EQ(bad.status, 0);
    ASSERT_EQ(bad.answers.size(), 1u) << bad.out;
    EXPECT_EQ(bad.answers[0]["window"]["fullscreen"], false);
    std::ofstream(dir / "window.json") << R"({"width": 600, "height": -4, "fullscreen": "yes"})";
    bad = e2e::Run("--automation --data-dir " + dir.string(), {kState});
    ASSERT_EQ(bad.answers.size(), 1u) << bad.out;
    EXPECT_EQ(bad.answers[0]["window"]["width"], 600) << "the good field is kept";
    EXPECT_EQ(bad.answers[0]["window"]["height"], 800);
    e2e::Result err = e2e::RunErr("--headless --frames 1 --data-dir " + dir.string() + " --assets " +
                                  std::string(VEXAR_SOURCE_DIR) + "/assets");
    EXPECT_NE(err.out.find("window.json"), std::string::npos) << err.out;
    EXPECT_NE(err.out.find("\"height\""), std::string::npos) << err.out;
}

// A game controller's stick, as the automation driver injects it, steers like the keys.
TEST(Desktop, StickSteers) {
    auto dir = e2e::TempDirTutorialDone("stick");
    e2e::Result r = e2e::Run("--automation --seed 3 --play-level 1 --data-dir " + dir.string(),
                             {kSettle, kState, R"({"op":"stick","x":0,"y":-1})", Frames(29), kState,
                              R"({"op":"stick","x":0,"y":0})", kState, R"({"op":"stick","x":2,"y":0})"});
    ASSERT_EQ(r.answers.size(), 8u) << r.out;
    EXPECT_NEAR(r.answers[4]["ship"]["y"].get<double>() - r.answers[1]["ship"]["y"].get<double>(), 3.5, 0.15);
    EXPECT_NEAR(r.answers[6]["timeScale"].get<double>(), 0.4, 1e-6);
    EXPECT_EQ(r.answers[7]["ok"], false);
}
