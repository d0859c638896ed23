/*
 * Checks how ToolManager loads and shows banners, interstitials and rewarded videos, and how
 * remote values change that. StartAds brings up the manager with a chosen fill behaviour, a remote
 * config text and a setting; Run lets time pass so that loads, retries and countdowns can finish.
 * HouseAds stands in for the ad network: it records each request and tells what is on screen.
 * Tests that loop over cases call TearDown at the end of each round, because every round needs its
 * own scene and services.
 */
#include <gtest/gtest.h>

#include "ServicesFixture.h"
#include "platform/HouseAds.h"

using namespace game;
using platform::AdFill;
using platform::AdKind;
using svc::ToolFixture;

namespace {

// The order in which ids are asked for after failures; the tests compare a prefix of this list
// with the recorded requests.
const std::vector<std::string> kInterstitialChain{"interstitial-high-1", "interstitial-medium-1", "interstitial-high-2",
                                                  "interstitial-medium-2", "interstitial-disable"};
const std::vector<std::string> kRewardedChain{"rewarded-high-1", "rewarded-medium-1", "rewarded-high-2",
                                              "rewarded-medium-2", "rewarded-disable"};

}  // namespace

TEST_F(ToolFixture, StartLoadsBannerInterstitialAndVideoWithDefaults) {
    StartAds();
    EXPECT_EQ(tm->dependencyStatus, platform::DependencyStatus::Available);
    EXPECT_EQ(tm->timeInterval, 60);
    EXPECT_EQ(tm->flagPopupAds, 0);
    EXPECT_TRUE(ads->VisibleBanner());
    EXPECT_TRUE(tm->interstitial && tm->interstitial->IsLoaded());
    EXPECT_TRUE(tm->IsRewardVideoReady());
    EXPECT_EQ(ads->consents().size(), 3u);
}

TEST_F(ToolFixture, FailedLoadsWalkTheChainOnceToDisable) {
    struct Case {
        int failFirst;
        size_t requests;  // of each of interstitial and rewarded
        bool loadedAtEnd;
    };
    // Failures are counted separately for each kind of ad. With 1 failure the second id loads, so
    // there are 2 requests; with 4 the fifth and last id loads; with 5 or 9 all five are used up
    // and nothing is loaded. The count stays at 5 because the chain does not start over by itself.
    for (Case c : {Case{1, 2, true}, Case{4, 5, true}, Case{5, 5, false}, Case{9, 5, false}}) {
        SCOPED_TRACE(c.failFirst);
        StartAds(AdFill{AdFill::Mode::FailFirst, c.failFirst});
        Run(5.0);
        const auto inter = Requests(AdKind::Interstitial);
        const auto video = Requests(AdKind::Rewarded);
        EXPECT_EQ(inter, std::vector<std::string>(kInterstitialChain.begin(), kInterstitialChain.begin() + c.requests));
        EXPECT_EQ(video, std::vector<std::string>(kRewardedChain.begin(), kRewardedChain.begin() + c.requests));
        EXPECT_EQ(tm->interstitial->IsLoaded(), c.loadedAtEnd);
        EXPECT_EQ(tm->IsRewardVideoReady(), c.loadedAtEnd);
        // A banner without handlers on its retry: one step per ShowBanner.
        EXPECT_LE(Requests(AdKind::Banner).size(), 2u);
        TearDown();
    }
}

TEST_F(ToolFixture, NothingShownWhenTheChainEnded) {
    StartAds(AdFill{AdFill::Mode::NoFill, 0});
    Run(5.0);
    // An empty callback is allowed. With no ad loaded, both calls have to return without opening
    // anything.
    tm->ShowInterstitial({});
    tm->ShowVideoReward();
    Run(0.1);
    EXPECT_FALSE(ads->Showing());
}

TEST_F(ToolFixture, InterstitialAtMostOncePerInterval) {
    struct Case {
        const char* remote;
        bool loadedFirst;  // an ad to show at the first opportunity
        std::vector<bool> shown;  // opportunities 10 s apart
    };
    // Opportunities fall at about 0, 10 and 20 s. The default interval of 60 s allows only the
    // first, and an interval of 0 allows all. With 15 s, the one at 10 s is too early and the one
    // at 20 s is shown again.
    const Case cases[] = {
        {"", true, {true, false, false}},
        // The first opportunity shows nothing but still starts the interval.
        {"", false, {false, false, false}},
        {R"({"timeInterval": 0})", true, {true, true, true}},
        {R"({"timeInterval": 15})", true, {true, false, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.remote) + (c.loadedFirst ? " loaded" : " not loaded"));
        StartAds(c.loadedFirst ? AdFill{} : AdFill{AdFill::Mode::FailFirst, 5}, c.remote);
        // Gives all five failing requests time to end before the first opportunity.
        if (!c.loadedFirst) Run(5.0);
        for (size_t i = 0; i < c.shown.size(); ++i) {
            int callbacks = 0;
            tm->ShowInterstitial([&callbacks] { ++callbacks; });
            Run(0.1);
            const bool shown = ads->Showing().has_value();
            EXPECT_EQ(shown, c.shown[i]) << "opportunity " << i;
            // The callback belongs to an ad that was shown and closed. When the manager holds an
            // ad back it does not call it, so a caller must not wait for it to go on.
            if (shown) {
                ads->Finish();
                EXPECT_EQ(callbacks, 1);
            } else {
                EXPECT_EQ(callbacks, 0);
            }
            // Together with the 0.1 s above this makes 10 s between opportunities.
            Run(9.9);
        }
        TearDown();
    }
}

