#pragma once
#include <filesystem>
#include <fstream>

#include "platform/IAnalytics.h"

namespace platform {

// The desktop provider: each event becomes one JSON line {"time":..., "name":..., "params":{...}}
// appended to a file and flushed at once. "time" is the local wall clock of engine::Clock.
// A file that cannot be opened is reported once; its events are then only logged.
class LocalAnalytics final : public IAnalytics {
public:
    static constexpr const char* kFileName = "analytics.jsonl";

    explicit LocalAnalytics(std::filesystem::path file);
    void LogEvent(std::string_view name, const nlohmann::json& params) override;

    const std::filesystem::path& path() const { return path_; }
    bool isOpen() const { return out_.is_open(); }

private:
    std::filesystem::path path_;
    std::ofstream out_;
};

}  // namespace platform
