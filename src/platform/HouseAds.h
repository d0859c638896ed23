#pragma once
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/IAds.h"

namespace platform {

enum class AdKind { Banner = 0, Interstitial = 1, Rewarded = 2 };
const char* ToString(AdKind kind);

// How the house network answers requests: always, never, or failing the first N of each kind.
struct AdFill {
    enum class Mode { Fill, NoFill, FailFirst };
    Mode mode = Mode::Fill;
    int failFirst = 0;

    // "fill", "nofill" or "fail:N" (N >= 0); nullopt and *error otherwise.
    static std::optional<AdFill> Parse(const std::string& text, std::string* error = nullptr);
    // Whether request number n (0-based) of a kind is filled.
    bool Fills(int n) const;
};

// The desktop ad network: our own game's promos. A request answers after kLoadDelay; a shown
// interstitial counts down kInterstitialSeconds before it can be closed; a rewarded video pays
// only when it has played all kRewardedSeconds. A view (HouseAdsView) draws what is showing and
// forwards the player's presses here.
class HouseAds final : public IAds {
public:
    static constexpr double kLoadDelay = 0.5;
    static constexpr double kInterstitialSeconds = 5.0;
    static constexpr double kRewardedSeconds = 15.0;

    struct RequestRecord {
        AdKind kind;
        std::string unitId;
        bool filled;
    };

    explicit HouseAds(AdFill fill = {});
    ~HouseAds() override;

    void Initialize(const std::string& appId) override;
    std::shared_ptr<IBannerView> CreateBanner(const std::string& unitId, AdPosition position) override;
    std::shared_ptr<IInterstitialAd> CreateInterstitial(const std::string& unitId) override;
    IRewardedVideo& RewardedVideo() override;
    void SetConsent(const std::string& network, const std::string& consent) override;
    void Tick(double dt) override;

    // ---- what the view shows and the player does ----
    bool initialized() const { return initialized_; }
    // The banner on screen: loaded, shown, not hidden or destroyed; null when none.
    const IBannerView* VisibleBanner() const;
    void TapBanner();
    // The full-screen ad being shown, if any.
    std::optional<AdKind> Showing() const;
    double Remaining() const { return remaining_; }
    // An interstitial once its countdown is over; a rewarded video at any time.
    bool CanClose() const;
    bool RewardEarned() const { return rewardEarned_; }
    // The close button. A rewarded video closed before its end pays nothing. False when refused.
    bool Close();
    // Plays the shown ad to its end and closes it (a rewarded video pays). False when none.
    bool Finish();

    const std::vector<RequestRecord>& requests() const { return requests_; }
    const std::vector<std::pair<std::string, std::string>>& consents() const { return consents_; }
    const AdFill& fill() const { return fill_; }

    struct Banner;
    struct Interstitial;
    struct Rewarded;

private:
    friend struct Banner;
    friend struct Interstitial;
    friend struct Rewarded;

    // Records a request of `kind` and answers it after kLoadDelay.
    void Request(AdKind kind, const std::string& unitId, std::function<void(bool filled)> answer);
    void Post(std::function<void()> event);
    void StartShow(AdKind kind);
    void EndShow();

    struct Pending {
        double remaining;
        std::function<void()> run;
    };

    AdFill fill_;
    bool initialized_ = false;
    std::array<int, 3> counts_{};
    std::vector<RequestRecord> requests_;
    std::vector<Pending> pending_;
    std::vector<std::function<void()>> events_;
    std::vector<std::pair<std::string, std::string>> consents_;
    std::vector<std::weak_ptr<Banner>> banners_;
    std::unique_ptr<Rewarded> rewarded_;
    // The full-screen ad on show.
    std::shared_ptr<Interstitial> showingInterstitial_;
    bool showingRewarded_ = false;
    double remaining_ = 0.0;
    bool rewardEarned_ = false;
};

}  // namespace platform
