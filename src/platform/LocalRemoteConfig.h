#pragma once
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/IRemoteConfig.h"

namespace platform {

// Remote configuration from a local JSON object file ({"timeInterval": 30, ...}). A fetch reads
// it (ParseRemoteConfigText) and answers on the next Tick. A missing file is a successful fetch of
// nothing; a file that does not read as a JSON object fails the fetch; a value that is not a finite
// number is left out. Each fault is a warning naming the file and the key; the defaults stay.
class LocalRemoteConfig : public IRemoteConfig {
public:
    explicit LocalRemoteConfig(std::filesystem::path file);

    void CheckAndFixDependencies(std::function<void(DependencyStatus)> done) override;
    void SetDefaults(const std::map<std::string, double>& defaults) override;
    void Fetch(double cacheExpirySeconds, std::function<void()> done) override;
    FetchStatus LastFetchStatus() const override { return status_; }
    void ActivateFetched() override;
    double GetDouble(const std::string& key) const override;
    void Tick(double dt) override;

    const std::filesystem::path& file() const { return file_; }

private:
    std::filesystem::path file_;
    std::map<std::string, double> defaults_, fetched_, active_;
    FetchStatus status_ = FetchStatus::Pending;
    std::vector<std::function<void()>> due_;
};

}  // namespace platform
