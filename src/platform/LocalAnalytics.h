#pragma once
#include <cstdint>
#include <filesystem>
#include <fstream>

#include "platform/IAnalytics.h"

namespace platform {

// The desktop provider: each event becomes one JSON line {"time":..., "name":..., "params":{...}}
// appended to a file and flushed at once. "time" is the local wall clock of engine::Clock.
// A file that cannot be opened is reported once; its events are then only logged. A line that
// would take the file past kMaxBytes first moves it to oldPath() beside it (replacing the
// older copy), so the two together stay under twice that.
class LocalAnalytics final : public IAnalytics {
public:
    static constexpr const char* kFileName = "analytics.jsonl";
    static constexpr std::uintmax_t kMaxBytes = 1024 * 1024;

    explicit LocalAnalytics(std::filesystem::path file);
    void LogEvent(std::string_view name, const nlohmann::json& params) override;

    const std::filesystem::path& path() const { return path_; }
    // The file's name with ".1" before its extension: analytics.1.jsonl.
    std::filesystem::path oldPath() const;
    bool isOpen() const { return out_.is_open(); }

private:
    void Open();
    std::filesystem::path path_;
    std::ofstream out_;
    std::uintmax_t size_ = 0;
};

}  // namespace platform
