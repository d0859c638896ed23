/*
 * Checks the two halves of event logging: AnalyticsManager, which turns game operations into named
 * events, and LocalAnalytics, which writes events to a file as JSON lines. For the first half the
 * fixture installs a recorder as the manager's service and compares the name and parameters of
 * what arrives. The second half works on files in a temporary folder and reads them back. The
 * service and the clock are shared by the whole program, so the tests that set them also put them
 * back.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <nlohmann/json.hpp>

#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "platform/IAnalytics.h"
#include "platform/LocalAnalytics.h"
#include "services/AnalyticsManager.h"

using namespace game;
namespace fs = std::filesystem;

namespace {

struct Recorder : platform::IAnalytics {
    std::vector<std::pair<std::string, nlohmann::json>> events;
    // The name is copied into a string because a string_view does not own its text, which may be
    // gone by the time the test looks.
    void LogEvent(std::string_view name, const nlohmann::json& params) override {
        events.emplace_back(std::string(name), params);
    }
};

struct AnalyticsTest : ::testing::Test {
    std::shared_ptr<Recorder> rec = std::make_shared<Recorder>();
    std::unique_ptr<engine::Scene> scene;
    AnalyticsManager* am = nullptr;
    void SetUp() override {
        // The recorder is installed before the manager exists, so whatever the manager logs while
        // starting already lands in it.
        AnalyticsManager::SetService(rec);
        scene = std::make_unique<engine::Scene>("Game");
        am = scene->CreateObject("Managers")->AddComponent<AnalyticsManager>();
        scene->Begin();
    }
    void TearDown() override {
        // The scene goes first, so the manager never outlives its service setting. Clearing the
        // static service keeps this recorder out of the next test.
        scene.reset();
        AnalyticsManager::SetService(nullptr);
    }
};

struct TempDir {
    // Only a path is made up here; the folder itself is created by the test or by the code under
    // test. The random number separates several TempDirs within one process.
    fs::path path = fs::temp_directory_path() /
                    ("vexar-analytics-" + std::to_string(::getpid()) + "-" + std::to_string(std::random_device{}()));
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

}  // namespace

TEST_F(AnalyticsTest, EveryOperationSendsItsEvent) {
    struct Case {
        std::function<void(AnalyticsManager&)> op;
        const char* name;
        nlohmann::json params;
    };
    // An empty object, not a default json value: that would be null, and null does not compare
    // equal to {}.
    const nlohmann::json none = nlohmann::json::object();
    // Indices count from 0 but plane names from 1, so LogBuyPlane(2) must send buy_plane_3.
    // LogUpgradePower(2) instead sends the index as a parameter key with an empty value.
    const Case cases[] = {
        {[](auto& a) { a.LogBuyIAPComplete("com.vexar.raid.coin_5000"); }, "iap_buy_complete_com.vexar.raid.coin_5000",
         none},
        {[](auto& a) { a.LogBuyIAPFail("com.vexar.raid.saveme_50"); }, "iap_buy_fail_com.vexar.raid.saveme_50", none},
        {[](auto& a) { a.LogWatchVideo(0); }, "reward_video_x2_spin", none},
        {[](auto& a) { a.LogWatchVideo(1); }, "reward_video_x2_daily_reward", none},
        {[](auto& a) { a.LogWatchVideo(2); }, "reward_video_save_me", none},
        {[](auto& a) { a.LogBuyPlane(0); }, "buy_plane_1", none},
        {[](auto& a) { a.LogBuyPlane(2); }, "buy_plane_3", none},
        {[](auto& a) { a.LogUpgradePower(2); }, "upgrade_power_", {{"2", ""}}},
        {[](auto& a) { a.LogSpin(0); }, "spin_free", none},
        {[](auto& a) { a.LogSpin(1); }, "spin_coin", none},
        {[](auto& a) { a.LogSpin(2); }, "spin_video", none},
        {[](auto& a) { a.LogShowRate(); }, "rate_show", none},
        {[](auto& a) { a.LogClickRateApp(); }, "rate_click_rate_app", none},
        {[](auto& a) { a.LogRateLater(); }, "rate_later", none},
        {[](auto& a) { a.LogSpinClick(); }, "spin_click", none},
        {[](auto& a) { a.LogSpinDailyClick(); }, "daily_reward_click", none},
        {[](auto& a) { a.LogIAPShopClick(); }, "iap_click", none},
        {[](auto& a) { a.LogRankingClick(); }, "ranking_click", none},
        {[](auto& a) { a.LogPlaneShopClick(); }, "plane_shop_click", none},
        {[](auto& a) { a.LogPlayModeClassic(); }, "mode_classic_play", none},
        {[](auto& a) { a.LogPlayModeInfinity(); }, "mode_infinity_play", none},
        {[](auto& a) { a.LogWin(7); }, "win", {{"level", 7}}},
        {[](auto& a) { a.LogLose(3); }, "lose", {{"level", 3}}},
        {[](auto& a) { a.LogSaveMe(12); }, "save_me", {{"level", 12}}},
        {[](auto& a) { a.LogTutComplete(); }, "tut_complete", none},
        {[](auto& a) { a.LogShowPopup(); }, "showInterstitial", none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the events of the case before and any from start-up, so a size of 1 means this
        // operation sent exactly one.
        rec->events.clear();
        c.op(*am);
        ASSERT_EQ(rec->events.size(), 1u);
        EXPECT_EQ(rec->events[0].first, c.name);
        EXPECT_EQ(rec->events[0].second, c.params);
        // JSON comparison treats 7 and 7.0 as equal, so the integer type needs its own check. On a
        // missing key, operator[] inserts a null "level" into the recorded event, so this line
        // must come after the comparison of the parameters.
        EXPECT_TRUE(rec->events[0].second["level"].is_number_integer() || !c.params.contains("level"));
    }
}

TEST_F(AnalyticsTest, IndexOutsideTheNameListSendsNothing) {
    // Video indices run from 0 to 2, so 3 is the first one past the end. Neither it nor a negative
    // index may be clamped to a neighbouring name.
    am->LogWatchVideo(3);
    am->LogBuyPlane(-1);
    am->LogSpin(9);
    EXPECT_TRUE(rec->events.empty());
}

TEST_F(AnalyticsTest, LaterDuplicateDestroysItsOwnObject) {
    scene->CreateObject("Other")->AddComponent<AnalyticsManager>();
    // One frame runs before the look-up, so the duplicate's object has had its chance to be
    // removed.
    scene->Step(1.f / 60.f);
    EXPECT_EQ(AnalyticsManager::Instance(), am);
    EXPECT_EQ(scene->Find("Other"), nullptr);
}

TEST(LocalAnalyticsTest, AppendsOneFlushedJsonLinePerEvent) {
    TempDir dir;
    // The folder "sub" does not exist yet, so opening succeeds only if the provider creates the
    // missing folders.
    const fs::path file = dir.path / "sub" / platform::LocalAnalytics::kFileName;
    // The fixed time lets the test compare the complete line, timestamp included.
    ASSERT_TRUE(engine::Clock::SetNow("2027-01-05T09:30:00"));
    {
        platform::LocalAnalytics a(file);
        ASSERT_TRUE(a.isOpen());
        a.LogEvent("win", {{"level", 4}});
        // Flushed at once: readable while the provider is still open.
        std::ifstream in(file);
        std::string line;
        ASSERT_TRUE(std::getline(in, line));
        EXPECT_EQ(line, R"({"time":"2027-01-05T09:30:00","name":"win","params":{"level":4}})");
        a.LogEvent("rate_show", nlohmann::json::object());
    }
    platform::LocalAnalytics again(file);  // a new program start appends
    again.LogEvent("upgrade_power_", {{"2", ""}});
    engine::Clock::Reset();

    std::ifstream in(file);
    // The ordered variant keeps the keys as they stand in the file. Plain json would sort them and
    // dump() would give "name" first.
    std::vector<nlohmann::ordered_json> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::ordered_json::parse(line));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1].dump(), R"({"time":"2027-01-05T09:30:00","name":"rate_show","params":{}})");
    EXPECT_EQ(lines[2]["params"].dump(), R"({"2":""})");
}

// The file never grows past its limit: a full one becomes the one older copy (the copy before
// it is dropped), across program starts too.
TEST(LocalAnalyticsTest, FullFileIsRotatedKeepingOneOlderCopy) {
    TempDir dir;
    fs::create_directories(dir.path);
    const fs::path file = dir.path / platform::LocalAnalytics::kFileName;
    const std::string filler(200, 'x');
    // Writes the mark, then lines of 201 bytes until the size is within 100 bytes of the limit, so
    // the last line may carry it up to 100 bytes past. The first byte later tells which file has
    // ended up where.
    auto fill = [&](const fs::path& f, char mark) {
        std::ofstream out(f, std::ios::binary);
        out << mark;
        while (out.tellp() < static_cast<std::streamoff>(platform::LocalAnalytics::kMaxBytes - filler.size() / 2))
            out << filler << '\n';
    };
    // Must happen before the provider opens the file, because the test is about bytes the provider
    // did not write itself.
    fill(file, 'A');  // written by an earlier start, nearly full
    platform::LocalAnalytics a(file);
    EXPECT_EQ(a.oldPath(), dir.path / "analytics.1.jsonl");
    fill(a.oldPath(), 'Z');
    a.LogEvent("win", {{"level", 1}});
    auto first = [](const fs::path& f) {
        std::ifstream in(f);
        return static_cast<char>(in.get());
    };
    EXPECT_EQ(first(a.oldPath()), 'A');  // the full file moved aside, the older copy gone
    EXPECT_LT(fs::file_size(file), 200u);
    std::uintmax_t before = 0;
    // A rotation shows as a file that is smaller after an event than before it, which ends the
    // loop. Starting from 0 lets the first pass in, and the bound of 10000 ends the loop if no
    // rotation ever comes.
    for (int i = 0; i < 10000 && before <= fs::file_size(file); ++i) {  // until the next rotation
        before = fs::file_size(file);
        a.LogEvent("spin", {{"filler", filler}, {"n", i}});
        ASSERT_LE(fs::file_size(file), platform::LocalAnalytics::kMaxBytes);
    }
    // The older copy now begins with a JSON line, so the file marked 'A' has been dropped in turn.
    EXPECT_EQ(first(a.oldPath()), '{');
    // An event of this loop takes fewer than 300 bytes, so a rotation that waits until the next
    // line no longer fits leaves the old file less than 400 short of the limit.
    EXPECT_GT(fs::file_size(a.oldPath()), platform::LocalAnalytics::kMaxBytes - 400);
}

TEST(LocalAnalyticsTest, UnwritableFileDropsEventsWithoutFailing) {
    TempDir dir;
    fs::create_directories(dir.path);
    platform::LocalAnalytics a(dir.path);  // a directory, not a file
    EXPECT_FALSE(a.isOpen());
    // There is nothing to compare afterwards; the test passes if the call returns without throwing
    // or crashing.
    a.LogEvent("win", {{"level", 1}});
}
