#pragma once
#include <functional>
#include <optional>
#include <string>

namespace platform {

// The games service: sign-in and leaderboards. Answers arrive on the main thread (from Tick).
class IGamesService {
public:
    virtual ~IGamesService() = default;
    virtual void Activate(bool debugLog) = 0;
    virtual void Authenticate(std::function<void(bool success)> done) = 0;
    virtual bool IsAuthenticated() const = 0;
    virtual void ReportScore(long long score, const std::string& leaderboardId,
                             std::function<void(bool success)> done) = 0;
    virtual void ShowLeaderboardUI(const std::string& leaderboardId) = 0;
    // The signed-in player's best score on the board (nullopt: none yet); `ok` false when the
    // board could not be read (not signed in).
    virtual void LoadPlayerBest(const std::string& leaderboardId,
                                std::function<void(bool ok, std::optional<long long> best)> done) = 0;
    virtual void Tick(double /*dt*/) {}

    // The online board's switch in the settings: none (no score server known), on or off.
    enum class Online { None, On, Off };
    virtual Online online() const { return Online::None; }
    virtual void SetOnline(bool /*on*/) {}
};

}  // namespace platform
