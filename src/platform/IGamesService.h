#pragma once
#include <functional>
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
    virtual void Tick(double /*dt*/) {}
};

}  // namespace platform
