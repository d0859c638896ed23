/*
 * Checks the engine's log, random numbers and wall clock, all of which are reached through static
 * calls and keep their state between tests. The log tests send lines through spdlog and read them
 * back from subscribers and from the recent list. The random tests reseed and then compare
 * sequences, value sets and stream positions. The clock tests switch the process's TZ variable,
 * set a wall time as text and compare instants in seconds; their fixture puts TZ and the real
 * clock back afterwards.
 */
#include <gtest/gtest.h>
#include <spdlog/spdlog.h>

#include <cstdlib>
#include <ctime>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"

using namespace engine;

namespace {

// ---- Log

struct LogTest : ::testing::Test {
    void SetUp() override {
        Log::Init(false);
        // The recent list outlives a test, so it is emptied for the tests that check its size and
        // its first entry.
        Log::ClearRecent();
    }
    // Other tests in the same program log too, so they get Init(true) back and not this fixture's
    // setting.
    void TearDown() override { Log::Init(true); }
};

TEST_F(LogTest, SubscribersHearEachSeverity) {
    std::vector<std::pair<LogLevel, std::string>> heard;
    const int id = Log::Subscribe([&](LogLevel l, const std::string& m) { heard.emplace_back(l, m); });
    spdlog::info("hello {}", 1);
    spdlog::warn("careful");
    spdlog::error("broken");
    spdlog::critical("thrown");
    // Missing from the expected list, as is the line after Unsubscribe: neither may reach the
    // listener.
    spdlog::debug("below the level");
    Log::Unsubscribe(id);
    spdlog::info("after unsubscribe");
    const std::vector<std::pair<LogLevel, std::string>> expected = {{LogLevel::Log, "hello 1"},
                                                                    {LogLevel::Warning, "careful"},
                                                                    {LogLevel::Error, "broken"},
                                                                    {LogLevel::Exception, "thrown"}};
    EXPECT_EQ(heard, expected);
    // Pins the numeric values of the severities, so reordering the enum fails here even though the
    // comparison by name above would still pass.
    EXPECT_EQ(static_cast<int>(LogLevel::Error), 0);
    EXPECT_EQ(static_cast<int>(LogLevel::Exception), 4);
}

TEST_F(LogTest, RecentKeepsTheNewestEntries) {
    for (size_t i = 0; i < Log::kRecentCapacity + 25; ++i) spdlog::info("line {}", i);
    auto recent = Log::Recent();
    ASSERT_EQ(recent.size(), Log::kRecentCapacity);
    EXPECT_EQ(recent.front().message, "line 25");
    EXPECT_EQ(recent.back().message, fmt::format("line {}", Log::kRecentCapacity + 24));
}

TEST_F(LogTest, ListenerMayLogAndUnsubscribeItself) {
    int calls = 0;
    int id = 0;
    // The listener captures id by reference because the value exists only once Subscribe has
    // returned; a copy would still hold 0.
    id = Log::Subscribe([&](LogLevel, const std::string&) {
        ++calls;
        spdlog::info("from the listener");  // not heard again
        Log::Unsubscribe(id);
    });
    spdlog::warn("first");
    spdlog::warn("second");
    EXPECT_EQ(calls, 1);
    // The two warnings and the listener's own line: that line is recorded even though it is not
    // sent back to the listener.
    EXPECT_EQ(Log::Recent().size(), 3u);
}

// ---- Random

TEST(RandomTest, SameSeedSameSequence) {
    Random::Seed(1234);
    std::vector<float> a;
    // The argument types pick the overload, so each round takes a float draw and an integer draw,
    // and both kinds have to repeat from the seed.
    for (int i = 0; i < 50; ++i) a.push_back(Random::Range(-1.f, 1.f) + static_cast<float>(Random::Range(0, 100)));
    Random::Seed(1234);
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(a[static_cast<size_t>(i)], Random::Range(-1.f, 1.f) + static_cast<float>(Random::Range(0, 100)));
    EXPECT_EQ(Random::seed(), 1234u);
}

TEST(RandomTest, IntegerRangesHitExactlyTheirValues) {
    struct Case {
        int a, b;
        bool inclusive;
        std::set<int> values;
    };
    // The second end is the one left out, whichever is larger: 3 to 0 gives 3, 2, 1. Equal ends
    // give that value and not an empty range, and the inclusive form accepts its ends in either
    // order.
    const std::vector<Case> cases = {
        {0, 3, false, {0, 1, 2}},    {0, 3, true, {0, 1, 2, 3}}, {5, 5, false, {5}},         {5, 5, true, {5}},
        {-2, 1, false, {-2, -1, 0}}, {3, 0, false, {3, 2, 1}},   {3, 0, true, {0, 1, 2, 3}},
    };
    Random::Seed(99);
    for (const auto& c : cases) {
        std::set<int> seen;
        // With at most four values to hit, 2000 draws leave practically no chance of missing one,
        // and the fixed seed makes the outcome the same on every run.
        for (int i = 0; i < 2000; ++i)
            seen.insert(c.inclusive ? Random::RangeInclusive(c.a, c.b) : Random::Range(c.a, c.b));
        EXPECT_EQ(seen, c.values) << c.a << ".." << c.b << (c.inclusive ? " inclusive" : "");
    }
}

TEST(RandomTest, FloatRangeStaysInsideBothEnds) {
    Random::Seed(7);
    for (int i = 0; i < 10000; ++i) {
        const float v = Random::Range(0.25f, 0.75f);
        ASSERT_GE(v, 0.25f);
        // The upper end is allowed as a result, so callers must not take it as excluded as they
        // would for integers.
        ASSERT_LE(v, 0.75f);
        const float u = Random::value();
        ASSERT_GE(u, 0.f);
        ASSERT_LE(u, 1.f);
    }
    EXPECT_EQ(Random::Range(2.f, 2.f), 2.f);
}

// Each stream draws on its own; a level's stream depends only on the run's seed, the level and the
// attempt, and its position tells where it stands.
TEST(RandomTest, StreamsAreIndependentAndALevelsStreamIsItsSeedLevelAndAttempt) {
    // Reseeds the run on every call, so two calls can differ only by their arguments. The wheel
    // and tips draws come before BeginLevel, where they would shift the level's numbers if the
    // streams shared any state.
    auto levelDraws = [](int level, int attempt, int spinDraws) {
        Random::Seed(42);
        for (int i = 0; i < spinDraws; ++i) Random::Spin().Range(0, 1000);
        Random::Tips().value();
        Random::BeginLevel(level, attempt);
        std::vector<int> v;
        // A range of about a billion values makes it very unlikely that two different streams
        // match by accident.
        for (int i = 0; i < 20; ++i) v.push_back(Random::Range(0, 1 << 30));
        return v;
    };
    EXPECT_EQ(levelDraws(3, 1, 0), levelDraws(3, 1, 7)) << "the wheel's draws leave the level's alone";
    EXPECT_NE(levelDraws(3, 1, 0), levelDraws(4, 1, 0));
    EXPECT_NE(levelDraws(3, 1, 0), levelDraws(3, 2, 0));
    Random::Seed(43);
    Random::BeginLevel(3, 1);
    EXPECT_NE(Random::Range(0, 1 << 30), levelDraws(3, 1, 0)[0]) << "another run, another stream";

    // A position: the seed and the draws so far; two streams there draw alike from then on.
    RandomStream a(5), b(5);
    EXPECT_EQ(a.position(), (RandomStream::Position{5u, 0u}));
    // The two calls are of different kinds, so b is brought level by the count of draws in its
    // position and not by repeating them. That plain value() calls get it there shows that the
    // state depends on the number of draws alone.
    a.Range(0.f, 1.f);
    a.RangeInclusive(0, 9);
    EXPECT_NE(a.position(), b.position());
    EXPECT_NE(a.Hash(), b.Hash());
    while (b.position().draws < a.position().draws) b.value();
    EXPECT_EQ(a.position(), b.position());
    EXPECT_EQ(a.Hash(), b.Hash());
    EXPECT_EQ(a.Range(0, 1000), b.Range(0, 1000));
    // Seeding again also sets the count back to zero, so the position equals that of a new stream.
    a.Seed(5);
    EXPECT_EQ(a.position(), (RandomStream::Position{5u, 0u}));
}

// ---- Clock

struct ClockTest : ::testing::Test {
    std::string savedTz;
    // Tells an unset TZ from one set to an empty string, which savedTz alone could not.
    bool hadTz = false;
    void SetUp() override {
        if (const char* tz = std::getenv("TZ")) {
            hadTz = true;
            savedTz = tz;
        }
    }
    void TearDown() override {
        Clock::Reset();
        if (hadTz)
            setenv("TZ", savedTz.c_str(), 1);
        else
            unsetenv("TZ");
        // The C library keeps its own reading of TZ; without this call it could go on using the
        // last test's zone.
        tzset();
    }
    // Takes POSIX zone strings, whose offsets count westwards: "JST-9" is nine hours ahead of UTC
    // and "EST5" five hours behind.
    static void Zone(const char* tz) {
        setenv("TZ", tz, 1);
        tzset();
    }
    static long long Epoch(Clock::TimePoint t) {
        return std::chrono::duration_cast<std::chrono::seconds>(t.time_since_epoch()).count();
    }
};

TEST_F(ClockTest, LocalWallTimeMeansTheZonesInstant) {
    struct Case {
        const char* tz;
        const char* text;
        long long epoch;  // the same wall time is a different instant in each zone
    };
    // The first number is 09:30 UTC. The same wall time comes nine hours earlier in Japan and five
    // hours later on the American east coast, but only four hours later in July, when daylight
    // saving is on.
    const Case cases[] = {
        {"UTC0", "2027-01-05T09:30:00", 1799141400},
        {"JST-9", "2027-01-05T09:30:00", 1799141400 - 9 * 3600},
        {"EST5EDT,M3.2.0,M11.1.0", "2027-01-05T09:30:00", 1799141400 + 5 * 3600},
        {"EST5EDT,M3.2.0,M11.1.0", "2027-07-05T09:30:00", 1814779800 + 4 * 3600},  // daylight saving
        {"JST-9", "2027-01-05", 1799107200 - 9 * 3600},
    };
    for (const auto& c : cases) {
        Zone(c.tz);
        std::string error;
        auto t = Clock::ParseLocal(c.text, &error);
        ASSERT_TRUE(t) << error;
        EXPECT_EQ(Epoch(*t), c.epoch) << c.tz << " " << c.text;
        ASSERT_TRUE(Clock::SetNow(c.text, &error)) << error;
        const std::tm local = Clock::LocalNow();
        EXPECT_EQ(local.tm_mday, 5);
        // Text of ten characters is a date alone and means local midnight.
        EXPECT_EQ(local.tm_hour, std::string(c.text).size() > 10 ? 9 : 0);
    }
}

TEST_F(ClockTest, SetClockMovesWithFrameTimeAndAdvance) {
    Zone("JST-9");
    ASSERT_TRUE(Clock::SetNow("2027-01-05T23:59:58"));
    EXPECT_TRUE(Clock::isSet());
    // Sixty frames of 1/60 are expected to add up to a whole second, from :58 to :59, although
    // 1/60 has no exact binary form.
    for (int i = 0; i < 60; ++i) Clock::Tick(1.0 / 60.0);
    EXPECT_EQ(Clock::FormatLocal(Clock::Now()), "2027-01-05T23:59:59");
    Clock::Tick(1.0);
    EXPECT_EQ(Clock::LocalNow().tm_mday, 6);  // the day changed at local midnight
    // Thirty days on from 6 January at midnight: 25 of them reach 31 January and the other 5 lead
    // to 5 February.
    Clock::Advance(86400.0 * 30);
    EXPECT_EQ(Clock::FormatLocal(Clock::Now()), "2027-02-05T00:00:00");
    EXPECT_EQ(Clock::UtcOffsetSeconds(Clock::Now()), 9 * 3600);
    Clock::Reset();
    EXPECT_FALSE(Clock::isSet());
    Clock::Tick(1e6);  // ignored on the real clock
    // The clock is read twice, so a few seconds are allowed; a million seconds from the Tick above
    // would be more than eleven days off.
    EXPECT_LT(std::abs(Epoch(Clock::Now()) - Epoch(std::chrono::system_clock::now())), 5);
}

// The clock counts nanoseconds from 1970 and wraps in 2262: the parser keeps years inside 1970 to 2199.
TEST_F(ClockTest, YearsOutsideTheClocksRangeAreRefusedNamingTheRange) {
    Zone("UTC0");
    struct Case {
        const char* text;
        bool ok;
    };
    // The first four rows stand one second either side of each limit, so a check on the wrong year
    // fails at once.
    const Case cases[] = {{"1969-12-31T23:59:59", false}, {"1970-01-01T00:00:00", true},
                          {"2199-12-31T23:59:59", true},  {"2200-01-01T00:00:00", false},
                          {"2262-04-12T00:00:00", false}, {"2263-01-01T00:00:00", false},
                          {"9999-12-31T23:59:59", false}, {"0000-01-01", false}};
    ASSERT_TRUE(Clock::SetNow("2030-06-01T12:00:00"));
    const auto before = Clock::Now();
    for (const Case& c : cases) {
        std::string error;
        const auto t = Clock::ParseLocal(c.text, &error);
        EXPECT_EQ(t.has_value(), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(Clock::FormatLocal(*t), std::string(c.text).size() == 10 ? std::string(c.text) + "T00:00:00" : c.text);
        } else {
            EXPECT_NE(error.find("1970 to 2199"), std::string::npos) << error;
            EXPECT_NE(error.find(c.text), std::string::npos) << error;
            // A refusal leaves the clock where it was set, with no partial change.
            EXPECT_FALSE(Clock::SetNow(c.text));
            EXPECT_EQ(Clock::Now(), before);
        }
    }
}

TEST_F(ClockTest, BadTextIsRefusedWithAReason) {
    // The shaped entries each break one rule: month 13, 29 February in a common year, hour 24, a
    // single minute digit, minute 60, missing zeros, a wrong separator, a trailing zone letter.
    const char* bad[] = {"",
                         "tomorrow",
                         "2027-13-01T00:00:00",
                         "2027-02-29T00:00:00",
                         "2027-01-05T24:00:00",
                         "2027-01-05T09:3",
                         "2027-01-05T09:60:00",
                         "2027-1-5",
                         "2027-01-05X09:30:00",
                         "2027-01-05T09:30:00Z"};
    ASSERT_TRUE(Clock::SetNow("2030-06-01T12:00:00"));
    const auto before = Clock::Now();
    for (const char* text : bad) {
        std::string error;
        EXPECT_FALSE(Clock::ParseLocal(text, &error)) << text;
        EXPECT_NE(error.find(std::string("\"") + text + "\""), std::string::npos) << error;
        EXPECT_FALSE(Clock::SetNow(text));
    }
    EXPECT_EQ(Clock::Now(), before);
    EXPECT_TRUE(Clock::ParseLocal("2028-02-29 08:00:00"));  // leap day, space separator
    EXPECT_TRUE(Clock::ParseLocal("2028-02-29T08:00"));     // seconds left off
}

}  // namespace
