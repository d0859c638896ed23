/*
 * Checks the key-value preference stores: the behaviour every store shares, the global access
 * point, and what the SQLite store keeps on disk. Contract tests run once per store through the
 * PlayerPrefs interface. The SQLite tests reopen the same file to see what lasted, including after
 * the writing process is killed. The damage tests write a bad file first, then expect it to be
 * moved aside unchanged and an empty store to take its place.
 */
#include "engine/prefs/Prefs.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <memory>
#include <random>
#include <set>
#include <string>

#include "PrefsTestSupport.h"
#include "engine/core/Log.h"
#include "engine/prefs/MemoryPrefs.h"
#include "engine/prefs/SqlitePrefs.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

using prefs_test::OpenOk;
using prefs_test::TempDir;

// The same contract for every store.
struct StoreMaker {
    const char* name;
    // Receives the test's own folder; a store that keeps nothing on disk ignores it.
    std::function<std::unique_ptr<PlayerPrefs>(const fs::path& dir)> make;
};

class PrefsContract : public ::testing::TestWithParam<StoreMaker> {
protected:
    // Declared before store on purpose of order: the folder exists when the store is made, and the
    // store is destroyed before the folder is removed.
    TempDir dir;
    std::unique_ptr<PlayerPrefs> store = GetParam().make(dir.path);
};

TEST_P(PrefsContract, MissingKeysReadDefaults) {
    EXPECT_FALSE(store->HasKey("coin"));
    EXPECT_EQ(store->GetInt("coin"), 0);
    EXPECT_EQ(store->GetInt("coin", 7), 7);
    EXPECT_EQ(store->GetString("name"), "");
    EXPECT_EQ(store->GetString("name", "x"), "x");
}

TEST_P(PrefsContract, TypedValuesAndTypeChanges) {
    store->SetInt("coin", -42);
    store->SetString("KeyDailyReward", "{\"coundDay\":0}");
    EXPECT_TRUE(store->HasKey("coin"));
    EXPECT_EQ(store->GetInt("coin"), -42);
    EXPECT_EQ(store->GetString("KeyDailyReward"), "{\"coundDay\":0}");
    // A key holds one type; reading it as the other gives the default.
    EXPECT_EQ(store->GetString("coin", "d"), "d");
    EXPECT_EQ(store->GetInt("KeyDailyReward", 5), 5);
    // Writing the other type replaces the entry, so the old integer is gone and GetInt falls back
    // to 0.
    store->SetString("coin", "now a string");
    EXPECT_EQ(store->GetInt("coin"), 0);
    EXPECT_EQ(store->GetString("coin"), "now a string");
    store->DeleteKey("coin");
    EXPECT_FALSE(store->HasKey("coin"));
    // Deleting a key that was never set must pass quietly.
    store->DeleteKey("never-set");
}

TEST_P(PrefsContract, AllKeysListsTypedEntriesInKeyOrder) {
    // Inserted as b, a, c so that a list in insertion order would fail the checks below.
    store->SetString("b", "two");
    store->SetInt("a", 1);
    // The smallest int shows that the full negative range survives storage.
    store->SetInt("c", std::numeric_limits<int>::min());
    auto all = store->AllKeys();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].key, "a");
    EXPECT_EQ(all[0].type, PrefType::Int);
    EXPECT_EQ(all[0].intValue, 1);
    EXPECT_EQ(all[1].key, "b");
    EXPECT_EQ(all[1].type, PrefType::String);
    EXPECT_EQ(all[1].stringValue, "two");
    EXPECT_EQ(all[2].intValue, std::numeric_limits<int>::min());
    store->DeleteAll();
    EXPECT_TRUE(store->AllKeys().empty());
}

