/*
 * Routes spdlog output to stderr, an optional file and an in-memory ring. Init builds the default
 * logger around the one shared RingSink, which stores each message that passes the logger's level
 * and then calls the listeners. SetLevel and OpenFile alter the current default logger, so they
 * must follow Init, which replaces it. The remaining Log methods go straight to the ring and work
 * even before Init.
 */
#include "engine/core/Log.h"

#include <spdlog/sinks/rotating_file_sink.h>
#include <spdlog/sinks/sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <memory>
#include <mutex>
#include <utility>

namespace engine {

namespace {

// Trace, debug and info all become Log, and critical becomes Exception. Nothing maps to Assert.
LogLevel FromSpdlog(spdlog::level::level_enum l) {
    switch (l) {
        case spdlog::level::warn:
            return LogLevel::Warning;
        case spdlog::level::err:
            return LogLevel::Error;
        case spdlog::level::critical:
            return LogLevel::Exception;
        default:
            return LogLevel::Log;
    }
}

// Keeps the recent payloads and fans them out to listeners. Listeners run outside the lock so
// that they may log or unsubscribe.
class RingSink final : public spdlog::sinks::sink {
public:
    void log(const spdlog::details::log_msg& msg) override {
        const LogLevel level = FromSpdlog(msg.level);
        // The payload is only a view of the logger's buffer, so it is copied before being kept.
        std::string text(msg.payload.data(), msg.payload.size());
        std::vector<std::pair<int, Log::Listener>> listeners;
        {
            std::lock_guard lock(mutex_);
            recent_.push_back({level, text});
            while (recent_.size() > Log::kRecentCapacity) recent_.pop_front();
            if (holding_) {
                held_.push_back({level, text});
                while (held_.size() > Log::kRecentCapacity) held_.pop_front();
            }
            // While this thread is inside a listener the list stays empty: a message logged there
            // is stored but reaches no listener.
            if (!dispatching_) listeners = listeners_;
        }
        // A nested call has to leave here; going on would reset dispatching_ while the outer loop
        // is still running.
        if (listeners.empty()) return;
        dispatching_ = true;
        // The loop walks a copy, so each id is checked again in case an earlier listener has just
        // unsubscribed it.
        for (auto& [id, fn] : listeners)
            if (Subscribed(id)) fn(level, text);
        dispatching_ = false;
    }
    void flush() override {}
    // The ring keeps the bare message text, so patterns and formatters set on the logger have no
    // effect on it.
    void set_pattern(const std::string&) override {}
    void set_formatter(std::unique_ptr<spdlog::formatter>) override {}

    int Subscribe(Log::Listener fn) {
        std::lock_guard lock(mutex_);
        // Ids start at 1 and are not reused, so an old id cannot remove a newer listener.
        listeners_.emplace_back(++nextId_, std::move(fn));
        return nextId_;
    }
    void Unsubscribe(int id) {
        std::lock_guard lock(mutex_);
        std::erase_if(listeners_, [id](const auto& p) { return p.first == id; });
    }
    bool Subscribed(int id) {
        std::lock_guard lock(mutex_);
        return std::any_of(listeners_.begin(), listeners_.end(), [id](const auto& p) { return p.first == id; });
    }
    std::vector<Log::Entry> Recent() {
        std::lock_guard lock(mutex_);
        return {recent_.begin(), recent_.end()};
    }
    void Clear() {
        std::lock_guard lock(mutex_);
        recent_.clear();
        held_.clear();
        holding_ = true;
    }
    // Entries already held are kept; only TakeHeld and Clear empty them.
    void Hold() {
        std::lock_guard lock(mutex_);
        holding_ = true;
    }
    // Copying and ending the hold happen under one lock, so no message can slip in between and be
    // lost.
    std::vector<Log::Entry> TakeHeld() {
        std::lock_guard lock(mutex_);
        std::vector<Log::Entry> out(held_.begin(), held_.end());
        held_.clear();
        holding_ = false;
        return out;
    }

private:
    std::mutex mutex_;
    std::deque<Log::Entry> recent_;
    // Separate from recent_, so taking the held entries leaves the recent ones in place.
    std::deque<Log::Entry> held_;
    bool holding_ = true;
    std::vector<std::pair<int, Log::Listener>> listeners_;
    int nextId_ = 0;
    // One flag per thread: a listener running on one thread does not silence messages logged on
    // another.
    static thread_local bool dispatching_;
};

thread_local bool RingSink::dispatching_ = false;

// Created on first use and shared with each logger Init makes, which is how entries and
// subscribers outlive a replaced logger.
std::shared_ptr<RingSink>& Ring() {
    static auto ring = std::make_shared<RingSink>();
    return ring;
}

}  // namespace

const char* LogLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Error:
            return "Error";
        case LogLevel::Assert:
            return "Assert";
        case LogLevel::Warning:
            return "Warning";
        case LogLevel::Log:
            return "Log";
        case LogLevel::Exception:
            return "Exception";
    }
    // Reached only by a value outside the enum.
    return "Log";
}

