#include <gtest/gtest.h>

#include "E2eSupport.h"

using nlohmann::json;

// A booster count written behind the shop's back (here after the load-time clamp) must not flood
// the field with pickups when the level starts: the level plays and the count is consumed.
TEST(BoosterFlood, AbsurdCountWrittenDuringTheRunStillStartsTheLevel) {
    auto dir = e2e::TempDirTutorialDone("flood");
    e2e::Result r = e2e::Run("--automation --seed 5 --data-dir " + dir.string(),
                             {
                                 R"({"op":"set_pref","key":"TutGame","int":17})",
                                 R"({"op":"set_pref","key":"Bullet1","int":100000})",
                                 R"({"op":"screen","name":"GAMEPLAY"})",
                                 R"({"op":"step","frames":300})",
                                 R"({"op":"state"})",
                                 R"({"op":"prefs"})",
                             });
    ASSERT_EQ(r.status, 0) << r.out;
    ASSERT_EQ(r.answers.size(), 6u) << r.out;
    EXPECT_EQ(r.answers[4]["gameState"], "PLAY") << r.answers[4];
    EXPECT_EQ(r.answers[5]["prefs"]["Bullet1"], 0) << r.answers[5];
}
