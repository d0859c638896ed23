#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "platform/IAds.h"
#include "platform/IRemoteConfig.h"
#include "services/GameSetting.h"
#include "common/GameTypes.h"

namespace game {

// The only gateway to advertising and remote configuration. At start: the platform-services
// check, the four remote parameters (defaults, then the fetch), then the ad SDK with a banner,
// a pre-loaded interstitial and a pre-loaded rewarded video. Failed loads walk the chain of
// ad-unit ids HIGH_1 -> MEDIUM_1 -> HIGH_2 -> MEDIUM_2 -> Disable. The first one to wake
// registers; a later duplicate destroys its own object.
class ToolManager : public engine::Behaviour {
public:
    using REWARDSTATE = game::REWARDSTATE;

    static ToolManager* instance() { return instance_.get(); }

    static constexpr const char* kPopupOrder = "popup_order";
    static constexpr const char* kRewardVideoOrder = "rewardvideo_order";
    static constexpr const char* kFlagIronsource = "flagIronsource";
    static constexpr const char* kTimeInterval = "timeInterval";
    static constexpr int kDefaultTimeInterval = 60;
    static constexpr int kMaxTimeInterval = 86400;

    GameSetting gameSetting;
    std::function<void()> Callback;
    std::shared_ptr<platform::IBannerView> bannerView;
    std::shared_ptr<platform::IInterstitialAd> interstitial;
    platform::IRewardedVideo* rewardVideo = nullptr;
    std::function<void(REWARDSTATE)> rewardCallback;
    std::string currentBannerID, currentPopupID, currentRewardID;
    int flagRewardAds = 0;
    int flagPopupAds = 0;
    int flagIronsource = 0;
    int timeInterval = kDefaultTimeInterval;
    double lastTimePopup = -1000000000.0;
    platform::DependencyStatus dependencyStatus = platform::DependencyStatus::UnavailableOther;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    // Keeps the banner off the full-screen overlays (lucky spin, purchase shop, leaderboard) and
    // brings it back when the player returns to the bare home screen.
    void Update() override;

    void ShowBanner();
    void HideBanner();
    void ShowInterstitial(std::function<void()> callback);
    void ShowVideoReward();
    void SetCallbackRewardVideo(std::function<void(REWARDSTATE)> callback);
    void LoadInterstitial(const std::string& id);
    void LoadReward(const std::string& id);
    void LoadReward();
    void LoadBanner(const std::string& id);
    static double GetCurrentTime();
    bool CheckTimeShowPopup();

    // The start-up continuations, reachable for tests.
    void OnDependencies(platform::DependencyStatus status);
    void FetchComplete();

    // A rewarded video can be shown now (what ShowVideoReward would show).
    bool IsRewardVideoReady() const;
    // Ad-unit id that follows `failed` in the kind's chain, or empty at its end.
    static std::string NextInChain(const std::string& failed, const std::string& high1, const std::string& medium1,
                                   const std::string& high2, const std::string& medium2, const std::string& disable);

private:
    platform::AdRequest Request(bool interstitialExtras, bool rewardedExtras) const;
    void AttachBannerHandlers(platform::IBannerView& banner);
    void AttachRewardedHandlers(platform::IRewardedVideo& video);
    void ReadParam(const char* key, int& field, int min, int max);
    void DropBanner();
    bool bannerHiddenByOverlay_ = false;

    static inline engine::Ref<ToolManager> instance_;
};

}  // namespace game
