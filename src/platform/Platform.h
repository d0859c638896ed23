#pragma once
#include <memory>
#include <string>

namespace platform {

class IAds;
class IRemoteConfig;
class IStore;
class IGamesService;
class INotifications;

// Where the game finds its platform services. The program installs the desktop providers at
// start; tests put their own in. An accessor never fails: a service not installed does nothing.
class Platform {
public:
    static IAds& ads();
    static IRemoteConfig& remoteConfig();
    static IStore& store();
    static IGamesService& games();
    static INotifications& notifications();

    static void SetAds(std::shared_ptr<IAds> s);
    static void SetRemoteConfig(std::shared_ptr<IRemoteConfig> s);
    static void SetStore(std::shared_ptr<IStore> s);
    static void SetGames(std::shared_ptr<IGamesService> s);
    static void SetNotifications(std::shared_ptr<INotifications> s);
    // Every service back to the do-nothing one.
    static void Reset();

    // Delivers due answers and events of every service (main thread, once a frame).
    static void Tick(double unscaledDt);

    struct DesktopOptions {
        std::string dataDir;
        std::string ads = "fill";     // fill | nofill | fail:N
        std::string remoteConfigFile;  // empty: <dataDir>/remote_config.json
        std::string leaderboardUrl;    // empty: the one kept in the data dir, if any
    };
    // Installs the local providers (and the online board once a score server is known). Bad option values are reported and the default used.
    static void InstallDesktop(const DesktopOptions& options);
};

}  // namespace platform
