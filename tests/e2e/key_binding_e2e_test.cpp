#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "E2eSupport.h"

namespace {
using namespace e2e::lines;
std::string Key(const char* k) { return std::string(R"({"op":"key","key":")") + k + R"("})"; }
std::string Keyboard(const char* k) { return std::string(R"({"op":"keyboard","key":")") + k + R"("})"; }
const std::string kPanel = "Canvas/Home/panelKeys/Panel/";
}  // namespace

// The keys panel as a player meets it. Opened by mouse from the settings; by keyboard the rocket's
// row waits for a key: A is refused (steering left has it) and nothing changes, Left Shift is
// taken and stored; the controller's back button stops a wait and then closes the panel over the
// still open settings. In a level the new key launches a rocket and Space no longer does; RESET
// TO DEFAULTS brings Space back.
TEST(KeyBinding, AKeyIsBoundByKeyboardRefusedWhenTakenUsedInPlayAndReset) {
    const auto dir = e2e::TempDirTutorialDone("keys");
    e2e::Result r = e2e::Run(
        "--automation --data-dir " + dir.string(),
        {Step(60), Click("Canvas/Home/btnSetting"), Step(30), Click("Canvas/Home/panelSetting/Panel/btnKeys"),
         Step(30), Key("down"), Key("down"), Key("down"), Key("down"), Key("down"), kState, Key("enter"),
         Keyboard("A"), Step(2), kUi, Key("enter"), Keyboard("Left Shift"), Step(2), kUi, R"({"op":"prefs"})",
         Key("enter"), Key("back"), Step(2), kUi, Key("back"), Step(20), kUi});
    ASSERT_EQ(r.status, 0) << r.out;
    ASSERT_EQ(r.answers.size(), 27u) << r.out;
    EXPECT_EQ(r.answers[10]["focus"], kPanel + "btnKey4") << r.answers[10];
    const std::string refused = r.answers[14].dump();
    EXPECT_NE(refused.find("A IS ALREADY STEER LEFT"), std::string::npos) << refused;
    EXPECT_NE(refused.find("SPACE"), std::string::npos) << "the rocket keeps its key";
    const std::string bound = r.answers[18].dump();
    EXPECT_NE(bound.find("ROCKET IS NOW LEFT SHIFT"), std::string::npos) << bound;
    EXPECT_EQ(r.answers[19]["prefs"]["key.rocket"], "Left Shift") << r.answers[19];
    EXPECT_EQ(r.answers[19]["prefs"]["key.left"], "A") << r.answers[19];
    const std::string cancelled = r.answers[23].dump();
    EXPECT_NE(cancelled.find(kPanel + "btnKey4"), std::string::npos) << "the back button only stopped the wait";
    EXPECT_NE(cancelled.find("LEFT SHIFT"), std::string::npos) << cancelled;
    const std::string closed = r.answers[26].dump();
    EXPECT_EQ(closed.find("panelKeys"), std::string::npos) << closed;
    EXPECT_NE(closed.find("Canvas/Home/panelSetting/Panel/btnKeys"), std::string::npos) << closed;

    r = e2e::Run("--automation --play-level 1 --data-dir " + dir.string(),
                 {Step(420), kState, Keyboard("Space"), Step(20), kState, Keyboard("Left Shift"), Step(20), kState});
    ASSERT_EQ(r.status, 0) << r.out;
    ASSERT_EQ(r.answers.size(), 8u) << r.out;
    const int rockets = r.answers[1]["rocket"].get<int>();
    ASSERT_GT(rockets, 0) << r.answers[1];
    EXPECT_EQ(r.answers[4]["rocket"], rockets) << "Space no longer launches";
    EXPECT_EQ(r.answers[7]["rocket"], rockets - 1) << "Left Shift does";

    r = e2e::Run("--automation --data-dir " + dir.string(),
                 {Step(60), Click("Canvas/Home/btnSetting"), Step(30), Click("Canvas/Home/panelSetting/Panel/btnKeys"),
                  Step(30), Click(kPanel + "btnReset"), Step(20), kUi, R"({"op":"prefs"})"});
    ASSERT_EQ(r.status, 0) << r.out;
    ASSERT_EQ(r.answers.size(), 9u) << r.out;
    EXPECT_NE(r.answers[7].dump().find("KEYS RESET TO DEFAULTS"), std::string::npos) << r.answers[7];
    EXPECT_EQ(r.answers[8]["prefs"]["key.rocket"], "Space") << r.answers[8];
    std::filesystem::remove_all(dir);
}
