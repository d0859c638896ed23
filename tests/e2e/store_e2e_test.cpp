/*
 * Checks what the game keeps in its data folder: the default preferences, the records that change
 * with the calendar day, the sound switches and the analytics file. The tests fix the clock with
 * --now and TZ where dates matter, change prefs or the clock through the script, restart, and read
 * the prefs back. Records are JSON text inside string prefs, so Prefs picks an answer and Record
 * parses one value from it. EncodeLocal rebuilds the expected clock value independently of the
 * game, which allows exact comparison.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <set>

#include "E2eSupport.h"

using nlohmann::json;

namespace {
// Clock values count ticks of 100 ns. kUnixEpochTicks is the count at Unix second 0, and the mask
// keeps the low 62 bits, dropping the two top bits that are not part of the count.
constexpr int64_t kTicksPerSecond = 10'000'000;
constexpr int64_t kUnixEpochTicks = 621'355'968'000'000'000;
constexpr int64_t kTicksMask = (int64_t{1} << 62) - 1;

// UTC seconds of a stored clock value.
int64_t UnixSeconds(int64_t stored) { return ((stored & kTicksMask) - kUnixEpochTicks) / kTicksPerSecond; }

// The stored clock value of a local wall time in the zone `tz`.
int64_t EncodeLocal(const char* tz, int y, int mo, int d, int h, int mi) {
    const char* old = std::getenv("TZ");
    // Copied at once, since setenv may invalidate the pointer getenv returned. `old` is used later
    // just to tell an unset TZ from an empty one.
    std::string saved = old ? old : "";
    ::setenv("TZ", tz, 1);
    ::tzset();
    std::tm tm{};
    tm.tm_year = y - 1900;
    tm.tm_mon = mo - 1;
    tm.tm_mday = d;
    tm.tm_hour = h;
    tm.tm_min = mi;
    // A negative value lets mktime work out itself whether daylight saving time applies on that
    // date in that zone.
    tm.tm_isdst = -1;
    int64_t secs = static_cast<int64_t>(std::mktime(&tm));
    if (old)
        ::setenv("TZ", saved.c_str(), 1);
    else
        ::unsetenv("TZ");
    ::tzset();
    // The bit is set in unsigned arithmetic, where the top bit is an ordinary one. Back in int64_t
    // the value is negative, the same form the prefs hold.
    return static_cast<int64_t>(static_cast<uint64_t>(secs * kTicksPerSecond + kUnixEpochTicks) | (uint64_t{1} << 63));
}

// Both at() and parse throw on a missing key or malformed text, so a broken record fails the test
// instead of reading as empty.
json Record(const json& prefs, const char* key) { return json::parse(prefs.at(key).get<std::string>()); }

json Prefs(const e2e::Result& r, size_t i) { return r.answers.at(i).at("prefs"); }
}  // namespace

TEST(Store, FirstStartWritesExactlyTheDefaults) {
    auto dir = e2e::TempDir("first");
    e2e::Result r = e2e::Run("--automation --now 2027-01-05T09:30:00 --data-dir " + dir.string(),
                             {R"({"op":"step","frames":5})", R"({"op":"prefs"})", R"({"op":"state"})"}, "TZ=UTC");
    ASSERT_EQ(r.answers.size(), 3u) << r.out;
    json p = Prefs(r, 1);
    std::set<std::string> keys;
    for (auto& [k, v] : p.items()) keys.insert(k);
    // Compares the whole set, so an additional key fails the test just as a missing one does.
    EXPECT_EQ(keys, (std::set<std::string>{"power", "coin", "KeyUpgradeData", "KeyDailyReward", "KeyNextDay", "KeySpin",
                                           "KeyClockSeen", "rate_ask", "TutGame"}));
    EXPECT_EQ(p["rate_ask"], 0);
    EXPECT_EQ(p["TutGame"], 0);  // the walk-through's first checkpoint
    EXPECT_EQ(p["power"], 1);
    EXPECT_EQ(p["coin"], 0);
    EXPECT_EQ(Record(p, "KeySpin"), json::parse(R"({"rotateFree":true})"));
    json daily = Record(p, "KeyDailyReward");
    EXPECT_EQ(daily["coundDay"], 0);
    EXPECT_EQ(daily["isReceived"], false);
    // Stored compactly with keys in field order.
    EXPECT_EQ(p["KeySpin"].get<std::string>(), R"({"rotateFree":true})");
    // rfind with position 0 can match at the start alone, so this is a prefix test; it pins the
    // field order and spacing but leaves the time value open.
    EXPECT_EQ(p["KeyDailyReward"].get<std::string>().rfind(R"({"coundDay":0,"time":)", 0), 0u);
    int64_t nextDay = Record(p, "KeyNextDay")["time"].get<int64_t>();
    // Equality to the tick means the stored start time carries no fraction of a second beyond
    // 09:30:00.
    EXPECT_EQ(nextDay, EncodeLocal("UTC", 2027, 1, 5, 9, 30));
    EXPECT_EQ(Record(p, "KeyClockSeen")["time"].get<int64_t>(), nextDay);
    json upgrade = Record(p, "KeyUpgradeData");
    EXPECT_EQ(upgrade["idSpace"], 0);
    EXPECT_EQ(upgrade["lstUpgrade"].size(), 3u);
    json s = r.answers[2];
    EXPECT_EQ(s["screen"], "HOME");
    EXPECT_EQ(s["coins"], 0);
    EXPECT_EQ(s["sound"], true);
    EXPECT_EQ(s["music"], true);
    EXPECT_EQ(s["musicTrack"], "bg_menu");
    EXPECT_EQ(s["musicPlaying"], true);
}

TEST(Store, StoredMusicAndSoundOffSilenceTheHomeTrack) {
    for (const char* key : {"music", "sound"}) {
        auto dir = e2e::TempDir(std::string("silent-") + key);
        // The prefs are off switches: an int of 1 turns the state field of the same name to false.
        // Either one is enough to stop the home track, hence the same musicPlaying check for both.
        e2e::Result r = e2e::Run("--automation --data-dir " + dir.string(),
                                 {R"({"op":"set_pref","key":")" + std::string(key) + R"(","int":1})",
                                  R"({"op":"restart"})", R"({"op":"step","frames":5})", R"({"op":"state"})"});
        ASSERT_EQ(r.answers.size(), 4u) << r.out;
        EXPECT_EQ(r.answers[3][key], false) << key;
        EXPECT_EQ(r.answers[3]["musicPlaying"], false) << key;
    }
}

TEST(Store, NextCalendarDayRefreshesDailyRewardAndFreeSpinSameDayChangesNothing) {
    auto dir = e2e::TempDir("nextday");
    const std::string spent = R"({"op":"set_pref","key":"KeySpin","string":"{\"rotateFree\":false}"})";
    // The first restart is at 23:59 on the starting day and the second at 00:01 on the next. Just
    // two minutes lie between them, so the refresh must follow the calendar date and not 24
    // elapsed hours.
    e2e::Result r = e2e::Run("--automation --now 2027-01-05T09:30:00 --data-dir " + dir.string(),
                             {
                                 R"({"op":"step","frames":5})",
                                 spent,
                                 R"({"op":"set_pref","key":"KeyDailyReward","string":"{\"coundDay\":2,\"time\":0,\"isReceived\":true}"})",
                                 R"({"op":"clock","now":"2027-01-05T23:59:00"})",
                                 R"({"op":"restart"})",
                                 R"({"op":"prefs"})",
                                 R"({"op":"clock","now":"2027-01-06T00:01:00"})",
                                 R"({"op":"restart"})",
                                 R"({"op":"prefs"})",
                             },
                             "TZ=UTC");
    ASSERT_EQ(r.answers.size(), 9u) << r.out;
    json same = Prefs(r, 5);
    EXPECT_EQ(Record(same, "KeySpin")["rotateFree"], false);
    EXPECT_EQ(Record(same, "KeyDailyReward")["isReceived"], true);
    // Still the time of the first start: a restart on the same day does not move the marker to
    // 23:59.
    EXPECT_EQ(Record(same, "KeyNextDay")["time"].get<int64_t>(), EncodeLocal("UTC", 2027, 1, 5, 9, 30));
    json next = Prefs(r, 8);
    EXPECT_EQ(Record(next, "KeySpin")["rotateFree"], true);
    EXPECT_EQ(Record(next, "KeyDailyReward")["isReceived"], false);
    // The new day clears isReceived but leaves the day count at the 2 written above.
    EXPECT_EQ(Record(next, "KeyDailyReward")["coundDay"], 2);
    EXPECT_EQ(Record(next, "KeyNextDay")["time"].get<int64_t>(), EncodeLocal("UTC", 2027, 1, 6, 0, 1));
}

TEST(Store, StoredTimeLaterThanTodayInEveryFieldIsNotANewDay) {
    auto dir = e2e::TempDir("later");
    // Year, month, day and hour are all later than the --now time. A rule that asked merely
    // whether the dates differ would refresh the spin here and overwrite the marker.
    int64_t later = EncodeLocal("UTC", 2028, 3, 9, 12, 0);
    e2e::Result r = e2e::Run(
        "--automation --now 2027-01-05T09:30:00 --data-dir " + dir.string(),
        {
            R"({"op":"step","frames":5})",
            R"({"op":"set_pref","key":"KeySpin","string":"{\"rotateFree\":false}"})",
            R"({"op":"set_pref","key":"KeyNextDay","string":"{\"time\":)" + std::to_string(later) + R"(}"})",
            R"({"op":"restart"})",
            R"({"op":"prefs"})",
        },
        "TZ=UTC");
    ASSERT_EQ(r.answers.size(), 5u) << r.out;
    EXPECT_EQ(Record(Prefs(r, 4), "KeySpin")["rotateFree"], false);
    EXPECT_EQ(Record(Prefs(r, 4), "KeyNextDay")["time"].get<int64_t>(), later);
}

// The same local wall clock in two zones is stored as two instants that each read back as that
// local date; a restart just after local midnight counts as a new day in either zone.
TEST(Store, StoredClockValuesDecodeToTheLocalDateInEachZone) {
    for (const char* tz : {"Asia/Tokyo", "America/Los_Angeles"}) {
        // The zone name contains a slash, so a one-letter tag names the folder instead: "As" gives
        // a, "Am" gives b.
        auto dir = e2e::TempDir(std::string("tz") + (tz[0] == 'A' && tz[1] == 's' ? "a" : "b"));
        // In neither zone does the UTC date change between the two starts: in Tokyo they fall at
        // 14:50 and 15:10 UTC on 5 January, in Los Angeles at 07:50 and 08:10 UTC on 6 January. A
        // day check made in UTC would therefore miss the new day.
        e2e::Result r = e2e::Run("--automation --now 2027-01-05T23:50:00 --data-dir " + dir.string(),
                                 {R"({"op":"step","frames":2})",
                                  R"({"op":"set_pref","key":"KeySpin","string":"{\"rotateFree\":false}"})",
                                  R"({"op":"clock","now":"2027-01-06T00:10:00"})", R"({"op":"restart"})",
                                  R"({"op":"prefs"})"},
                                 std::string("TZ=") + tz);
        ASSERT_EQ(r.answers.size(), 5u) << tz << r.out;
        json p = Prefs(r, 4);
        int64_t stored = Record(p, "KeyNextDay")["time"].get<int64_t>();
        EXPECT_EQ(stored, EncodeLocal(tz, 2027, 1, 6, 0, 10)) << tz;
        EXPECT_EQ(UnixSeconds(stored), UnixSeconds(EncodeLocal(tz, 2027, 1, 6, 0, 10))) << tz;
        EXPECT_EQ(Record(p, "KeySpin")["rotateFree"], true) << tz;
    }
}

TEST(Store, AnalyticsFileHoldsTheEventsSent) {
    auto dir = e2e::TempDirTutorialDone("analytics");
    e2e::Result r = e2e::Run("--automation --data-dir " + dir.string(),
                             {R"({"op":"step","frames":5})", R"({"op":"click","path":"Canvas/Home/btnPlay"})",
                              R"({"op":"step","frames":30})"});
    ASSERT_EQ(r.answers.size(), 3u) << r.out;
    std::ifstream f(dir / "analytics.jsonl");
    std::string line;
    int events = 0;
    while (std::getline(f, line)) {
        // One JSON object per line; parse throws on a line that is cut off or malformed.
        json e = json::parse(line);
        EXPECT_TRUE(e.contains("time") && e.contains("name") && e.contains("params")) << line;
        ++events;
    }
    // Also covers a missing or empty file, where the loop body never runs and the count stays 0.
    EXPECT_GE(events, 1);
}
