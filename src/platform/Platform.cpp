/*
 * Holds the one set of platform services the game uses and makes sure there is something behind
 * each accessor. A registry starts out with do-nothing services, the setters swap in real ones,
 * and a null passed to a setter puts the do-nothing one back. InstallDesktop picks the desktop
 * providers from its options and installs them through those same setters. Tick then passes the
 * frame time to all five services in a fixed order, remote config first and notifications last.
 */
#include "platform/Platform.h"

#include <spdlog/spdlog.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "platform/HouseAds.h"
#include "platform/IAds.h"
#include "platform/IGamesService.h"
#include "platform/INotifications.h"
#include "platform/IRemoteConfig.h"
#include "platform/IStore.h"
#include "platform/LocalNotifications.h"
#include "platform/LocalRemoteConfig.h"
#include "platform/SimulatedStore.h"
#include "platform/LocalGamesService.h"
#if VEXAR_ONLINE
#include "platform/OnlineGamesService.h"
#endif

namespace platform {

namespace {

// Services that are not there: every request is refused quietly.
struct NullAds final : IAds {
    struct Banner final : IBannerView {
        std::string id;
        const std::string& unitId() const override { return id; }
        void LoadAd(const AdRequest&) override {}
        void Show() override {}
        void Hide() override {}
        void Destroy() override {}
    };
    struct Inter final : IInterstitialAd {
        std::string id;
        const std::string& unitId() const override { return id; }
        void LoadAd(const AdRequest&) override {}
        // Stays false whatever was requested, so a caller that waits for a loaded ad before
        // calling Show does not get that far.
        bool IsLoaded() const override { return false; }
        void Show() override {}
        void Destroy() override {}
    };
    struct Video final : IRewardedVideo {
        void LoadAd(const AdRequest&, const std::string&) override {}
        bool IsLoaded() const override { return false; }
        void Show() override {}
    } video;
    void Initialize(const std::string&) override {}
    std::shared_ptr<IBannerView> CreateBanner(const std::string& id, AdPosition) override {
        // A real object is made even here, so the caller can keep it, call it and read back its
        // unit id without a null check.
        auto b = std::make_shared<Banner>();
        b->id = id;
        return b;
    }
    std::shared_ptr<IInterstitialAd> CreateInterstitial(const std::string& id) override {
        auto a = std::make_shared<Inter>();
        a->id = id;
        return a;
    }
    IRewardedVideo& RewardedVideo() override { return video; }
    void SetConsent(const std::string&, const std::string&) override {}
};

// Drops its callbacks: neither the dependency check nor Fetch calls back, so nothing may wait on
// them. Defaults are still kept, which lets GetDouble answer with the game's own values, and with
// 0 for a key that has no default.
struct NullRemoteConfig final : IRemoteConfig {
    std::map<std::string, double> defaults;
    void CheckAndFixDependencies(std::function<void(DependencyStatus)>) override {}
    void SetDefaults(const std::map<std::string, double>& d) override { defaults = d; }
    void Fetch(double, std::function<void()>) override {}
    FetchStatus LastFetchStatus() const override { return FetchStatus::Failure; }
    void ActivateFetched() override {}
    double GetDouble(const std::string& key) const override {
        auto it = defaults.find(key);
        return it == defaults.end() ? 0.0 : it->second;
    }
};

struct NullStore final : IStore {
    void Initialize(IStoreListener* listener, const ConfigurationBuilder&) override {
        // The failure is reported inside Initialize itself, so the listener must be ready for the
        // call before Initialize returns.
        if (listener) listener->OnInitializeFailed(InitializationFailureReason::PurchasingUnavailable);
    }
    void Detach(IStoreListener*) override {}
};

// Unlike the remote config above, requests with a callback are answered, at once and with false,
// so a caller waiting for the result can go on.
struct NullGames final : IGamesService {
    void Activate(bool) override {}
    void Authenticate(std::function<void(bool)> done) override {
        if (done) done(false);
    }
    bool IsAuthenticated() const override { return false; }
    void ReportScore(long long, const std::string&, std::function<void(bool)> done) override {
        if (done) done(false);
    }
    void ShowLeaderboardUI(const std::string&) override {}
    void LoadPlayerBest(const std::string&, std::function<void(bool, std::optional<long long>)> done) override {
        if (done) done(false, std::nullopt);
    }
};

struct NullNotifications final : INotifications {
    int Schedule(std::string, std::string, double) override { return 0; }
    void Cancel(int) override {}
    void CancelAll() override {}
    std::vector<Notification> Pending() const override { return {}; }
    void SetOnDelivered(std::function<void(const Notification&)>) override {}
};

// The member initialisers hold the rule that no pointer here is null; the accessors dereference
// without a check and rely on it.
struct Registry {
    std::shared_ptr<IAds> ads = std::make_shared<NullAds>();
    std::shared_ptr<IRemoteConfig> remote = std::make_shared<NullRemoteConfig>();
    std::shared_ptr<IStore> store = std::make_shared<NullStore>();
    std::shared_ptr<IGamesService> games = std::make_shared<NullGames>();
    std::shared_ptr<INotifications> notifications = std::make_shared<NullNotifications>();
};

// Built on first use, so a service can be reached or set during static initialisation in other
// source files as well.
Registry& R() {
    static Registry r;
    return r;
}

}  // namespace

// The accessors hand out a reference without ownership. It ends with the service when a setter or
// Reset drops the last pointer to it, so fetch it anew rather than keep it.
IAds& Platform::ads() { return *R().ads; }
IRemoteConfig& Platform::remoteConfig() { return *R().remote; }
IStore& Platform::store() { return *R().store; }
IGamesService& Platform::games() { return *R().games; }
INotifications& Platform::notifications() { return *R().notifications; }

void Platform::SetAds(std::shared_ptr<IAds> s) { R().ads = s ? std::move(s) : std::make_shared<NullAds>(); }
void Platform::SetRemoteConfig(std::shared_ptr<IRemoteConfig> s) {
    R().remote = s ? std::move(s) : std::make_shared<NullRemoteConfig>();
}
void Platform::SetStore(std::shared_ptr<IStore> s) { R().store = s ? std::move(s) : std::make_shared<NullStore>(); }
void Platform::SetGames(std::shared_ptr<IGamesService> s) {
    R().games = s ? std::move(s) : std::make_shared<NullGames>();
}
void Platform::SetNotifications(std::shared_ptr<INotifications> s) {
    R().notifications = s ? std::move(s) : std::make_shared<NullNotifications>();
}
// Assigning a fresh Registry builds five new do-nothing services and releases the old ones;
// defaults stored in the previous remote config go with it.
void Platform::Reset() { R() = Registry{}; }

void Platform::Tick(double dt) {
    // Copies: a service may be replaced by what it delivers.
    auto remote = R().remote;
    // All five pointers are taken before the first Tick call. If a callback from the store
    // replaces the games service, the old one still gets its tick this frame and stays alive until
    // the function ends; the new one is first ticked next frame.
    auto ads = R().ads;
    auto store = R().store;
    auto games = R().games;
    auto notes = R().notifications;
    remote->Tick(dt);
    ads->Tick(dt);
    store->Tick(dt);
    games->Tick(dt);
    notes->Tick(dt);
}

void Platform::InstallDesktop(const DesktopOptions& o) {
    namespace fs = std::filesystem;
    const fs::path dir = o.dataDir;
    std::string error;
    auto fill = AdFill::Parse(o.ads, &error);
    // A bad ads option does not stop the start: the parser's message is logged and a default
    // AdFill takes its place, so the dereference below has a value.
    if (!fill) {
        spdlog::warn("{}; the ads fill", error);
        fill = AdFill{};
    }
    SetAds(std::make_shared<HouseAds>(*fill));
    // A file named in the options wins, then remote_config.json in the data dir. With neither, the
    // path stays empty rather than becoming a bare file name in the working directory.
    fs::path remoteFile = o.remoteConfigFile.empty() ? (dir.empty() ? fs::path() : dir / "remote_config.json")
                                                     : fs::path(o.remoteConfigFile);
    SetRemoteConfig(std::make_shared<LocalRemoteConfig>(remoteFile));
    SetNotifications(std::make_shared<LocalNotifications>(dir.empty() ? fs::path()
                                                                      : dir / LocalNotifications::kFileName));
    SetStore(std::make_shared<SimulatedStore>(dir));
#if VEXAR_ONLINE
    // The online board once a server was named, now or before (its settings file is kept).
    std::error_code ec;
    // The test for an empty dir keeps a stray settings file in the working directory from
    // switching the online board on. With the error code overload a failed lookup counts as no
    // file instead of throwing.
    if (!o.leaderboardUrl.empty() ||
        (!dir.empty() && fs::exists(dir / OnlineGamesService::kSettingsFile, ec))) {
        // identityFor must be set before this call; without it the service gets an identity with
        // an empty player key and no sign or nameFault function.
        OnlineIdentity id = OnlineGamesService::identityFor ? OnlineGamesService::identityFor(dir) : OnlineIdentity{};
        // Only the data dir and URL are given, so the back-off times keep their defaults of 2 and
        // 300. The return below matters: falling through would replace this service with the local
        // one.
        SetGames(std::make_shared<OnlineGamesService>(OnlineGamesService::Options{dir, o.leaderboardUrl}, std::move(id)));
        return;
    }
#endif
    SetGames(std::make_shared<LocalGamesService>(dir));
}

}  // namespace platform
