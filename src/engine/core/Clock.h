#pragma once
#include <chrono>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// "Now" for the game: real time, or a time set by tests and the automation driver. A set clock
// then moves only with the program's unscaled frame time (Tick), so countdowns run and runs are
// reproducible. Local time follows TZ.
class Clock {
public:
    using TimePoint = std::chrono::system_clock::time_point;

    // Years ParseLocal accepts: the clock counts nanoseconds since 1970, which runs out in 2262.
    static constexpr int kFirstYear = 1970;
    static constexpr int kLastYear = 2199;

    static TimePoint Now();     // the instant (UTC based)
    static std::tm LocalNow();  // local broken-down time of Now()
    static std::tm ToLocal(TimePoint t);
    // Seconds east of UTC of the local zone at instant t.
    static long UtcOffsetSeconds(TimePoint t);

    // "2027-01-05T09:30:00" read as local wall-clock time. A space may replace the T, the
    // seconds may be left off, and the whole time of day for midnight. The year runs from kFirstYear to
    // kLastYear. On bad input: nullopt, and *error says why.
    static std::optional<TimePoint> ParseLocal(std::string_view text, std::string* error = nullptr);
    // Local wall-clock text of t in the form ParseLocal reads.
    static std::string FormatLocal(TimePoint t);

    // Fixes "now" at that local wall time; false (and *error) on bad input, clock unchanged.
    static bool SetNow(std::string_view localText, std::string* error = nullptr);
    static void SetNow(TimePoint t);
    // Moves "now" forward (or back); a real-time clock becomes a set one.
    static void Advance(double seconds);
    // Called once per frame with the unscaled frame time; moves a set clock.
    static void Tick(double unscaledDt);
    // Back to real time.
    static void Reset();
    static bool isSet() { return set_; }

private:
    static inline bool set_ = false;
    static inline TimePoint base_{};
    static inline double elapsed_ = 0.0;  // seconds ticked since base_
};

}  // namespace engine
