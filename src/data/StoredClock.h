#pragma once
#include <cstdint>
#include <ctime>

#include "engine/core/Clock.h"

namespace game {

// The clock format of stored times: a signed 64-bit value whose top two bits are the kind
// (10 = local) and whose low 62 bits count 100-ns ticks of UTC since 0001-01-01 00:00:00
// (proleptic Gregorian). Local values have the top bit set, so they read as negative.
class StoredClock {
public:
    static constexpr int64_t kTicksPerSecond = 10'000'000;
    static constexpr int64_t kTicksPerDay = 86'400 * kTicksPerSecond;
    // Ticks from 0001-01-01 to 1970-01-01.
    static constexpr int64_t kUnixEpochTicks = 621'355'968'000'000'000;
    static constexpr int64_t kTicksCeiling = int64_t{1} << 62;
    static constexpr int64_t kTicksMask = kTicksCeiling - 1;

    // The instant as a local-kind stored value.
    static int64_t Encode(engine::Clock::TimePoint t);
    // "Now" (engine::Clock, so tests and automation can set it) as a stored value.
    static int64_t Now();
    // The local broken-down time of a stored value (tm_year since 1900, tm_mon 0-11). Also
    // reads the other kinds: 01 = UTC ticks, 00 = ticks of a local wall clock.
    static std::tm ToLocal(int64_t stored);
    // Seconds since 1970 (UTC) of a stored value.
    static int64_t ToUnixSeconds(int64_t stored);
    // True when stored value `a` is a later second than `b`, whatever their kinds.
    static bool After(int64_t a, int64_t b) { return ToUnixSeconds(a) > ToUnixSeconds(b); }
};

}  // namespace game