INSTANTIATE_TEST_SUITE_P(Stores, PrefsContract,
                         ::testing::Values(StoreMaker{"Memory",
                                                      [](const fs::path&) -> std::unique_ptr<PlayerPrefs> {
                                                          return std::make_unique<MemoryPrefs>();
                                                      }},
                                           StoreMaker{"Sqlite",
                                                      [](const fs::path& d) -> std::unique_ptr<PlayerPrefs> {
                                                          return OpenOk(d / "prefs.db");
                                                      }}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PrefsFacade, GivesAnEmptyMemoryStoreUntilOneIsSet) {
    // The current store is global to the process, so it is cleared at the start and at the end to
    // keep tests apart.
    Prefs::Set(nullptr);
    EXPECT_FALSE(Prefs::Get().HasKey("sound"));
    auto mem = std::make_unique<MemoryPrefs>();
    mem->SetInt("sound", 1);
    // Ownership passes to Prefs here, so mem must not be used afterwards.
    Prefs::Set(std::move(mem));
    EXPECT_EQ(Prefs::Get().GetInt("sound"), 1);
    Prefs::Set(nullptr);
}

TEST(SqlitePrefs, ValuesSurviveReopen) {
    TempDir dir;
    const fs::path file = dir.path / "sub" / "prefs.db";  // the directory is created
    {
        // The inner scope closes the first store, so the values below can only come from the file.
        auto s = OpenOk(file);
        s->SetInt("coin", 1500);
        // The explicit length carries the string past the embedded NUL; built from the bare
        // literal it would stop after "with".
        s->SetString("text", std::string("with\0nul and ünïcode", 21));
        s->SetInt("gone", 3);
        s->DeleteKey("gone");
        // Changing a key's type must leave one entry on disk, not an integer and a string side by
        // side.
        s->SetInt("retyped", 9);
        s->SetString("retyped", "s");
    }
    auto s = OpenOk(file);
    EXPECT_EQ(s->GetInt("coin"), 1500);
    EXPECT_EQ(s->GetString("text"), std::string("with\0nul and ünïcode", 21));
    EXPECT_FALSE(s->HasKey("gone"));
    EXPECT_EQ(s->GetString("retyped"), "s");
    EXPECT_EQ(s->GetInt("retyped"), 0);
    EXPECT_TRUE(s->movedAside().empty());
    EXPECT_EQ(s->failedWrites(), 0);
}

TEST(SqlitePrefs, UsesWriteAheadJournal) {
    TempDir dir;
    auto s = OpenOk(dir.path / "prefs.db");
    s->SetInt("a", 1);
    // Checked while the store is open, because SQLite normally removes the -wal file when the last
    // connection closes.
    EXPECT_TRUE(fs::exists(dir.path / "prefs.db-wal"));
}

// A writer killed at an arbitrary moment: everything it reported as set is on disk.
TEST(SqlitePrefs, KillDuringWritesLosesNothingCompleted) {
    TempDir dir;
    const fs::path file = dir.path / "prefs.db";
    // The pipe carries the child's progress: a number arrives only after the writes for it have
    // returned.
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(fds[0]);
        // Does not use OpenOk, since a failed expectation in the child would not reach the
        // parent's test result. The child also leaves through _exit, which skips the exit handlers
        // and destructors copied from the parent.
        auto s = SqlitePrefs::Open(file, nullptr);
        if (!s) ::_exit(2);
        for (int i = 0; i < 1000000; ++i) {
            s->SetInt("k" + std::to_string(i), i);
            s->SetString("last", std::to_string(i));
            // Sent after both sets, so a number read by the parent means that "k" and "last" were
            // both reported as written.
            if (::write(fds[1], &i, sizeof i) != sizeof i) ::_exit(3);
        }
        ::_exit(0);
    }
    ::close(fds[1]);
    std::mt19937 rng(12345);
    // Gives 150 to 349 reports before the kill. The seed is fixed, but process timing still varies
    // the exact moment.
    const int killAfter = 150 + static_cast<int>(rng() % 200);
    std::vector<int> reported;
    int i = 0;
    // Reading goes on after the kill to collect numbers still in the pipe, and ends when no writer
    // is left. That needs the parent's own write end closed first, or the loop would block
    // forever.
    while (::read(fds[0], &i, sizeof i) == sizeof i) {
        reported.push_back(i);
        // Tested for equality, so the signal is sent once even though more reports are read
        // afterwards.
        if (static_cast<int>(reported.size()) == killAfter) {
            ::usleep(rng() % 3000);  // land somewhere inside a write
            ::kill(child, SIGKILL);
        }
    }
    ::close(fds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child that failed to open the store or to write to the pipe exits by itself with a code,
    // so it is caught here too.
    ASSERT_TRUE(WIFSIGNALED(status)) << "writer finished before it was killed";
    ASSERT_GE(static_cast<int>(reported.size()), killAfter);

    auto s = OpenOk(file);
    EXPECT_TRUE(s->movedAside().empty());
    // The default of -1 tells a missing key from k0, whose stored value is 0.
    for (int r : reported) ASSERT_EQ(s->GetInt("k" + std::to_string(r), -1), r) << "lost write " << r;
    // "last" may be ahead of the final report, since the kill can fall after the write and before
    // the number is sent, but it may never be behind.
    EXPECT_GE(std::stoi(s->GetString("last", "-1")), reported.back());
}

struct DamagedStore : ::testing::Test {
    TempDir dir;
    fs::path file = dir.path / "prefs.db";
    void SetUp() override {
        Log::Init(false);
        // Old entries are dropped so that the warning looked for later must come from this test.
        Log::ClearRecent();
    }
    void TearDown() override { Log::Init(true); }
    static std::string Contents(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    // Takes the exact bytes of the bad file and checks the whole recovery: the old file kept, an
    // empty store opened, a warning logged and new values lasting. The ASSERT lines leave only
    // this helper, not the test that calls it.
    void ExpectMovedAsideAndFresh(const std::string& original) {
        auto s = OpenOk(file);
        ASSERT_TRUE(s);
        ASSERT_FALSE(s->movedAside().empty());
        EXPECT_EQ(s->movedAside().parent_path(), dir.path);
        // A search limited to position 0 is a prefix test; the rest of the name is left open.
        EXPECT_EQ(s->movedAside().filename().string().rfind("prefs.db.corrupt-", 0), 0u) << s->movedAside();
        // Compared inside EXPECT_TRUE so that a failure prints the short message and not thousands
        // of binary bytes.
        EXPECT_TRUE(Contents(s->movedAside()) == original) << "the damaged file was changed";
        EXPECT_TRUE(s->AllKeys().empty());
        s->SetInt("coin", 5);
        auto logged = Log::Recent();
        EXPECT_TRUE(std::any_of(logged.begin(), logged.end(), [&](const Log::Entry& e) {
            return e.level == LogLevel::Warning && e.message.find(file.string()) != std::string::npos &&
                   e.message.find("moved") != std::string::npos;
        }));
        // Closed before reopening, so the value 5 is read back from the new file at the original
        // path.
        s.reset();
        EXPECT_EQ(OpenOk(file)->GetInt("coin"), 5);
    }
};

TEST_F(DamagedStore, GarbageFileIsMovedAside) {
    std::string garbage(5000, '\0');
    // The fixed seed makes the same garbage on every run.
    std::mt19937 rng(7);
    for (char& c : garbage) c = static_cast<char>(rng());
    std::ofstream(file, std::ios::binary) << garbage;
    ExpectMovedAsideAndFresh(garbage);
}

TEST_F(DamagedStore, TrashedPagesAreMovedAside) {
    {
        // The store is closed at the end of this block, before the file is read and overwritten,
        // so no open connection still holds its pages.
        auto s = OpenOk(file);
        for (int i = 0; i < 400; ++i) s->SetString("key" + std::to_string(i), std::string(200, 'v'));
    }
    std::string bytes = Contents(file);
    // 400 values of 200 bytes are 80,000 bytes, well over the 12,288 asked for, so there is plenty
    // of file past the first 4096 bytes to damage.
    ASSERT_GT(bytes.size(), 3 * 4096u);
    // Every seventh byte from offset 4096 is overwritten. The file still starts like a SQLite
    // database, so looking at the header alone would not reveal the damage.
    for (size_t i = 4096; i < bytes.size(); i += 7) bytes[i] = static_cast<char>(0xA5);  // header intact
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
    ExpectMovedAsideAndFresh(bytes);
}

TEST_F(DamagedStore, ForeignDatabaseIsMovedAside) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    // This is a valid SQLite file whose table has the name prefs but other columns, so it is the
    // layout and not corruption that makes it unusable.
    ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE prefs (a, b)", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    // The bytes are read before the helper opens the file, which gives the state to compare the
    // moved file with.
    ExpectMovedAsideAndFresh(Contents(file));
}

TEST(SqlitePrefs, UnusableDirectoryIsAnErrorNamingIt) {
    TempDir dir;
    std::ofstream(dir.path / "plain-file") << "x";
    // A folder cannot be created beneath a regular file, so opening must fail whatever the user's
    // permissions are.
    const fs::path badDir = dir.path / "plain-file" / "data";
    std::string error;
    auto s = SqlitePrefs::Open(badDir / "prefs.db", &error);
    EXPECT_FALSE(s);
    EXPECT_NE(error.find(badDir.string()), std::string::npos) << error;
}

}  // namespace
