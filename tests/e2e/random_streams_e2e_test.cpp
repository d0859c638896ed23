#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "E2eSupport.h"

using nlohmann::json;
using namespace e2e::lines;

namespace {

const std::string kSpin = "Canvas/Home/RightFrame/btnSpin";
const std::string kWheel = "Canvas/Overlays/UISpin(Clone)/";
const std::string kClaim = "Canvas/Popups/PopupReward(Clone)/bg/btnClaim";

// Level 1 from the home screen, with or without the day's free spin (and its prize claimed) first;
// two `state` answers: as the level starts and some waves later.
e2e::Result PlayLevelOne(bool spinFirst, const std::string& name) {
    auto dir = e2e::TempDirTutorialDone(name);
    std::vector<std::string> script = {Step(30)};
    if (spinFirst)
        script.insert(script.end(), {Click(kSpin), Step(30), Click(kWheel + "btnFreeSpin"), Step(480), kState,
                                     Click(kClaim), Step(30), Click(kWheel + "btnBack"), Step(30)});
    script.insert(script.end(), {Click("Canvas/Home/btnPlay"), Step(30), Click("Canvas/SelectLevel/Map/Content/Level1"),
                                 Step(30), Click("Canvas/SelectLevel/PanelShop/objStart"), Step(240), kState,
                                 Pointer("down", 360, 1200)});
    // Firing while sweeping under the formation: kills, drops and the next waves all draw.
    for (int i = 0; i < 60; ++i) script.insert(script.end(), {Pointer("move", 160 + (i % 8) * 50, 1200), Step(20)});
    script.push_back(kState);
    e2e::Result r = e2e::Run("--automation --seed 21 --now 2027-01-05T09:30:00 --data-dir " + dir.string(), script,
                             "TZ=UTC");
    EXPECT_EQ(r.answers.size(), script.size()) << r.out.substr(0, 2000);
    for (size_t i = 0; i < r.answers.size(); ++i) EXPECT_TRUE(r.answers[i].value("ok", false)) << name << " " << i << ": " << r.answers[i];
    return r;
}

// What a level draws comes from its own stream, seeded from the run's seed, the level and the
// attempt: a free spin on the home screen before it (which draws from the wheel's stream) leaves
// the level's waves as they would have been without it.
TEST(RandomStreams, ALevelAfterAFreeSpinDrawsWhatItDrawsWithoutOne) {
    const size_t early = 123;  // back from the last answer: the state at the level's start
    const e2e::Result spun = PlayLevelOne(true, "streams-spin");
    const e2e::Result plain = PlayLevelOne(false, "streams-plain");
    ASSERT_GE(plain.answers.size(), early);
    ASSERT_EQ(spun.answers.size(), plain.answers.size() + 9);
    const json& wheel = spun.answers[5];
    ASSERT_TRUE(wheel["spin"]["drawn"].is_number()) << wheel;
    EXPECT_FALSE(wheel["spin"]["turning"].get<bool>()) << "the wheel has landed";

    for (size_t back : {early, size_t{1}}) {
        const json& a = spun.answers[spun.answers.size() - back];
        const json& b = plain.answers[plain.answers.size() - back];
        SCOPED_TRACE(back == early ? "at the start" : "waves later");
        EXPECT_EQ(a["screen"], "GAMEPLAY");
        EXPECT_EQ(a["levelRandom"]["attempt"], 1);
        EXPECT_GT(a["levelRandom"]["draws"].get<int>(), 0);
        if (back == 1) {
            EXPECT_GT(a["wave"].get<int>(), 1) << "the ship got through a wave";
        }
        for (const char* key : {"levelRandom", "wave", "countWave", "enemies", "score", "boss"})
            EXPECT_EQ(a[key], b[key]) << key;
    }
}

}  // namespace
