/*
 * Writes each event as one line of JSON at the end of a file and keeps a running byte count, so
 * that the file can be moved aside before it outgrows its limit. The constructor opens the file,
 * LogEvent writes to it, and Open runs again after a move. A closed out_ is the lasting mark that
 * events go to the log only.
 */
#include "platform/LocalAnalytics.h"

#include <spdlog/spdlog.h>

#include <system_error>
#include <nlohmann/json.hpp>

#include "engine/core/Clock.h"

namespace platform {

LocalAnalytics::LocalAnalytics(std::filesystem::path file) : path_(std::move(file)) {
    std::error_code ec;
    if (path_.has_parent_path()) std::filesystem::create_directories(path_.parent_path(), ec);
    Open();
}

void LocalAnalytics::Open() {
    out_.open(path_, std::ios::app | std::ios::binary);
    if (!out_.is_open()) {
        spdlog::error("analytics: cannot open {} for appending; events go to the log only", path_.string());
        return;
    }
    // Appending continues what an earlier run left, so the count starts from the size on disk.
    std::error_code ec;
    size_ = std::filesystem::file_size(path_, ec);
    if (ec) size_ = 0;
}

std::filesystem::path LocalAnalytics::oldPath() const {
    std::filesystem::path old = path_;
    return old.replace_filename(path_.stem().string() + ".1" + path_.extension().string());
}

void LocalAnalytics::LogEvent(std::string_view name, const nlohmann::json& params) {
    nlohmann::ordered_json line = nlohmann::ordered_json::object();
    line["time"] = engine::Clock::FormatLocal(engine::Clock::Now());
    line["name"] = std::string(name);
    line["params"] = params.is_object() ? nlohmann::ordered_json(params) : nlohmann::ordered_json::object();
    // The replace handler puts a substitute character where a string is not valid UTF-8; the
    // default handler would throw.
    const std::string text = line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    spdlog::debug("analytics: {}", text);
    if (!out_.is_open()) return;
    // The extra 1 is the newline. With 1048500 bytes held, a 100-byte text makes 1048601, over the
    // 1048576 allowed, so the file is moved first. An empty file takes a line of any length, since
    // moving it would gain nothing.
    if (size_ > 0 && size_ + text.size() + 1 > kMaxBytes) {
        out_.close();
        std::error_code ec;
        std::filesystem::rename(path_, oldPath(), ec);
        if (ec) spdlog::warn("analytics: cannot move {} aside: {}; it keeps growing", path_.string(), ec.message());
        Open();
        if (!out_.is_open()) return;
    }
    out_ << text << '\n';
    size_ += text.size() + 1;
    out_.flush();
    if (!out_) {
        spdlog::error("analytics: writing {} failed; later events go to the log only", path_.string());
        out_.close();
    }
}

}  // namespace platform
