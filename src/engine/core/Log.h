#pragma once
#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Severities of the log stream as subscribers see them (numbered as the platform numbers them).
enum class LogLevel { Error = 0, Assert = 1, Warning = 2, Log = 3, Exception = 4 };

const char* LogLevelName(LogLevel level);

// The program's log: spdlog's default logger writes to stderr and into a ring of recent entries
// that in-program subscribers (the debug overlay) read. Everything logs through spdlog.
class Log {
public:
    struct Entry {
        LogLevel level;
        std::string message;
    };
    using Listener = std::function<void(LogLevel, const std::string&)>;
    static constexpr std::size_t kRecentCapacity = 200;

    // Installs the default logger, at info. Safe to call again (the ring and subscribers are kept;
    // a log file is closed).
    static void Init(bool toStderr = true);

    // The least severe lines kept: "trace", "debug", "info", "warn" or "error"; false for another name.
    static bool SetLevel(std::string_view name);
    static bool IsLevelName(std::string_view name);
    static constexpr const char* kLevelNames = "trace, debug, info, warn or error";
    // Also writes the log into `file` (its folder made when missing), which is rotated when it
    // reaches kFileMaxBytes with one old copy ("name.1.log"). Returns why it cannot, or empty.
    static std::string OpenFile(const std::filesystem::path& file);
    static constexpr std::size_t kFileMaxBytes = 1024 * 1024;
    // $XDG_STATE_HOME/vexar-raid/vexar-raid.log, else ~/.local/state/vexar-raid/vexar-raid.log;
    // empty without either variable.
    static std::filesystem::path DefaultFile();

    // Listeners are called on the thread that logs, after the entry is in the ring. A listener
    // that logs does not hear its own message again.
    static int Subscribe(Listener listener);
    static void Unsubscribe(int id);

    // The last kRecentCapacity entries, oldest first.
    static std::vector<Entry> Recent();
    // Forgets the kept and held entries, and holds again as at program start.
    static void ClearRecent();

    // Lines for a reader that does not exist yet (the debug overlay, built after start-up): held
    // from program start, and again after Hold(), until TakeHeld() takes them (at most
    // kRecentCapacity, oldest first) and ends the holding.
    static void Hold();
    static std::vector<Entry> TakeHeld();
};

}  // namespace engine
