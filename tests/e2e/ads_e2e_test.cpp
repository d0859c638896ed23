#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "E2eSupport.h"

using nlohmann::json;
using namespace e2e::lines;

namespace {

const std::string kAds = R"({"op":"ads"})";

// Play level 1 until the ship is destroyed and the continue offer shows.
std::vector<std::string> ToContinueOffer() {
    return {Step(200), Pointer("down", 360, 1100), Step(200), R"({"op":"hit_ship"})", Pointer("up", 360, 1100),
            Step(90)};
}

}  // namespace

// Every interstitial request fails down to the Disable id, then nothing more is asked; a game over
// then shows no ad. With one failure fewer, the Disable id fills and the game over shows it.
TEST(Ads, InterstitialChainFailsDownToDisable) {
    const std::vector<std::string> chain{"interstitial-high-1", "interstitial-medium-1", "interstitial-high-2",
                                         "interstitial-medium-2", "interstitial-disable"};
    struct Case {
        int fail;
        bool adAtGameOver;
    };
    for (Case c : {Case{5, false}, Case{4, true}}) {
        SCOPED_TRACE(c.fail);
        auto dir = e2e::TempDirTutorialDone("ads-chain" + std::to_string(c.fail));
        std::vector<std::string> script = ToContinueOffer();
        script.push_back(kState);
        script.push_back(R"({"op":"click","name":"btnClose"})");
        script.push_back(Step(30));
        script.push_back(kState);
        script.push_back(kAds);
        e2e::Result r = e2e::Run("--automation --seed 5 --play-level 1 --ads fail:" + std::to_string(c.fail) +
                                     " --data-dir " + dir.string(),
                                 script);
        ASSERT_EQ(r.answers.size(), script.size()) << r.out.substr(0, 2000);
        const json& offer = r.answers[6];
        const json& over = r.answers[9];
        const json& ads = r.answers[10];
        EXPECT_EQ(offer["panel"], "saveme") << offer;
        EXPECT_EQ(over["panel"], "gameover");
        std::vector<std::string> asked;
        std::vector<bool> filled;
        for (const json& q : ads["requests"])
            if (q["kind"] == "interstitial") {
                asked.push_back(q["unit"]);
                filled.push_back(q["filled"]);
            }
        if (c.adAtGameOver) {
            // The Disable id filled; the shown ad asks for the next one at once (HIGH_1 again).
            ASSERT_GE(asked.size(), 5u) << ads;
            EXPECT_EQ(std::vector<std::string>(asked.begin(), asked.begin() + 5), chain);
            EXPECT_TRUE(filled[4]);
            EXPECT_EQ(over["overlay"], "AdInterstitial") << over;
            EXPECT_EQ(over["ad"]["kind"], "interstitial");
        } else {
            EXPECT_EQ(asked, chain) << ads;
            EXPECT_EQ(filled, std::vector<bool>(5, false));
            EXPECT_FALSE(ads["interstitialLoaded"].get<bool>());
            EXPECT_TRUE(over["overlay"].is_null()) << over;
        }
    }
}

// The continue panel's video: watched to the end it continues the level; closed early it pays
// nothing and the offer stays.
TEST(Ads, ContinueByRewardedVideo) {
    struct Case {
        const char* action;
        const char* panelAfter;
        bool shipDeadAfter;
    };
    for (Case c : {Case{"finish", "none", false}, Case{"close", "saveme", true}}) {
        SCOPED_TRACE(c.action);
        auto dir = e2e::TempDirTutorialDone(std::string("ads-video-") + c.action);
        std::vector<std::string> script = ToContinueOffer();
        script.push_back(R"({"op":"click","name":"btnShowVideo"})");
        script.push_back(Step(30));
        script.push_back(kState);
        script.push_back(Step(60));
        script.push_back(std::string(R"({"op":"ad","action":")") + c.action + R"("})");
        script.push_back(Step(30));
        script.push_back(kState);
        script.push_back(kAds);
        e2e::Result r = e2e::Run("--automation --seed 5 --play-level 1 --data-dir " + dir.string(), script);
        ASSERT_EQ(r.answers.size(), script.size()) << r.out.substr(0, 2000);
        const json& watching = r.answers[8];
        EXPECT_EQ(watching["overlay"], "AdRewardedVideo") << watching;
        EXPECT_EQ(watching["panel"], "saveme");
        EXPECT_TRUE(r.answers[10]["ok"].get<bool>()) << r.answers[10];
        const json& after = r.answers[12];
        EXPECT_TRUE(after["overlay"].is_null()) << after;
        EXPECT_EQ(after["panel"], c.panelAfter) << after;
        EXPECT_EQ(after["shipDead"], c.shipDeadAfter);
        // The next video is asked for when this one closes.
        int videos = 0;
        for (const json& q : r.answers[13]["requests"]) videos += q["kind"] == "rewarded";
        EXPECT_EQ(videos, 2);
    }
}

// The banner shows on the home screen and goes when the player leaves it.
TEST(Ads, BannerOnTheHomeScreenOnly) {
    auto dir = e2e::TempDirTutorialDone("ads-banner");
    e2e::Result r = e2e::Run("--automation --data-dir " + dir.string(),
                             {Step(60), kState, R"({"op":"click","path":"Canvas/Home/btnPlay"})", Step(40), kState,
                              R"({"op":"screen","name":"HOME"})", Step(60), kState});
    ASSERT_EQ(r.answers.size(), 8u) << r.out.substr(0, 2000);
    EXPECT_TRUE(r.answers[1]["banner"].get<bool>()) << r.answers[1];
    EXPECT_FALSE(r.answers[4]["banner"].get<bool>()) << r.answers[4];
    EXPECT_TRUE(r.answers[7]["banner"].get<bool>()) << r.answers[7];
}
