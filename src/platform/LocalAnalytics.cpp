/*
 * Writes each event to the log and, while the file is open, as one JSON line; a failed open or
 * write leaves just the log.
 */
#include "platform/LocalAnalytics.h"

#include <spdlog/spdlog.h>

#include <system_error>

#include "engine/core/Clock.h"

namespace platform {

LocalAnalytics::LocalAnalytics(std::filesystem::path file) : path_(std::move(file)) {
    // The error is not checked here, since a missing directory makes the open below fail and that
    // is reported.
    std::error_code ec;
    if (path_.has_parent_path()) std::filesystem::create_directories(path_.parent_path(), ec);
    out_.open(path_, std::ios::app | std::ios::binary);
    if (!out_.is_open())
        spdlog::error("analytics: cannot open {} for appending; events go to the log only", path_.string());
}

void LocalAnalytics::LogEvent(std::string_view name, const nlohmann::json& params) {
    // ordered_json keeps the keys in insertion order: time, name, params.
    nlohmann::ordered_json line = nlohmann::ordered_json::object();
    line["time"] = engine::Clock::FormatLocal(engine::Clock::Now());
    line["name"] = std::string(name);
    line["params"] = params.is_object() ? nlohmann::ordered_json(params) : nlohmann::ordered_json::object();
    // Invalid UTF-8 is replaced, where the default handler would throw.
    const std::string text = line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    spdlog::debug("analytics: {}", text);
    if (!out_.is_open()) return;
    out_ << text << '\n';
    out_.flush();
    if (!out_) {
        spdlog::error("analytics: writing {} failed; later events go to the log only", path_.string());
        // Closing makes isOpen() false, so later events skip the file and the error is logged
        // once.
        out_.close();
    }
}

}  // namespace platform
