#include "platform/LocalRemoteConfig.h"

#include <spdlog/spdlog.h>

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace platform {

LocalRemoteConfig::LocalRemoteConfig(std::filesystem::path file) : file_(std::move(file)) {}

void LocalRemoteConfig::CheckAndFixDependencies(std::function<void(DependencyStatus)> done) {
    due_.push_back([done = std::move(done)] {
        if (done) done(DependencyStatus::Available);
    });
}

void LocalRemoteConfig::SetDefaults(const std::map<std::string, double>& defaults) { defaults_ = defaults; }

void LocalRemoteConfig::Fetch(double, std::function<void()> done) {
    status_ = FetchStatus::Pending;
    due_.push_back([this, done = std::move(done)] {
        fetched_.clear();
        const std::string where = file_.string();
        std::error_code ec;
        if (file_.empty() || !std::filesystem::exists(file_, ec)) {
            spdlog::info("remote config: no file {}; the defaults stay", where.empty() ? "(none)" : where);
            status_ = FetchStatus::Success;
        } else {
            std::ifstream in(file_, std::ios::binary);
            std::stringstream text;
            text << in.rdbuf();
            nlohmann::json doc = nlohmann::json::parse(text.str(), nullptr, false);
            if (!in || doc.is_discarded() || !doc.is_object()) {
                spdlog::warn("remote config: {} is not a JSON object; fetch failed, the defaults stay", where);
                status_ = FetchStatus::Failure;
            } else {
                for (const auto& [key, value] : doc.items()) {
                    if (!value.is_number() || !std::isfinite(value.get<double>())) {
                        spdlog::warn("remote config: {}: \"{}\" must be a number, got {}; its default stays", where,
                                     key, value.dump());
                        continue;
                    }
                    if (!defaults_.count(key)) spdlog::warn("remote config: {}: unknown key \"{}\"", where, key);
                    fetched_[key] = value.get<double>();
                }
                status_ = FetchStatus::Success;
            }
        }
        if (done) done();
    });
}

void LocalRemoteConfig::ActivateFetched() {
    for (const auto& [k, v] : fetched_) active_[k] = v;
}

double LocalRemoteConfig::GetDouble(const std::string& key) const {
    if (auto it = active_.find(key); it != active_.end()) return it->second;
    if (auto it = defaults_.find(key); it != defaults_.end()) return it->second;
    return 0.0;
}

void LocalRemoteConfig::Tick(double) {
    auto due = std::move(due_);
    due_.clear();
    for (auto& d : due) d();
}

}  // namespace platform
