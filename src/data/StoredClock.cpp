#include "data/StoredClock.h"

#include <chrono>

namespace game {

namespace {

constexpr uint64_t kKindMask = uint64_t{3} << 62;
constexpr uint64_t kKindUtc = uint64_t{1} << 62;
constexpr uint64_t kKindLocal = uint64_t{2} << 62;

int64_t FloorDiv(int64_t a, int64_t b) {
    int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

}  // namespace

int64_t StoredClock::Encode(engine::Clock::TimePoint t) {
    using Ticks = std::chrono::duration<int64_t, std::ratio<1, kTicksPerSecond>>;
    // The local wall clock minus the local offset is the UTC count; before year 1 it would be
    // negative, which the format wraps into the 62-bit range.
    int64_t utcTicks = std::chrono::floor<Ticks>(t.time_since_epoch()).count() + kUnixEpochTicks;
    if (utcTicks < 0) utcTicks += kTicksCeiling;
    return static_cast<int64_t>((static_cast<uint64_t>(utcTicks) & static_cast<uint64_t>(kTicksMask)) | kKindLocal);
}

int64_t StoredClock::Now() { return Encode(engine::Clock::Now()); }

int64_t StoredClock::ToUnixSeconds(int64_t stored) {
    const uint64_t bits = static_cast<uint64_t>(stored);
    int64_t ticks = static_cast<int64_t>(bits & static_cast<uint64_t>(kTicksMask));
    const uint64_t kind = bits & kKindMask;
    if (kind == 0) {
        // A wall-clock value without a zone: read it as local time.
        const int64_t wall = FloorDiv(ticks - kUnixEpochTicks, kTicksPerSecond);
        std::tm tm{};
        const std::time_t asUtc = static_cast<std::time_t>(wall);
        gmtime_r(&asUtc, &tm);
        tm.tm_isdst = -1;
        return static_cast<int64_t>(std::mktime(&tm));
    }
    if (kind != kKindUtc && ticks > kTicksCeiling - kTicksPerDay) ticks -= kTicksCeiling;  // undo the wrap
    return FloorDiv(ticks - kUnixEpochTicks, kTicksPerSecond);
}

std::tm StoredClock::ToLocal(int64_t stored) {
    const std::time_t tt = static_cast<std::time_t>(ToUnixSeconds(stored));
    std::tm out{};
    localtime_r(&tt, &out);
    return out;
}

}  // namespace game
