#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// The ad-mediation SDK as the game sees it: banner views, interstitials and the one rewarded
// video object, each loaded by ad-unit id and reporting its events. Every event is delivered on
// the main thread (from IAds::Tick), never from inside the call that caused it.
enum class AdPosition { Bottom, Top };

struct AdRequest {
    std::vector<std::string> testDevices;
    std::vector<std::string> mediationPlacements;  // extras for one mediation network
};

struct AdEventArgs {
    std::string unitId;
    std::string message;  // failure reason, or what happened
};

using AdHandler = std::function<void(const AdEventArgs&)>;

class IBannerView {
public:
    virtual ~IBannerView() = default;
    AdHandler OnAdLoaded, OnAdFailedToLoad, OnAdOpening, OnAdClosed, OnAdLeavingApplication;

    virtual const std::string& unitId() const = 0;
    // A loaded banner shows by itself unless hidden.
    virtual void LoadAd(const AdRequest& request) = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual void Destroy() = 0;
};

class IInterstitialAd {
public:
    virtual ~IInterstitialAd() = default;
    AdHandler OnAdLoaded, OnAdFailedToLoad, OnAdOpening, OnAdClosed, OnAdLeavingApplication;

    virtual const std::string& unitId() const = 0;
    virtual void LoadAd(const AdRequest& request) = 0;
    // Loaded and not yet shown: an interstitial shows once.
    virtual bool IsLoaded() const = 0;
    virtual void Show() = 0;
    virtual void Destroy() = 0;
};

class IRewardedVideo {
public:
    virtual ~IRewardedVideo() = default;
    AdHandler OnAdLoaded, OnAdFailedToLoad, OnAdOpening, OnAdStarted, OnAdRewarded, OnAdClosed,
        OnAdLeavingApplication;

    virtual void LoadAd(const AdRequest& request, const std::string& unitId) = 0;
    virtual bool IsLoaded() const = 0;
    virtual void Show() = 0;
};

class IAds {
public:
    virtual ~IAds() = default;
    virtual void Initialize(const std::string& appId) = 0;
    virtual std::shared_ptr<IBannerView> CreateBanner(const std::string& unitId, AdPosition position) = 0;
    virtual std::shared_ptr<IInterstitialAd> CreateInterstitial(const std::string& unitId) = 0;
    // The SDK's single rewarded-video object.
    virtual IRewardedVideo& RewardedVideo() = 0;
    // Consent recorded for one mediation network ("true", "ACCEPTED 3.1.4", ...).
    virtual void SetConsent(const std::string& network, const std::string& consent) = 0;
    // Advances loads and shows by unscaled seconds and delivers their events.
    virtual void Tick(double /*dt*/) {}
};

}  // namespace platform
