#include "platform/HouseAds.h"

#include <spdlog/spdlog.h>

#include <charconv>

namespace platform {

const char* ToString(AdKind kind) {
    switch (kind) {
        case AdKind::Banner: return "banner";
        case AdKind::Interstitial: return "interstitial";
        case AdKind::Rewarded: return "rewarded";
    }
    return "?";
}

// "fail:3" gives FailFirst with 3. The number must use up the rest of the text, so "fail:3x",
// "fail:" and "fail:-1" are all rejected. *error is written on failure alone.
std::optional<AdFill> AdFill::Parse(const std::string& text, std::string* error) {
    if (text == "fill") return AdFill{Mode::Fill, 0};
    if (text == "nofill") return AdFill{Mode::NoFill, 0};
    if (text.rfind("fail:", 0) == 0) {
        const std::string n = text.substr(5);
        int value = -1;
        auto [end, ec] = std::from_chars(n.data(), n.data() + n.size(), value);
        if (ec == std::errc() && end == n.data() + n.size() && value >= 0 && !n.empty())
            return AdFill{Mode::FailFirst, value};
    }
    if (error) *error = "--ads: expected fill, nofill or fail:N (N a whole number >= 0), got \"" + text + "\"";
    return std::nullopt;
}

// With failFirst 2, requests 0 and 1 fail and request 2 onwards fills.
bool AdFill::Fills(int n) const {
    switch (mode) {
        case Mode::Fill: return true;
        case Mode::NoFill: return false;
        case Mode::FailFirst: return n >= failFirst;
    }
    return true;
}

// ---- handles ----

struct HouseAds::Banner final : IBannerView, std::enable_shared_from_this<Banner> {
    // Not owned; ~HouseAds sets it to null in banners that are still held elsewhere.
    HouseAds* net;
    std::string id;
    bool loaded = false, hidden = false, destroyed = false;
    Banner(HouseAds* n, std::string i) : net(n), id(std::move(i)) {}
    const std::string& unitId() const override { return id; }
    void LoadAd(const AdRequest&) override {
        if (destroyed || !net) return;
        // The answer comes later through Tick, so a weak pointer lets the caller drop the banner
        // meanwhile without the queue keeping it alive.
        std::weak_ptr<Banner> self = weak_from_this();
        net->Request(AdKind::Banner, id, [self](bool filled) {
            auto b = self.lock();
            if (!b || b->destroyed) return;
            // A failed reload also clears this, which takes a banner that was visible off the
            // screen.
            b->loaded = filled;
            AdEventArgs args{b->id, filled ? "loaded" : "no fill"};
            if (filled && b->OnAdLoaded) b->OnAdLoaded(args);
            if (!filled && b->OnAdFailedToLoad) b->OnAdFailedToLoad(args);
        });
    }
    void Show() override { hidden = false; }
    void Hide() override { hidden = true; }
    void Destroy() override { destroyed = true; }
};

struct HouseAds::Interstitial final : IInterstitialAd, std::enable_shared_from_this<Interstitial> {
    HouseAds* net;
    std::string id;
    bool loaded = false, shown = false, destroyed = false;
    Interstitial(HouseAds* n, std::string i) : net(n), id(std::move(i)) {}
    const std::string& unitId() const override { return id; }
    void LoadAd(const AdRequest&) override {
        if (destroyed || !net) return;
        std::weak_ptr<Interstitial> self = weak_from_this();
        net->Request(AdKind::Interstitial, id, [self](bool filled) {
            auto a = self.lock();
            if (!a || a->destroyed) return;
            a->loaded = filled;
            AdEventArgs args{a->id, filled ? "loaded" : "no fill"};
            if (filled && a->OnAdLoaded) a->OnAdLoaded(args);
            if (!filled && a->OnAdFailedToLoad) a->OnAdFailedToLoad(args);
        });
    }
    // shown is never reset, so loading the same handle again does not make it showable; a new one
    // must be created.
    bool IsLoaded() const override { return loaded && !shown && !destroyed; }
    void Show() override {
        if (!IsLoaded() || !net || net->Showing()) return;
        shown = true;
        // The network shares ownership during the show, so the ad lasts until EndShow even if the
        // caller lets go of its handle.
        net->showingInterstitial_ = shared_from_this();
        net->StartShow(AdKind::Interstitial);
        std::weak_ptr<Interstitial> self = weak_from_this();
        net->Post([self] {
            if (auto a = self.lock(); a && a->OnAdOpening) a->OnAdOpening({a->id, "opened"});
        });
    }
    void Destroy() override { destroyed = true; }
};

struct HouseAds::Rewarded final : IRewardedVideo {
    HouseAds* net;
    std::string id;
    bool loaded = false;
    int generation = 0;  // a newer request supersedes an older one still loading
    explicit Rewarded(HouseAds* n) : net(n) {}
    void LoadAd(const AdRequest&, const std::string& unitId) override {
        id = unitId;
        loaded = false;
        // Loading A and then B before A answers leaves generation at 2; A's answer carries 1 and
        // is dropped without an event. A's request still counts towards the fill rule.
        const int gen = ++generation;
        // Capturing this is enough here: the network owns both this object and the queue that
        // holds the callback.
        net->Request(AdKind::Rewarded, unitId, [this, gen, unitId](bool filled) {
            if (gen != generation) return;
            loaded = filled;
            AdEventArgs args{unitId, filled ? "loaded" : "no fill"};
            if (filled && OnAdLoaded) OnAdLoaded(args);
            if (!filled && OnAdFailedToLoad) OnAdFailedToLoad(args);
        });
    }
    bool IsLoaded() const override { return loaded; }
    void Show() override {
        if (!loaded || net->Showing()) return;
        // Each load pays for one show; the next needs a new LoadAd.
        loaded = false;
        net->showingRewarded_ = true;
        net->StartShow(AdKind::Rewarded);
        // Copied because a LoadAd before the next Tick may change id while the opening events
        // still belong to this unit.
        const std::string unit = id;
        net->Post([this, unit] {
            if (OnAdOpening) OnAdOpening({unit, "opened"});
            if (OnAdStarted) OnAdStarted({unit, "started"});
        });
    }
};

// ---- network ----

HouseAds::HouseAds(AdFill fill) : fill_(fill), rewarded_(std::make_unique<Rewarded>(this)) {}

// Banners may outlive the network; with net null, their LoadAd does nothing.
HouseAds::~HouseAds() {
    for (auto& w : banners_)
        if (auto b = w.lock()) b->net = nullptr;
    if (showingInterstitial_) showingInterstitial_->net = nullptr;
}

void HouseAds::Initialize(const std::string& appId) {
    initialized_ = true;
    spdlog::debug("house ads: started for {}", appId);
}

std::shared_ptr<IBannerView> HouseAds::CreateBanner(const std::string& unitId, AdPosition) {
    auto b = std::make_shared<Banner>(this, unitId);
    // banners_ holds weak references, so entries whose banner is gone are dropped here to stop the
    // list growing.
    std::erase_if(banners_, [](const auto& w) { return w.expired(); });
    banners_.push_back(b);
    return b;
}

std::shared_ptr<IInterstitialAd> HouseAds::CreateInterstitial(const std::string& unitId) {
    return std::make_shared<Interstitial>(this, unitId);
}

IRewardedVideo& HouseAds::RewardedVideo() { return *rewarded_; }

void HouseAds::SetConsent(const std::string& network, const std::string& consent) {
    consents_.emplace_back(network, consent);
    spdlog::debug("house ads: consent for {}: {}", network, consent);
}

void HouseAds::Request(AdKind kind, const std::string& unitId, std::function<void(bool)> answer) {
    if (!initialized_) {
        spdlog::debug("house ads: {} request for \"{}\" before the network started; not answered", ToString(kind),
                     unitId);
        return;
    }
    const int n = counts_[static_cast<size_t>(kind)]++;
    const bool filled = fill_.Fills(n);
    requests_.push_back({kind, unitId, filled});
    spdlog::debug("house ads: {} request {} for \"{}\" will {}", ToString(kind), n + 1, unitId,
                 filled ? "fill" : "fail");
    pending_.push_back({kLoadDelay, [answer = std::move(answer), filled] { answer(filled); }});
}

void HouseAds::Post(std::function<void()> event) { events_.push_back(std::move(event)); }

// Order matters: posted events first, then load answers, then the countdown. An ad shown from an
// OnAdLoaded handler therefore already loses this frame's dt.
void HouseAds::Tick(double dt) {
    // Events posted by calls since the last frame.
    auto events = std::move(events_);
    // The queue is emptied before the handlers run, so what they post waits for the next Tick and
    // does not disturb the loop.
    events_.clear();
    for (auto& e : events) e();

    // Due answers are collected first and run after the erase, because a handler may call LoadAd
    // and so append to pending_ while it would be iterated.
    std::vector<std::function<void()>> due;
    for (auto& p : pending_) {
        p.remaining -= dt;
        if (p.remaining <= 0.0) due.push_back(std::move(p.run));
    }
    std::erase_if(pending_, [](const Pending& p) { return p.remaining <= 0.0; });
    for (auto& run : due) run();

    if (Showing() && remaining_ > 0.0) {
        remaining_ = std::max(0.0, remaining_ - dt);
        if (remaining_ <= 0.0 && showingRewarded_ && !rewardEarned_) {
            // Set before the handler runs, so a Finish called from inside it does not pay a second
            // time.
            rewardEarned_ = true;
            const std::string unit = rewarded_->id;
            if (rewarded_->OnAdRewarded) rewarded_->OnAdRewarded({unit, "reward earned"});
        }
    }
}

// Searches from the newest banner back, so the latest visible one wins; TapBanner uses the same
// test and must stay in step. The pointer is borrowed and lasts only as long as someone holds the
// banner.
const IBannerView* HouseAds::VisibleBanner() const {
    for (auto it = banners_.rbegin(); it != banners_.rend(); ++it)
        if (auto b = it->lock(); b && b->loaded && !b->hidden && !b->destroyed) return b.get();
    return nullptr;
}

void HouseAds::TapBanner() {
    for (auto it = banners_.rbegin(); it != banners_.rend(); ++it) {
        auto b = it->lock();
        if (!b || !b->loaded || b->hidden || b->destroyed) continue;
        spdlog::info("house ads: banner \"{}\" tapped (our own promo)", b->id);
        if (b->OnAdOpening) b->OnAdOpening({b->id, "opened"});
        return;
    }
}

std::optional<AdKind> HouseAds::Showing() const {
    if (showingInterstitial_) return AdKind::Interstitial;
    if (showingRewarded_) return AdKind::Rewarded;
    return std::nullopt;
}

bool HouseAds::CanClose() const {
    if (showingInterstitial_) return remaining_ <= 0.0;
    return showingRewarded_;
}

// rewardEarned_ is reset here and not in EndShow, so RewardEarned() still tells the last result
// after the ad has closed.
void HouseAds::StartShow(AdKind kind) {
    remaining_ = kind == AdKind::Interstitial ? kInterstitialSeconds : kRewardedSeconds;
    rewardEarned_ = false;
}

bool HouseAds::Close() {
    if (!CanClose()) return false;
    EndShow();
    return true;
}

bool HouseAds::Finish() {
    if (!Showing()) return false;
    remaining_ = 0.0;
    if (showingRewarded_ && !rewardEarned_) {
        rewardEarned_ = true;
        if (rewarded_->OnAdRewarded) rewarded_->OnAdRewarded({rewarded_->id, "reward earned"});
    }
    // Asked again because the reward handler may already have closed the ad.
    if (Showing()) EndShow();
    return true;
}

// Clears the showing state before calling OnAdClosed, so the handler already sees Showing() empty.
// The local pointer keeps an interstitial alive through its own handler.
void HouseAds::EndShow() {
    if (auto a = std::move(showingInterstitial_)) {
        showingInterstitial_.reset();
        if (a->OnAdClosed) a->OnAdClosed({a->id, "closed"});
    } else if (showingRewarded_) {
        showingRewarded_ = false;
        const std::string unit = rewarded_->id;
        if (!rewardEarned_) spdlog::info("house ads: rewarded video closed before its end; no reward");
        if (rewarded_->OnAdClosed) rewarded_->OnAdClosed({unit, "closed"});
    }
    remaining_ = 0.0;
}

}  // namespace platform
