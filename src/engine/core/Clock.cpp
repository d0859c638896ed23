/*
 * Supplies the game's current time, either from the system clock or as a base instant plus the
 * seconds added since, and converts between instants and local wall-clock text. Setting,
 * advancing, ticking and resetting work on the same static fields, and Now() combines them on
 * demand. Until a time is set, ticks are ignored and Now() reads the system clock.
 */
#include "engine/core/Clock.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>

namespace engine {

namespace {

using Sys = std::chrono::system_clock;

std::time_t ToTimeT(Clock::TimePoint t) {
    // Floors instead of truncating, so an instant half a second before 1970 becomes -1 and not 0.
    return static_cast<std::time_t>(std::chrono::floor<std::chrono::seconds>(t.time_since_epoch()).count());
}

bool ReadInt(std::string_view s, size_t pos, size_t len, int& out) {
    if (pos + len > s.size()) return false;
    const char* b = s.data() + pos;
    const char* e = b + len;
    // from_chars alone would accept a minus sign and would stop quietly at the 1 of "1x"; checking
    // for digits first makes the whole field count.
    for (const char* p = b; p != e; ++p)
        if (*p < '0' || *p > '9') return false;
    return std::from_chars(b, e, out).ec == std::errc{};
}

// The month must already be 1 to 12, since it indexes the table. Century years are leap only when
// divisible by 400: February has 29 days in 2000 but 28 in 2100.
int DaysInMonth(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

}  // namespace

Clock::TimePoint Clock::Now() {
    if (!set_) return Sys::now();
    return base_ + std::chrono::duration_cast<Sys::duration>(std::chrono::duration<double>(elapsed_));
}

std::tm Clock::LocalNow() { return ToLocal(Now()); }

std::tm Clock::ToLocal(TimePoint t) {
    const std::time_t tt = ToTimeT(t);
    std::tm out{};
    localtime_r(&tt, &out);
    return out;
}

long Clock::UtcOffsetSeconds(TimePoint t) { return ToLocal(t).tm_gmtoff; }

std::optional<Clock::TimePoint> Clock::ParseLocal(std::string_view text, std::string* error) {
    auto fail = [&](std::string_view why) -> std::optional<TimePoint> {
        if (error) *error = fmt::format("bad local time \"{}\": {} (expected YYYY-MM-DDTHH:MM:SS)", text, why);
        return std::nullopt;
    };
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    // The length test comes first because the later terms index text[4] and text[7] directly.
    if (text.size() < 10 || !ReadInt(text, 0, 4, year) || text[4] != '-' || !ReadInt(text, 5, 2, month) ||
        text[7] != '-' || !ReadInt(text, 8, 2, day))
        return fail("the date is not YYYY-MM-DD");
    if (text.size() > 10) {
        // Only lengths 10 (date), 16 (to the minute) and 19 (to the second) get through; fields
        // left out stay 0.
        const bool full = text.size() == 19;
        if ((text.size() != 16 && !full) || (text[10] != 'T' && text[10] != ' ') || !ReadInt(text, 11, 2, hour) ||
            text[13] != ':' || !ReadInt(text, 14, 2, minute) ||
            (full && (text[16] != ':' || !ReadInt(text, 17, 2, second))))
            return fail("the time of day is not HH:MM:SS");
    }
    if (year < kFirstYear || year > kLastYear)
        return fail(fmt::format("year {} not in range {} to {}", year, kFirstYear, kLastYear));
    if (month < 1 || month > 12) return fail("month out of range");
    // Checked here because mktime would not refuse a bad day: it would turn 30 February 2027 into
    // 2 March.
    if (day < 1 || day > DaysInMonth(year, month)) return fail("day out of range");
    if (hour > 23 || minute > 59 || second > 59) return fail("time of day out of range");

    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    tm.tm_isdst = -1;  // let the zone rules decide
    const std::time_t tt = std::mktime(&tm);
    if (tt == static_cast<std::time_t>(-1)) return fail("not representable in the local time zone");
    return Sys::from_time_t(tt);
}

std::string Clock::FormatLocal(TimePoint t) {
    const std::tm tm = ToLocal(t);
    return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour,
                       tm.tm_min, tm.tm_sec);
}

bool Clock::SetNow(std::string_view localText, std::string* error) {
    auto t = ParseLocal(localText, error);
    if (!t) return false;
    SetNow(*t);
    return true;
}

void Clock::SetNow(TimePoint t) {
    set_ = true;
    base_ = t;
    elapsed_ = 0.0;
}

void Clock::Advance(double seconds) {
    // A real-time clock is first pinned to the present instant, so the shift starts from there.
    if (!set_) SetNow(Sys::now());
    elapsed_ += seconds;
}

void Clock::Tick(double unscaledDt) {
    if (set_ && unscaledDt > 0.0) elapsed_ += unscaledDt;
}

void Clock::Reset() {
    set_ = false;
    base_ = {};
    elapsed_ = 0.0;
}

}  // namespace engine
