/*
 * Drives ads through a series of asynchronous callbacks. Start leads to OnDependencies, which sets
 * defaults and starts the fetch, and FetchComplete then reads the parameters and sets up the ad
 * kinds that the settings enable. From there the handlers attached to the ad objects keep things
 * going: they request the next unit after a failure and a fresh ad after a close. Handlers that
 * touch the manager hold an engine::Ref and test it first, since they may run after it is gone. A
 * value of 0 in flagPopupAds or flagRewardAds means that this kind of ad is on.
 */
#include "services/ToolManager.h"

#include <spdlog/spdlog.h>

#include <chrono>
#include <cmath>
#include <limits>

#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "platform/IAds.h"
#include "platform/IRemoteConfig.h"
#include "platform/Platform.h"
#include "platform/PlatformViews.h"
#include "services/AnalyticsManager.h"
#include "shell/GameManager.h"
#include "shell/ScreenManager.h"

namespace game {

using platform::AdEventArgs;
using platform::Platform;

namespace {

void LogAdEvent(const char* what, const AdEventArgs& e) {
    spdlog::debug("ads: {} \"{}\" {}", what, e.unitId, e.message);
}

}  // namespace

void ToolManager::Awake() {
    if (instance_ && instance_.get() != this) {
        engine::Destroy(&gameObject());
        return;
    }
    instance_ = this;
}

void ToolManager::OnDestroy() {
    // A duplicate destroyed by Awake returns here, so the registered manager stays registered and
    // keeps its handlers.
    if (instance_.raw() != this) return;
    instance_.reset();
    // The SDK's objects outlive this manager: nothing of theirs may call back into it.
    if (rewardVideo) {
        rewardVideo->OnAdLoaded = rewardVideo->OnAdFailedToLoad = rewardVideo->OnAdOpening = nullptr;
        rewardVideo->OnAdStarted = rewardVideo->OnAdRewarded = rewardVideo->OnAdClosed = nullptr;
        rewardVideo->OnAdLeavingApplication = nullptr;
    }
    if (interstitial) interstitial->OnAdClosed = interstitial->OnAdOpening = nullptr;
}

void ToolManager::Start() {
    engine::Ref<ToolManager> self(this);
    Platform::remoteConfig().CheckAndFixDependencies([self](platform::DependencyStatus status) {
        if (ToolManager* t = self.get()) t->OnDependencies(status);
    });
}

void ToolManager::OnDependencies(platform::DependencyStatus status) {
    dependencyStatus = status;
    // Start-up ends here without the services: nothing is fetched, rewardVideo stays null and
    // IsRewardVideoReady keeps answering false.
    if (status != platform::DependencyStatus::Available) {
        spdlog::warn("ads: platform services unavailable; no remote values and no ads");
        return;
    }
    auto& rc = Platform::remoteConfig();
    rc.SetDefaults({{kPopupOrder, 0.0}, {kRewardVideoOrder, 0.0}, {kFlagIronsource, 0.0},
                    {kTimeInterval, static_cast<double>(kDefaultTimeInterval)}});
    // The fields get the same values as the remote defaults, so a failed fetch or a refused
    // parameter leaves a usable setting behind.
    flagPopupAds = 0;
    flagRewardAds = 0;
    flagIronsource = 0;
    timeInterval = kDefaultTimeInterval;
    spdlog::debug("Fetching data...");
    engine::Ref<ToolManager> self(this);
    rc.Fetch(0.0, [self] {
        if (ToolManager* t = self.get()) t->FetchComplete();
    });
}

// Drops the fraction of a remote value and stores it if it lies in min..max; otherwise the field
// keeps what it had. For timeInterval with 0..86400, 90.9 gives 90 and 86400.7 gives 86400, while
// 86401 is refused.
void ToolManager::ReadParam(const char* key, int& field, int min, int max) {
    const double v = Platform::remoteConfig().GetDouble(key);
    const double t = std::trunc(v);
    // NaN would pass both comparisons, so isfinite is needed as well. The range test must precede
    // the cast below, because converting a double that does not fit into an int is undefined.
    if (!std::isfinite(v) || t < min || t > max) {
        spdlog::warn("remote config: \"{}\" = {} is outside {}..{}; keeping {}", key, v, min, max, field);
        return;
    }
    field = static_cast<int>(t);
}

void ToolManager::FetchComplete() {
    auto& rc = Platform::remoteConfig();
    if (rc.LastFetchStatus() == platform::FetchStatus::Success) {
        // Activation comes before the reads, so that GetDouble sees the fetched values and not the
        // defaults.
        rc.ActivateFetched();
        constexpr int lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
        ReadParam(kRewardVideoOrder, flagRewardAds, lo, hi);
        ReadParam(kPopupOrder, flagPopupAds, lo, hi);
        ReadParam(kFlagIronsource, flagIronsource, lo, hi);
        ReadParam(kTimeInterval, timeInterval, 0, kMaxTimeInterval);
        spdlog::debug("remote config: popup_order {}, rewardvideo_order {}, flagIronsource {}, timeInterval {}",
                     flagPopupAds, flagRewardAds, flagIronsource, timeInterval);
    } else {
        spdlog::warn("remote config: fetch did not succeed; the defaults stay");
    }
    // Ads are set up after a failed fetch too, using the default flags. The parameters above are
    // read even when AdMob is switched off.
    if (!gameSetting.isAdmobEnabled) return;
    auto& ads = Platform::ads();
    ads.Initialize(gameSetting.appIDAdmob);
    // The home screen shows and hides the banner from now on; a fetch that completes after the
    // player left it must not put a banner over another screen.
    if (gameSetting.isBannerEnabled && GameManager::scene == Scene::HOME) ShowBanner();
    if (gameSetting.isInterstitialEnabled && flagPopupAds == 0)
        LoadInterstitial(gameSetting.androidInterstitialID_HIGH_1);
    if (gameSetting.isRewardedEnabled) {
        // The ad service hands out one rewarded object by reference, so a plain pointer is kept
        // and the handlers are attached once, before the first load can report its result.
        rewardVideo = &ads.RewardedVideo();
        AttachRewardedHandlers(*rewardVideo);
        if (flagRewardAds == 0) LoadReward(gameSetting.androidRewardedID_HIGH_1);
    }
    ads.SetConsent("network1", "true");
    ads.SetConsent("network2", "true");
    ads.SetConsent("network3", "ACCEPTED 3.1.4");
}

// Builds the request for one load. Both extras assign the same placement list, so the rewarded one
// would replace the other; callers set at most one of them, and banners set neither.
platform::AdRequest ToolManager::Request(bool interstitialExtras, bool rewardedExtras) const {
    platform::AdRequest r;
    if (gameSetting.isTestDevice) r.testDevices.assign(gameSetting.testDevices.begin(), gameSetting.testDevices.end());
    if (interstitialExtras)
        r.mediationPlacements.assign(gameSetting.interstitialPlacements.begin(),
                                     gameSetting.interstitialPlacements.end());
    if (rewardedExtras)
        r.mediationPlacements.assign(gameSetting.rewardedPlacements.begin(), gameSetting.rewardedPlacements.end());
    return r;
}

// Finds `failed` among the ids and returns its successor: a failed medium1 gives high2, and a
// failed disable matches nothing and ends the chain. The ids of one chain must differ. If high2
// equalled high1, its failure would lead back to medium1 and the chain would never end.
std::string ToolManager::NextInChain(const std::string& failed, const std::string& high1, const std::string& medium1,
                                     const std::string& high2, const std::string& medium2,
                                     const std::string& disable) {
    // An empty id means that no load is being tracked. Without this test it would match an ad unit
    // left empty in the settings and start a load.
    if (failed.empty()) return {};
    if (failed == high1) return medium1;
    if (failed == medium1) return high2;
    if (failed == high2) return medium2;
    if (failed == medium2) return disable;
    return {};
}

// ---- banner ----

void ToolManager::DropBanner() {
    // A replaced banner is destroyed, or it would stay on screen with nothing left to hide it.
    if (bannerView) bannerView->Destroy();
    bannerView.reset();
}

void ToolManager::ShowBanner() {
    if (!gameSetting.isBannerEnabled) return;
    DropBanner();
    bannerView = Platform::ads().CreateBanner(gameSetting.androidBannerID_HIGH_1, gameSetting.bannerPosition);
    currentBannerID = gameSetting.androidBannerID_HIGH_1;
    // Handlers go on before LoadAd, so the result of the load cannot be missed.
    AttachBannerHandlers(*bannerView);
    bannerView->LoadAd(Request(false, false));
}

namespace {

// True while ScreenManager names an active screen or the leaderboard is open. A missing
// ScreenManager counts as no screen.
bool FullScreenOverlayOpen() {
    if (ScreenManager* sm = ScreenManager::instance(); sm && !sm->ActiveScreenName().empty()) return true;
    return !platform::LeaderboardView::OverlayName().empty();
}

}  // namespace

// Runs each frame and acts on changes only. When an overlay opens, the first frame removes the
// banner and sets the flag; later frames find bannerView null and do nothing. When it closes, the
// flag is cleared and the home screen gets a new banner.
void ToolManager::Update() {
    if (instance_.get() != this) return;
    if (FullScreenOverlayOpen()) {
        if (bannerView) {
            HideBanner();
            // Set only when a banner was really taken away, so closing an overlay does not bring
            // up one that was not there before.
            bannerHiddenByOverlay_ = true;
        }
        return;
    }
    if (!bannerHiddenByOverlay_) return;
    // Cleared before the scene is checked: away from the home screen the request to restore is
    // dropped, not kept for later.
    bannerHiddenByOverlay_ = false;
    // Elsewhere the screen that shows decides (the home screen shows it when it opens again).
    if (GameManager::scene == Scene::HOME) ShowBanner();
}

void ToolManager::HideBanner() {
    if (!bannerView) return;
    bannerView->Destroy();
    bannerView->Hide();
    bannerView.reset();
}

void ToolManager::LoadBanner(const std::string& id) {
    currentBannerID = id;
    DropBanner();
    bannerView = Platform::ads().CreateBanner(id, gameSetting.bannerPosition);
    bannerView->LoadAd(Request(false, false));
}

void ToolManager::AttachBannerHandlers(platform::IBannerView& banner) {
    engine::Ref<ToolManager> self(this);
    banner.OnAdLoaded = [self](const AdEventArgs& e) {
        ToolManager* t = self.get();
        if (!t) return;
        LogAdEvent("banner loaded", e);
        // An empty id marks the load as settled; NextInChain returns nothing for it.
        t->currentBannerID.clear();
        if (t->bannerView) t->bannerView->Show();
    };
    banner.OnAdFailedToLoad = [self](const AdEventArgs& e) {
        ToolManager* t = self.get();
        if (!t) return;
        LogAdEvent("banner failed", e);
        const GameSetting& g = t->gameSetting;
        const std::string next = NextInChain(t->currentBannerID, g.androidBannerID_HIGH_1, g.androidBannerID_MEDIUM_1,
                                             g.androidBannerID_HIGH_2, g.androidBannerID_MEDIUM_2,
                                             g.androidBannerDisable);
        if (!next.empty()) t->LoadBanner(next);
    };
    banner.OnAdOpening = [self](const AdEventArgs&) {
        if (ToolManager* t = self.get()) t->LoadBanner(t->gameSetting.androidBannerID_HIGH_1);
    };
    banner.OnAdClosed = [self](const AdEventArgs&) {
        if (ToolManager* t = self.get()) t->LoadBanner(t->gameSetting.androidBannerID_HIGH_1);
    };
    banner.OnAdLeavingApplication = nullptr;
}

// ---- interstitial ----

double ToolManager::GetCurrentTime() {
    return std::chrono::duration<double>(engine::Clock::Now().time_since_epoch()).count();
}

// Not a plain query: a true result also starts the next interval. With timeInterval 60 and the
// last popup at 1000, a call at 1059 gives false and changes nothing, and one at 1060 gives true
// and stores 1060. The far negative start value of lastTimePopup lets the first call through.
bool ToolManager::CheckTimeShowPopup() {
    const double now = GetCurrentTime();
    if (now - lastTimePopup < static_cast<double>(timeInterval)) return false;
    lastTimePopup = now;
    return true;
}

// Shows an interstitial if the interval has passed and one is loaded. The callback is only stored
// here and runs from OnAdClosed, so a caller must not count on it when no ad appears.
void ToolManager::ShowInterstitial(std::function<void()> callback) {
    Callback = std::move(callback);
    if (!CheckTimeShowPopup()) return;
    if (flagPopupAds != 0 || !gameSetting.isAdmobEnabled || !interstitial || !interstitial->IsLoaded()) return;
    if (auto* am = AnalyticsManager::Instance()) am->LogShowPopup();
    interstitial->Show();
}

void ToolManager::LoadInterstitial(const std::string& id) {
    // A loaded ad is kept, so the opening and closing handlers can both ask for a new one without
    // discarding it.
    if (interstitial && interstitial->IsLoaded()) return;
    interstitial = Platform::ads().CreateInterstitial(id);
    engine::Ref<ToolManager> self(this);
    interstitial->OnAdLoaded = [self](const AdEventArgs& e) {
        LogAdEvent("interstitial loaded", e);
        if (ToolManager* t = self.get()) t->currentPopupID.clear();
    };
    interstitial->OnAdFailedToLoad = [self](const AdEventArgs& e) {
        LogAdEvent("interstitial failed", e);
        ToolManager* t = self.get();
        // A flag other than 0 stops the walk through the units as well as the first load.
        if (!t || t->flagPopupAds != 0) return;
        const GameSetting& g = t->gameSetting;
        const std::string next = NextInChain(t->currentPopupID, g.androidInterstitialID_HIGH_1,
                                             g.androidInterstitialID_MEDIUM_1, g.androidInterstitialID_HIGH_2,
                                             g.androidInterstitialID_MEDIUM_2, g.androidInterstitialID_Disable);
        if (!next.empty()) t->LoadInterstitial(next);
    };
    interstitial->OnAdOpening = [self](const AdEventArgs& e) {
        LogAdEvent("interstitial opened", e);
        // The next ad is requested while this one is on screen, to have it ready sooner.
        if (ToolManager* t = self.get()) t->LoadInterstitial(t->gameSetting.androidInterstitialID_HIGH_1);
    };
    interstitial->OnAdClosed = [self](const AdEventArgs& e) {
        LogAdEvent("interstitial closed", e);
        ToolManager* t = self.get();
        if (!t) return;
        if (t->Callback) {
            // Called through a copy because the callback may call ShowInterstitial, which assigns
            // Callback and would destroy the function while it runs.
            auto cb = t->Callback;
            cb();
        }
        // Covers the case where the load begun at opening did not succeed; if it did,
        // LoadInterstitial returns at once.
        if (t->flagPopupAds == 0) t->LoadInterstitial(t->gameSetting.androidInterstitialID_HIGH_1);
    };
    interstitial->OnAdLeavingApplication = [](const AdEventArgs& e) { LogAdEvent("interstitial leaving", e); };
    interstitial->LoadAd(Request(true, false));
    currentPopupID = id;
}

// ---- rewarded video ----

void ToolManager::AttachRewardedHandlers(platform::IRewardedVideo& video) {
    engine::Ref<ToolManager> self(this);
    video.OnAdLoaded = [](const AdEventArgs& e) { LogAdEvent("rewarded loaded", e); };
    video.OnAdFailedToLoad = [self](const AdEventArgs& e) {
        LogAdEvent("rewarded failed", e);
        ToolManager* t = self.get();
        if (!t || t->flagRewardAds != 0) return;
        const GameSetting& g = t->gameSetting;
        const std::string next =
            NextInChain(t->currentRewardID, g.androidRewardedID_HIGH_1, g.androidRewardedID_MEDIUM_1,
                        g.androidRewardedID_HIGH_2, g.androidRewardedID_MEDIUM_2, g.androidRewardedID_Disable);
        if (!next.empty()) t->LoadReward(next);
    };
    video.OnAdOpening = [](const AdEventArgs& e) { LogAdEvent("rewarded opened", e); };
    video.OnAdStarted = [](const AdEventArgs& e) { LogAdEvent("rewarded started", e); };
    // The reward is reported from here and not from the close handler, so a video closed without
    // earning it makes no call. The copy lets the callback install another one through
    // SetCallbackRewardVideo while it runs.
    video.OnAdRewarded = [self](const AdEventArgs& e) {
        LogAdEvent("rewarded reward earned", e);
        ToolManager* t = self.get();
        if (t && t->rewardCallback) {
            auto cb = t->rewardCallback;
            cb(REWARDSTATE::DONE);
        }
    };
    video.OnAdClosed = [self](const AdEventArgs& e) {
        LogAdEvent("rewarded closed", e);
        // Once a video is closed the shared object is filled again, starting from HIGH_1 whichever
        // unit served the last one.
        if (ToolManager* t = self.get()) t->LoadReward();
    };
    video.OnAdLeavingApplication = nullptr;
}

void ToolManager::LoadReward(const std::string& id) {
    // Null until FetchComplete has run with rewarded ads enabled; a load asked for earlier is
    // ignored.
    if (!rewardVideo) return;
    rewardVideo->LoadAd(Request(false, true), id);
    currentRewardID = id;
}

// Starts the chain from its first unit and respects the remote flag, which the overload with an id
// does not check.
void ToolManager::LoadReward() {
    if (flagRewardAds == 0) LoadReward(gameSetting.androidRewardedID_HIGH_1);
}

// The pointer test must stay ahead of IsLoaded, as callers may ask before start-up has finished.
bool ToolManager::IsRewardVideoReady() const {
    return flagRewardAds == 0 && gameSetting.isAdmobEnabled && rewardVideo && rewardVideo->IsLoaded();
}

// Does nothing when no video is ready and tells the caller nothing, so ask IsRewardVideoReady
// first.
void ToolManager::ShowVideoReward() {
    if (IsRewardVideoReady()) rewardVideo->Show();
}

// Replaces the previous callback. It is not cleared after a reward, so it also serves later videos
// until another one is set.
void ToolManager::SetCallbackRewardVideo(std::function<void(REWARDSTATE)> callback) {
    rewardCallback = std::move(callback);
}

}  // namespace game
