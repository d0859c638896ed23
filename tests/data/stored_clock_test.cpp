/*
 * Checks how StoredClock turns an instant into a 64-bit number, ticks of 100 nanoseconds since
 * year 1 under two kind bits, and back again. Encoding has to give the same number in whatever
 * time zone is set, while decoding to a date has to follow the zone, so the tests set the zone
 * themselves before converting. The later tests pair StoredClock with engine::Clock, for local
 * text and for a set current time, and feed it numbers of other kinds.
 */
#include <gtest/gtest.h>

#include "DataTestEnv.h"
#include "data/StoredClock.h"

using game::StoredClock;
using vexar_test::ScopedTimeZone;

namespace {

// 2000-01-01 00:00:00 UTC is 630822816000000000 ticks after 0001-01-01; with the local kind bits
// (10) on top the stored number is that minus 2^63.
constexpr int64_t kY2kUtcTicks = 630'822'816'000'000'000;
// Adding INT64_MIN to a positive count sets the top bit without overflow; the sum is
// -8592549220854775808.
constexpr int64_t kY2kStored = kY2kUtcTicks + INT64_MIN;

struct Date {
    int year, month, day, hour, minute;
};

// std::tm counts years from 1900 and months from 0, so 99, 11, 31 comes out as 1999-12-31.
Date LocalDate(int64_t stored) {
    const std::tm tm = StoredClock::ToLocal(stored);
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min};
}

}  // namespace

TEST(StoredClockTest, EncodesTheInstantInUtcTicksWithTheLocalKind) {
    const auto y2k = std::chrono::system_clock::from_time_t(946'684'800);  // 2000-01-01T00:00:00Z
    for (const char* tz : {"UTC0", "EST5", "JST-9"}) {
        ScopedTimeZone zone(tz);
        SCOPED_TRACE(tz);
        const int64_t stored = StoredClock::Encode(y2k);
        EXPECT_EQ(stored, kY2kStored) << "the instant does not depend on the zone";
        EXPECT_LT(stored, 0);
        // The unsigned cast makes the shift fill with zeros; shifting the negative number itself
        // would give -2.
        EXPECT_EQ(static_cast<uint64_t>(stored) >> 62, 2u);
    }
    EXPECT_EQ(StoredClock::Encode(y2k + std::chrono::milliseconds(1500)), kY2kStored + 15'000'000);
}

TEST(StoredClockTest, DecodesToTheLocalDateOfTheZone) {
    struct Case {
        const char* tz;
        Date expected;
    } cases[] = {
        {"UTC0", {2000, 1, 1, 0, 0}},
        {"EST5", {1999, 12, 31, 19, 0}},  // five hours behind: still the last day of 1999
        {"JST-9", {2000, 1, 1, 9, 0}},
        {"America/New_York", {1999, 12, 31, 19, 0}},
    };
    for (const Case& c : cases) {
        ScopedTimeZone zone(c.tz);
        SCOPED_TRACE(c.tz);
        const Date d = LocalDate(kY2kStored);
        EXPECT_EQ(d.year, c.expected.year);
        EXPECT_EQ(d.month, c.expected.month);
        EXPECT_EQ(d.day, c.expected.day);
        EXPECT_EQ(d.hour, c.expected.hour);
        EXPECT_EQ(d.minute, c.expected.minute);
    }
}

TEST(StoredClockTest, LocalWallClockRoundTripsInEachZone) {
    for (const char* tz : {"UTC0", "EST5EDT,M3.2.0,M11.1.0", "JST-9", "NZST-12NZDT,M9.5.0,M4.1.0/3"}) {
        ScopedTimeZone zone(tz);
        SCOPED_TRACE(tz);
        // January and July lie on opposite sides of daylight saving in the two zones that have it,
        // and none of the times falls in a skipped or repeated hour, which could not round-trip
        // reliably.
        for (const char* text : {"2027-01-05T09:30:00", "2027-07-01T23:59:00", "2027-03-31T00:00:00"}) {
            const int64_t stored = StoredClock::Encode(*engine::Clock::ParseLocal(text));
            EXPECT_EQ(
                engine::Clock::FormatLocal(std::chrono::system_clock::from_time_t(StoredClock::ToUnixSeconds(stored))),
                text);
        }
    }
}

TEST(StoredClockTest, NowFollowsTheSetClock) {
    ScopedTimeZone zone("JST-9");
    ASSERT_TRUE(engine::Clock::SetNow("2027-01-05T09:30:00"));
    // The reading has to come between SetNow and Reset.
    const Date d = LocalDate(StoredClock::Now());
    engine::Clock::Reset();
    EXPECT_EQ(d.year, 2027);
    EXPECT_EQ(d.month, 1);
    EXPECT_EQ(d.day, 5);
    EXPECT_EQ(d.hour, 9);
    EXPECT_EQ(d.minute, 30);
}

TEST(StoredClockTest, ReadsTheOtherKindsAndTheWrappedRange) {
    ScopedTimeZone zone("EST5");
    // UTC kind (01): the same instant.
    const int64_t utcKind = kY2kUtcTicks | (int64_t{1} << 62);
    EXPECT_EQ(StoredClock::ToUnixSeconds(utcKind), 946'684'800);
    // No kind (00): a wall-clock reading taken as local time, 2000-01-01 00:00 in EST.
    EXPECT_EQ(StoredClock::ToUnixSeconds(kY2kUtcTicks), 946'684'800 + 5 * 3600);
    // A local value written as one hour before year 1 wraps to the top of the 62-bit range.
    const int64_t wrapped = ((int64_t{1} << 62) - 3600 * StoredClock::kTicksPerSecond) + INT64_MIN;
    // One hour before year 1 in Unix seconds: -62135596800 - 3600 = -62135600400.
    EXPECT_EQ(StoredClock::ToUnixSeconds(wrapped), -StoredClock::kUnixEpochTicks / StoredClock::kTicksPerSecond - 3600);
}