TEST_F(ToolFixture, PopupOrderOffStopsInterstitialsOnly) {
    // The single failure makes the chain visible: a kind that still retries ends with 2 requests,
    // one that does not stays at 1.
    StartAds(AdFill{AdFill::Mode::FailFirst, 1}, R"({"popup_order": 2})");
    Run(3.0);
    EXPECT_EQ(tm->flagPopupAds, 2);
    // With this value the start does not even ask for an interstitial, so the request below is the
    // first.
    EXPECT_TRUE(Requests(AdKind::Interstitial).empty());
    tm->LoadInterstitial(tm->gameSetting.androidInterstitialID_HIGH_1);  // fails: no chain
    Run(3.0);
    EXPECT_EQ(Requests(AdKind::Interstitial).size(), 1u);
    tm->ShowInterstitial({});
    Run(0.1);
    EXPECT_FALSE(ads->Showing());
    // Videos and banners keep their chain.
    EXPECT_EQ(Requests(AdKind::Rewarded).size(), 2u);
    EXPECT_TRUE(tm->IsRewardVideoReady());
    EXPECT_EQ(Requests(AdKind::Banner).size(), 2u);
}

TEST_F(ToolFixture, RewardPaysOnlyWhenWatchedToTheEnd) {
    struct Case {
        bool finish;
        int dones;
    };
    // In the first round the video runs its full length before Close and pays once. In the second
    // it is closed about a second early, and the callback is not called at all, not even with
    // another state.
    for (Case c : {Case{true, 1}, Case{false, 0}}) {
        SCOPED_TRACE(c.finish);
        StartAds();
        int dones = 0, others = 0;
        tm->SetCallbackRewardVideo([&](REWARDSTATE s) { s == REWARDSTATE::DONE ? ++dones : ++others; });
        tm->ShowVideoReward();
        Run(0.1);
        ASSERT_EQ(ads->Showing(), AdKind::Rewarded);
        if (c.finish) {
            Run(platform::HouseAds::kRewardedSeconds);
            ads->Close();
        } else {
            Run(platform::HouseAds::kRewardedSeconds - 1.0);
            ads->Close();
        }
        Run(1.0);
        EXPECT_EQ(dones, c.dones);
        // Counts every state other than DONE, so a report of an aborted video would be noticed.
        EXPECT_EQ(others, 0);
        // The next video is requested at the close either way.
        EXPECT_EQ(Requests(AdKind::Rewarded).size(), 2u);
        EXPECT_TRUE(tm->IsRewardVideoReady());
        TearDown();
    }
}

TEST_F(ToolFixture, LastRewardCallbackSetReceivesTheReward) {
    StartAds();
    int panel = 0, spin = 0;
    tm->SetCallbackRewardVideo([&](REWARDSTATE) { ++panel; });
    // There is one callback slot. Setting it through the method or by direct assignment replaces
    // what was there, so only the later one hears of the reward.
    tm->rewardCallback = [&](REWARDSTATE) { ++spin; };  // the lucky-spin screen assigns it directly
    tm->ShowVideoReward();
    Run(0.1);
    ads->Finish();
    EXPECT_EQ(panel, 0);
    EXPECT_EQ(spin, 1);
}

TEST_F(ToolFixture, RemoteValuesThatDoNotReadKeepTheirDefaults) {
    struct Case {
        const char* json;
        int popup, reward, interval;
    };
    // Each value is judged by itself: in the third case the negative interval is refused while
    // popup_order beside it is still taken. Fractions are cut off, so 30.9 becomes 30, and numbers
    // too large for an int leave the default of 60. A text that does not parse, or is not an
    // object, leaves all three defaults.
    const Case cases[] = {
        {R"({"popup_order": 1, "rewardvideo_order": 3, "timeInterval": 30.9})", 1, 3, 30},
        {R"({"timeInterval": "30"})", 0, 0, 60},            // wrong type
        {R"({"timeInterval": -5, "popup_order": 1})", 1, 0, 60},  // out of range
        {R"({"timeInterval": 1e12})", 0, 0, 60},
        {R"({"popup_order": 1e30})", 0, 0, 60},
        {R"({"timeInterval": 30,)", 0, 0, 60},               // malformed
        {R"([1, 2])", 0, 0, 60},                             // not an object
        {"", 0, 0, 60},                                      // no file
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        StartAds({}, c.json);
        EXPECT_EQ(tm->flagPopupAds, c.popup);
        EXPECT_EQ(tm->flagRewardAds, c.reward);
        EXPECT_EQ(tm->timeInterval, c.interval);
        // Ads start whatever the file said.
        EXPECT_TRUE(ads->initialized());
        TearDown();
    }
}

