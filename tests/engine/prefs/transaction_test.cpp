/*
 * Checks that preference stores keep their promise of all or nothing: a group of changes either
 * lands whole or leaves every value as it was. The parameterised tests run the same scopes against
 * an in-memory store and an SQLite one, and the rest use a real database file, which they close
 * and reopen to see what reached the disk. Failures are provoked for real, by a second connection
 * holding the write lock or by a forked child that has given up root. A refused commit restores
 * the old values, while a refused single write stays readable and pending until a retry succeeds.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>

#include "PrefsTestSupport.h"
#include "engine/core/Log.h"
#include "engine/prefs/MemoryPrefs.h"
#include "engine/prefs/SqlitePrefs.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

using prefs_test::OpenOk;
using prefs_test::TempDir;

// Reads the file byte for byte, so two calls can be compared to prove that nothing touched it. A
// file that cannot be opened gives an empty string.
std::string Contents(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Another program holding the database's write lock.
struct Locker {
    sqlite3* db = nullptr;
    explicit Locker(const fs::path& file) {
        EXPECT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
        // IMMEDIATE takes the write lock at once. A plain BEGIN would wait for the first write,
        // and the store under test would find the database free.
        EXPECT_EQ(sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    }
    // Can run twice, once from a test and again from the destructor: the second time db is null,
    // so the rollback is skipped and sqlite3_close does nothing with a null handle.
    void Release() {
        if (db) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        db = nullptr;
    }
    ~Locker() { Release(); }
};

// Runs `body` in a child process as an unprivileged user (root ignores file permissions); the
// child's exit status, 0 meaning every check in it held.
int AsUnprivileged(const std::function<int()>& body) {
    const pid_t child = ::fork();
    if (child == 0) {
        // The group must go first, because after setuid the process no longer has the right to
        // change it. Leaving through _exit keeps the child from running the parent's exit handlers
        // and from destroying the test's locals a second time.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(100);
        ::_exit(body());
    }
    int st = 0;
    ::waitpid(child, &st, 0);
    // 200 stands for a child that did not exit normally, such as one killed by a signal. It stays
    // apart from 100 (privileges not dropped) and from the small numbers the bodies return.
    return WIFEXITED(st) ? WEXITSTATUS(st) : 200;
}

// One store to run the suite against; the name becomes the suffix of the test names, and make
// builds a fresh store for each test.
struct StoreMaker {
    const char* name;
    std::function<std::unique_ptr<PlayerPrefs>(const fs::path& dir)> make;
};

class Transactions : public ::testing::TestWithParam<StoreMaker> {
protected:
    TempDir dir;
    // Declared after dir because members are built in order and destroyed in reverse: the
    // directory exists before the store opens in it and outlives the store.
    std::unique_ptr<PlayerPrefs> store = GetParam().make(dir.path);
};

TEST_P(Transactions, NestedScopesCommitOnceAtTheOuterEnd) {
    store->SetInt("coin", 100);
    {
        PrefsTransaction outer(*store);
        store->SetInt("coin", 50);
        {
            PrefsTransaction inner(*store);
            store->SetString("ship", "owned");
            // The inner commit reports success but ends nothing; the transaction stays open until
            // the outer scope commits.
            EXPECT_TRUE(inner.Commit());
        }
        EXPECT_TRUE(store->InTransaction());
        EXPECT_EQ(store->GetString("ship"), "owned");
        EXPECT_TRUE(outer.Commit());
    }
    EXPECT_FALSE(store->InTransaction());
    EXPECT_EQ(store->GetInt("coin"), 50);
    EXPECT_EQ(store->GetString("ship"), "owned");
}

TEST_P(Transactions, LeavingWithoutCommitOrThrowingRestoresEverything) {
    store->SetInt("coin", 100);
    store->SetInt("gone", 1);
    // The throw unwinds through t, whose destructor rolls back. An overwritten, an added and a
    // deleted key are the three kinds of change it has to undo.
    EXPECT_THROW(
        {
            PrefsTransaction t(*store);
            store->SetInt("coin", 0);
            store->SetInt("new", 7);
            store->DeleteKey("gone");
            throw std::runtime_error("purchase failed");
        },
        std::runtime_error);
    EXPECT_EQ(store->GetInt("coin"), 100);
    EXPECT_FALSE(store->HasKey("new"));
    EXPECT_EQ(store->GetInt("gone"), 1);
    {
        PrefsTransaction t(*store);
        store->DeleteAll();
    }
    EXPECT_EQ(store->GetInt("coin"), 100);
}

TEST_P(Transactions, AnInnerRollbackFailsTheOuterCommit) {
    store->SetInt("coin", 100);
    PrefsTransaction outer(*store);
    store->SetInt("coin", 40);
    { PrefsTransaction inner(*store); }  // abandoned
    // The abandoned inner scope has already doomed the whole group, so the outer commit is refused
    // and coin goes back to 100, not to the 40 set before the inner scope opened.
    EXPECT_FALSE(outer.Commit());
    EXPECT_EQ(store->GetInt("coin"), 100);
}

INSTANTIATE_TEST_SUITE_P(Stores, Transactions,
                         ::testing::Values(StoreMaker{"Memory",
                                                      [](const fs::path&) -> std::unique_ptr<PlayerPrefs> {
                                                          return std::make_unique<MemoryPrefs>();
                                                      }},
                                           StoreMaker{"Sqlite",
                                                      [](const fs::path& d) -> std::unique_ptr<PlayerPrefs> {
                                                          return OpenOk(d / "prefs.db");
                                                      }}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SqliteTransactions, OnlyCommittedChangesReachTheDisk) {
    TempDir dir;
    const fs::path file = dir.path / "prefs.db";
    {
        auto s = OpenOk(file);
        {
            PrefsTransaction t(*s);
            s->SetInt("coin", 0);
            s->SetInt("Rocket", 1);
            ASSERT_TRUE(t.Commit());
        }
        // Begin is called without a scope object, so nothing commits or rolls back before the
        // store is destroyed. The reopened file must show coin 0 from the committed group and not
        // 999.
        s->Begin();
        s->SetInt("coin", 999);  // the store goes away mid-change
    }
    auto s = OpenOk(file);
    EXPECT_EQ(s->GetInt("coin"), 0);
    EXPECT_EQ(s->GetInt("Rocket"), 1);
}

// A database locked by another program: the change is refused quickly and honestly, and the
// values read as the disk holds them.
TEST(SqliteTransactions, CommitOnALockedStoreFailsAndRestores) {
    TempDir dir;
    const fs::path file = dir.path / "prefs.db";
    auto s = OpenOk(file);
    // Written before the lock is taken, so 100 is on disk and is the value the failed commit must
    // bring back.
    s->SetInt("coin", 100);
    Locker lock(file);
    PrefsTransaction t(*s);
    s->SetInt("coin", 0);
    s->SetInt("Rocket", 1);
    EXPECT_FALSE(t.Commit());
    EXPECT_EQ(s->GetInt("coin"), 100);
    EXPECT_FALSE(s->HasKey("Rocket"));
    EXPECT_NE(s->SaveError().find("locked"), std::string::npos) << s->SaveError();
}

TEST(SqlitePrefs, WritesRefusedByALockAreKeptAndRetried) {
    TempDir dir;
    const fs::path file = dir.path / "prefs.db";
    auto s = OpenOk(file);
    // With no wait between retries, each Service call below can try again at once and the test
    // needs no sleep.
    s->SetRetryInterval(std::chrono::milliseconds(0));
    Locker lock(file);
    s->SetInt("sound", 1);
    // Outside a transaction a refused write is not undone: the new value is readable at once and
    // counted as pending.
    EXPECT_EQ(s->GetInt("sound"), 1);
    EXPECT_EQ(s->PendingWrites(), 1);
    EXPECT_FALSE(s->SaveError().empty());
    s->Service();
    EXPECT_EQ(s->PendingWrites(), 1) << "still locked";
    lock.Release();
    s->Service();
    EXPECT_EQ(s->PendingWrites(), 0);
    EXPECT_TRUE(s->SaveError().empty());
    // Closes the first store, so the value below can only come from the file.
    s.reset();
    EXPECT_EQ(OpenOk(file)->GetInt("sound"), 1);
}

// A database the player may read but not write: it plays on, every save is reported as failed
// and kept, and lands once the file is writable again.
TEST(SqlitePrefs, ReadOnlyStoreReportsFailuresAndKeepsThem) {
    TempDir dir;
    const fs::path file = dir.path / "prefs.db";
    // The temporary store is closed at the end of this statement, so no open SQLite connection is
    // carried across the fork, which SQLite does not support.
    OpenOk(file)->SetInt("coin", 300);
    fs::permissions(dir.path, fs::perms::all);
    ::chmod(file.c_str(), 0644);
    // Each check returns its own number, so the status printed on failure tells which one broke.
    const int status = AsUnprivileged([&] {
        std::string error;
        auto s = SqlitePrefs::Open(file, &error);
        if (!s) return 1;
        if (s->GetInt("coin") != 300) return 2;
        s->SetInt("coin", 200);
        if (s->SaveError().empty() || s->PendingWrites() != 1) return 3;
        PrefsTransaction t(*s);
        s->SetInt("Rocket", 1);
        if (t.Commit()) return 4;
        // The rollback goes back to the moment the transaction began, so coin reads the pending
        // 200 and not the 300 on disk.
        if (s->HasKey("Rocket") || s->GetInt("coin") != 200) return 5;
        return 0;
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(OpenOk(file)->GetInt("coin"), 300) << "nothing was written";
}

// Only a file SQLite calls damaged is moved aside; a store that cannot be opened is left alone.
TEST(SqlitePrefs, StoreThatCannotBeOpenedIsLeftUntouched) {
    TempDir dir;
    const fs::path file = dir.path / "prefs.db";
    OpenOk(file)->SetInt("coin", 4200);
    const std::string before = Contents(file);
    fs::permissions(dir.path, fs::perms::all);
    ::chmod(file.c_str(), 0600);  // the player's own file, opened by someone else
    const int status = AsUnprivileged([&] {
        std::string error;
        auto s = SqlitePrefs::Open(file, &error);
        if (s) return 1;
        // The message has to name the file, so that whoever reads it knows which store failed to
        // open.
        if (error.find(file.string()) == std::string::npos) return 2;
        return 0;
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(Contents(file), before);
    for (const auto& e : fs::directory_iterator(dir.path))
        EXPECT_EQ(e.path().filename().string().find(".corrupt"), std::string::npos) << e.path();
    EXPECT_EQ(OpenOk(file)->GetInt("coin"), 4200);
}

TEST(SqlitePrefs, PathThatIsADirectoryIsAnErrorNotMovedAside) {
    TempDir dir;
    const fs::path file = dir.path / "prefs.db";
    // The subdirectory makes the path a non-empty directory, and finding it again afterwards shows
    // that the path was neither replaced nor renamed.
    fs::create_directories(file / "inside");
    std::string error;
    EXPECT_FALSE(SqlitePrefs::Open(file, &error));
    EXPECT_NE(error.find(file.string()), std::string::npos) << error;
    EXPECT_TRUE(fs::is_directory(file / "inside"));
}

}  // namespace
