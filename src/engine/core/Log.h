#pragma once
#include <cstddef>
#include <functional>
#include <string>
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

    // Installs the default logger. Safe to call again (the ring and subscribers are kept).
    static void Init(bool toStderr = true);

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
