/*
 * Serves numeric settings from a local file through three maps. Fetch queues a read that fills
 * fetched_ at the next Tick, ActivateFetched copies that into active_, and GetDouble looks in
 * active_ first and then in defaults_. SetDefaults should come before the fetch is run, because
 * keys without a default are reported as unknown.
 */
#include "platform/LocalRemoteConfig.h"

#include <spdlog/spdlog.h>

#include <fstream>
#include <sstream>

#include "platform/RemoteConfigText.h"

namespace platform {

LocalRemoteConfig::LocalRemoteConfig(std::filesystem::path file) : file_(std::move(file)) {}

void LocalRemoteConfig::CheckAndFixDependencies(std::function<void(DependencyStatus)> done) {
    due_.push_back([done = std::move(done)] {
        if (done) done(DependencyStatus::Available);
    });
}

void LocalRemoteConfig::SetDefaults(const std::map<std::string, double>& defaults) { defaults_ = defaults; }

void LocalRemoteConfig::Fetch(double, std::function<void()> done) {
    // The status stays Pending until Tick runs the closure, so it is meaningful only once done has
    // been called.
    status_ = FetchStatus::Pending;
    due_.push_back([this, done = std::move(done)] {
        // Cleared first, so that after a failed read or a missing file ActivateFetched has nothing
        // to copy.
        fetched_.clear();
        const std::string where = file_.string();
        std::error_code ec;
        if (file_.empty() || !std::filesystem::exists(file_, ec)) {
            spdlog::debug("remote config: no file {}; the defaults stay", where.empty() ? "(none)" : where);
            status_ = FetchStatus::Success;
        } else {
            std::ifstream in(file_, std::ios::binary);
            std::stringstream text;
            text << in.rdbuf();
            std::vector<std::string> warnings;
            std::optional<std::map<std::string, double>> values;
            if (!in)
                warnings.push_back(where + ": cannot read the file");
            else
                values = ParseRemoteConfigText(text.str(), where, warnings);
            for (const std::string& w : warnings) spdlog::warn("remote config: {}", w);
            if (!values) {
                spdlog::warn("remote config: fetch failed, the defaults stay");
                status_ = FetchStatus::Failure;
            } else {
                // An unknown key is only warned about; its value is kept and can be read once
                // activated.
                for (const auto& [key, value] : *values)
                    if (!defaults_.count(key)) spdlog::warn("remote config: {}: unknown key \"{}\"", where, key);
                fetched_ = std::move(*values);
                status_ = FetchStatus::Success;
            }
        }
        if (done) done();
    });
}

void LocalRemoteConfig::ActivateFetched() {
    // This merges and does not replace: a key activated earlier but absent from the latest fetch
    // keeps its old value.
    for (const auto& [k, v] : fetched_) active_[k] = v;
}

double LocalRemoteConfig::GetDouble(const std::string& key) const {
    if (auto it = active_.find(key); it != active_.end()) return it->second;
    if (auto it = defaults_.find(key); it != defaults_.end()) return it->second;
    return 0.0;
}

void LocalRemoteConfig::Tick(double) {
    // Moved out first, so a callback that calls Fetch again queues for the next Tick and leaves
    // this loop's vector alone.
    auto due = std::move(due_);
    due_.clear();
    for (auto& d : due) d();
}

}  // namespace platform