void Log::Init(bool toStderr) {
    std::vector<spdlog::sink_ptr> sinks;
    if (toStderr) sinks.push_back(std::make_shared<spdlog::sinks::stderr_color_sink_mt>());
    sinks.push_back(Ring());
    auto logger = std::make_shared<spdlog::logger>("vexar", sinks.begin(), sinks.end());
    // Applies to the sinks present now; a file added by OpenFile gets its own pattern there.
    logger->set_pattern("[%H:%M:%S.%e] [%^%l%$] %v");
    logger->set_level(spdlog::level::info);
    logger->flush_on(spdlog::level::warn);
    spdlog::set_default_logger(std::move(logger));
}

namespace {
// The names accepted by IsLevelName and SetLevel, matched exactly: "WARN" or "critical" is
// refused.
constexpr std::pair<std::string_view, spdlog::level::level_enum> kLevels[] = {
    {"trace", spdlog::level::trace}, {"debug", spdlog::level::debug}, {"info", spdlog::level::info},
    {"warn", spdlog::level::warn},   {"error", spdlog::level::err}};
}

bool Log::IsLevelName(std::string_view name) {
    return std::any_of(std::begin(kLevels), std::end(kLevels), [name](const auto& l) { return l.first == name; });
}

// An unknown name leaves the level as it was.
bool Log::SetLevel(std::string_view name) {
    for (const auto& [n, level] : kLevels)
        if (n == name) {
            spdlog::default_logger()->set_level(level);
            return true;
        }
    return false;
}

std::string Log::OpenFile(const std::filesystem::path& file) {
    std::error_code ec;
    // The error code only keeps this from throwing; if the folder cannot be made, opening the file
    // below fails and gives the reason.
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    try {
        auto sink = std::make_shared<spdlog::sinks::rotating_file_sink_mt>(file.string(), kFileMaxBytes, 1);
        sink->set_pattern("%Y-%m-%d %H:%M:%S.%e [%l] %v");
        auto logger = spdlog::default_logger();
        logger->sinks().push_back(std::move(sink));
        // Each line reaches the file at once, so that the lines before a crash are there.
        logger->flush_on(spdlog::level::trace);
    } catch (const spdlog::spdlog_ex& e) {
        return "log file " + file.string() + ": " + e.what();
    }
    return {};
}

// A relative or empty XDG_STATE_HOME is passed over in favour of HOME.
std::filesystem::path Log::DefaultFile() {
    std::filesystem::path dir;
    if (const char* x = std::getenv("XDG_STATE_HOME"); x && *x == '/')
        dir = std::filesystem::path(x) / "vexar-raid";
    else if (const char* home = std::getenv("HOME"); home && *home)
        dir = std::filesystem::path(home) / ".local" / "state" / "vexar-raid";
    // An empty dir is returned as it is, since appending the name would give a file in the current
    // folder.
    return dir.empty() ? dir : dir / "vexar-raid.log";
}

int Log::Subscribe(Listener listener) { return Ring()->Subscribe(std::move(listener)); }
void Log::Unsubscribe(int id) { Ring()->Unsubscribe(id); }
std::vector<Log::Entry> Log::Recent() { return Ring()->Recent(); }
void Log::ClearRecent() { Ring()->Clear(); }
void Log::Hold() { Ring()->Hold(); }
std::vector<Log::Entry> Log::TakeHeld() { return Ring()->TakeHeld(); }

}  // namespace engine
