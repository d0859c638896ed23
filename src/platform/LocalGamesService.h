#pragma once
#include "platform/DataFile.h"
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/IGamesService.h"

namespace platform {

// The desktop games service: a local profile that signs in silently and one leaderboard kept in
// <data dir>/leaderboard.json (every reported score with its local date). Its leaderboard screen
// is LeaderboardView. An unreadable file is kept aside as .corrupt with a warning.
class LocalGamesService final : public IGamesService {
public:
    static constexpr const char* kFileName = "leaderboard.json";
    static constexpr size_t kKeep = 100;  // reports kept
    static constexpr const char* kPlayer = "Pilot";

    struct Entry {
        long long score = 0;
        std::string date;  // local wall clock
        long long order = 0;  // report sequence: the higher, the newer
    };

    explicit LocalGamesService(std::filesystem::path dataDir);

    void Activate(bool debugLog) override;
    void Authenticate(std::function<void(bool)> done) override;
    bool IsAuthenticated() const override { return signedIn_; }
    void ReportScore(long long score, const std::string& leaderboardId, std::function<void(bool)> done) override;
    void ShowLeaderboardUI(const std::string& leaderboardId) override;
    void LoadPlayerBest(const std::string& leaderboardId,
                        std::function<void(bool, std::optional<long long>)> done) override;
    void Tick(double dt) override;

    // Best first; among equal scores the newer first. At most `count`.
    std::vector<Entry> Top(size_t count) const;
    // The order of the newest report, or -1.
    long long Newest() const;
    bool leaderboardOpen() const { return open_; }
    void CloseLeaderboard() { open_ = false; }
    const std::string& leaderboardId() const { return id_; }

private:
    void Load();
    void Save() const;

    DataFile file_;
    std::vector<Entry> entries_;
    std::string id_;
    bool signedIn_ = false;
    bool open_ = false;
    bool debug_ = false;
    std::vector<std::function<void()>> due_;
};

}  // namespace platform