TEST(ToolManagerChain, NextIdFollowsTheFixedOrder) {
    const std::string h1 = "a", m1 = "b", h2 = "c", m2 = "d", dis = "e";
    struct Case {
        std::string failed, next;
    };
    // Each id leads to the one after it. The last id, an empty one and one that is not in the
    // chain all give an empty string, which ends the retries.
    for (const Case& c : {Case{"a", "b"}, Case{"b", "c"}, Case{"c", "d"}, Case{"d", "e"}, Case{"e", ""},
                          Case{"", ""}, Case{"zzz", ""}})
        EXPECT_EQ(ToolManager::NextInChain(c.failed, h1, m1, h2, m2, dis), c.next) << c.failed;
}

TEST(AdFillOption, ParsesItsThreeForms) {
    struct Case {
        const char* text;
        bool ok;
        std::vector<bool> fills;  // requests 0..3
    };
    // The number after the colon is how many requests fail from the start: with 2, requests 0 and
    // 1 fail and 2 and 3 fill, while 0 acts like plain fill. A missing or negative number,
    // trailing characters and an unknown word are refused.
    const Case cases[] = {
        {"fill", true, {true, true, true, true}},      {"nofill", true, {false, false, false, false}},
        {"fail:2", true, {false, false, true, true}}, {"fail:0", true, {true, true, true, true}},
        {"fail:", false, {}},                           {"fail:-1", false, {}},
        {"fail:2x", false, {}},                         {"sometimes", false, {}},
    };
    for (const Case& c : cases) {
        std::string error;
        auto fill = AdFill::Parse(c.text, &error);
        ASSERT_EQ(fill.has_value(), c.ok) << c.text;
        if (!fill) {
            EXPECT_NE(error.find(c.text), std::string::npos) << error;
            // Refused texts have an empty fills list, so the loop below must not run for them.
            continue;
        }
        for (int i = 0; i < 4; ++i) EXPECT_EQ(fill->Fills(i), c.fills[static_cast<size_t>(i)]) << c.text << " " << i;
    }
}

TEST_F(ToolFixture, UnavailablePlatformStartsNoAds) {
    // Reports the platform as unavailable straight away, from inside the call. The rest of the
    // config works as usual, so the interval of 5 in its file could be read if the manager went
    // on.
    struct DownConfig : platform::LocalRemoteConfig {
        using LocalRemoteConfig::LocalRemoteConfig;
        void CheckAndFixDependencies(std::function<void(platform::DependencyStatus)> done) override {
            done(platform::DependencyStatus::UnavailableOther);
        }
    };
    engine::Clock::SetNow("2027-01-05T09:30:00");
    ads = std::make_shared<platform::HouseAds>();
    platform::Platform::SetAds(ads);
    platform::Platform::SetRemoteConfig(std::make_shared<DownConfig>(dir.Write("remote_config.json", R"({"timeInterval": 5})")));
    scene = std::make_unique<engine::Scene>("Game");
    tm = scene->CreateObject("ToolManager")->AddComponent<ToolManager>();
    // Set before Begin, so that the manager already has its ad ids when it starts.
    tm->gameSetting = GameSetting::Shipped();
    scene->Begin();
    Run(2.0);
    // Asking for a banner later must not start the ads by a side door.
    tm->ShowBanner();
    Run(2.0);
    EXPECT_FALSE(ads->initialized());
    EXPECT_TRUE(ads->requests().empty());
    // Still the default, not the 5 from the file: the remote values are not read either.
    EXPECT_EQ(tm->timeInterval, 60);
}

TEST_F(ToolFixture, AdsSwitchedOffInTheSettingStartNothing) {
    GameSetting off = GameSetting::Shipped();
    off.isAdmobEnabled = false;
    StartAds({}, R"({"timeInterval": 10})", off);
    EXPECT_EQ(tm->timeInterval, 10);  // remote values are still read
    // The setting stops the ads before they are initialised, so no request goes out for any kind.
    EXPECT_FALSE(ads->initialized());
    EXPECT_TRUE(ads->requests().empty());
}

TEST_F(ToolFixture, InterstitialClosesOnlyAfterItsCountdownAndRunsTheCallbackOnce) {
    StartAds();
    int callbacks = 0;
    tm->ShowInterstitial([&callbacks] { ++callbacks; });
    Run(0.1);
    ASSERT_EQ(ads->Showing(), AdKind::Interstitial);
    // A refused Close leaves the ad open and does not run the callback. After the waits below the
    // ad has been up for its countdown plus 0.1 s, and only then does Close succeed.
    EXPECT_FALSE(ads->Close());
    Run(platform::HouseAds::kInterstitialSeconds - 1.0);
    EXPECT_FALSE(ads->Close());
    Run(1.0);
    EXPECT_TRUE(ads->Close());
    EXPECT_FALSE(ads->Showing());
    EXPECT_EQ(callbacks, 1);
    // The next one was asked for when this one opened, and again at its close.
    Run(1.0);
    EXPECT_TRUE(tm->interstitial->IsLoaded());
}
