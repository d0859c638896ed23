/*
 * Holds the ad switches, unit ids and placement ids as plain values with defaults. A
 * default-constructed GameSetting and the one from Shipped() differ in three fields; the rest come
 * from the member defaults, so editing a default changes both.
 */
#pragma once
#include <array>
#include <string>

#include "platform/IAds.h"

namespace game {

// The ad configuration supplied with the build. The member defaults are the asset's own;
// Shipped() is what this game ships with (the house network's unit ids).
struct GameSetting {
    std::string objectName = "GameSetting";
    // Off by default; Shipped() turns it on, so code that needs the shipped behaviour must start
    // from Shipped() and not from GameSetting{}.
    bool isAdmobEnabled = false;
    bool isBannerEnabled = true;
    bool isInterstitialEnabled = true;
    bool isRewardedEnabled = true;
    bool isTestDevice = true;
    std::string appIDAdmob = "ca-app-pub-appid";
    platform::AdPosition bannerPosition = platform::AdPosition::Bottom;

    // Banner, interstitial and rewarded ads each have the same set of five ids: high and medium,
    // numbered 1 and 2, and one disable id.
    std::string androidBannerID_HIGH_1 = "banner-high-1";
    std::string androidBannerID_MEDIUM_1 = "banner-medium-1";
    std::string androidBannerID_HIGH_2 = "banner-high-2";
    std::string androidBannerID_MEDIUM_2 = "banner-medium-2";
    std::string androidBannerDisable = "banner-disable";

    std::string androidInterstitialID_HIGH_1 = "interstitial-high-1";
    std::string androidInterstitialID_MEDIUM_1 = "interstitial-medium-1";
    std::string androidInterstitialID_HIGH_2 = "interstitial-high-2";
    std::string androidInterstitialID_MEDIUM_2 = "interstitial-medium-2";
    std::string androidInterstitialID_Disable = "interstitial-disable";

    std::string androidRewardedID_HIGH_1 = "rewarded-high-1";
    std::string androidRewardedID_MEDIUM_1 = "rewarded-medium-1";
    std::string androidRewardedID_HIGH_2 = "rewarded-high-2";
    std::string androidRewardedID_MEDIUM_2 = "rewarded-medium-2";
    std::string androidRewardedID_Disable = "rewarded-disable";

    // Mediation placement ids sent with every interstitial / rewarded request.
    std::array<std::string, 3> interstitialPlacements{"house-inter-1", "house-inter-2", "house-inter-3"};
    // The array size is part of the type, so a fourth placement means changing the 3 as well.
    std::array<std::string, 3> rewardedPlacements{"house-video-1", "house-video-2", "house-video-3"};
    std::array<std::string, 2> testDevices{"EMULATOR", "this-device"};

    // Each call returns a fresh copy; changing it does not affect later calls.
    static GameSetting Shipped() {
        GameSetting s;
        s.isAdmobEnabled = true;
        s.isTestDevice = false;
        s.appIDAdmob = "vexar-raid-house";
        return s;
    }
};

}  // namespace game
