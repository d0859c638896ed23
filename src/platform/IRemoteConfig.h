#pragma once
#include <functional>
#include <map>
#include <string>

namespace platform {

enum class DependencyStatus { Available, UnavailableOther };
enum class FetchStatus { Success, Failure, Pending };

// Remote configuration: numeric parameters with local defaults, fetched values that take effect
// once activated. Continuations run on the main thread (from Tick).
class IRemoteConfig {
public:
    virtual ~IRemoteConfig() = default;
    // The platform-services check that precedes any remote call.
    virtual void CheckAndFixDependencies(std::function<void(DependencyStatus)> done) = 0;
    virtual void SetDefaults(const std::map<std::string, double>& defaults) = 0;
    // cacheExpirySeconds 0: always fetch.
    virtual void Fetch(double cacheExpirySeconds, std::function<void()> done) = 0;
    virtual FetchStatus LastFetchStatus() const = 0;
    // Makes the last fetched values the active ones.
    virtual void ActivateFetched() = 0;
    // The active value, or the default, or 0.
    virtual double GetDouble(const std::string& key) const = 0;
    virtual void Tick(double /*dt*/) {}
};

}  // namespace platform
