#pragma once
#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/prefs/MemoryPrefs.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

// The desktop store: an SQLite database. Every set outside a transaction is its own durable
// transaction (WAL journal, synchronous FULL), so a kill at any moment keeps everything set before
// it; a transaction is one SQLite transaction. Values are cached in memory; reads never touch the
// disk. A write the disk refuses (read-only, locked, full) stays pending and is retried by
// Service(); waiting for a lock is bounded by a short busy timeout so a frame never stalls on it.
class SqlitePrefs final : public PlayerPrefs {
public:
    // Opens (or creates) the store at `file`, creating its directory. A file SQLite reports as not a
    // database or malformed (or a database that is not a preference store) is moved aside to
    // "<name>.corrupt-<timestamp>" with a warning and a fresh one is started. Any other failure
    // (permission, full disk, lock) leaves the file untouched and returns null with *error set.
    static std::unique_ptr<SqlitePrefs> Open(const std::filesystem::path& file, std::string* error);
    ~SqlitePrefs() override;
    SqlitePrefs(const SqlitePrefs&) = delete;
    SqlitePrefs& operator=(const SqlitePrefs&) = delete;

    bool HasKey(std::string_view key) const override { return cache_.HasKey(key); }
    int GetInt(std::string_view key, int defaultValue = 0) const override { return cache_.GetInt(key, defaultValue); }
    void SetInt(std::string_view key, int value) override;
    std::string GetString(std::string_view key, std::string_view defaultValue = "") const override {
        return cache_.GetString(key, defaultValue);
    }
    void SetString(std::string_view key, std::string_view value) override;
    void DeleteKey(std::string_view key) override;
    void DeleteAll() override;
    std::vector<PrefEntry> AllKeys() const override { return cache_.AllKeys(); }

    const std::filesystem::path& path() const { return path_; }
    // Where a damaged database found by Open was moved; empty if none was.
    const std::filesystem::path& movedAside() const { return movedAside_; }
    // Writes the disk refused since opening (each is logged as an error; the value stays cached).
    int failedWrites() const { return failedWrites_; }

    std::string SaveError() const override { return saveError_; }
    int PendingWrites() const override { return static_cast<int>(pending_.size()) + (pendingDeleteAll_ ? 1 : 0); }
    void Service() override;

    static constexpr int kBusyTimeoutMs = 4;
    // How long after a failure the pending writes are tried again (1 s unless a test changes it).
    void SetRetryInterval(std::chrono::milliseconds every) { retryEvery_ = every; }

protected:
    void BeginOuter() override;
    bool CommitOuter() override;
    void RollbackOuter() override;

private:
    explicit SqlitePrefs(std::filesystem::path file) : path_(std::move(file)) {}
    enum class OpenStatus { Ok, Damaged, Unavailable };
    OpenStatus OpenDatabase(std::string& why);
    void CloseDatabase();
    // A write not yet on disk: the entry, or nothing for a delete.
    using Writes = std::map<std::string, std::optional<PrefEntry>, std::less<>>;
    void Put(const PrefEntry& entry);
    void Record(const std::string& key, std::optional<PrefEntry> value);
    // Stores `writes` (after deleting everything when `deleteAll`) as one SQLite transaction;
    // the error text, empty on success.
    std::string Store(bool deleteAll, const Writes& writes);
    // Tries the pending writes now; true when none is left.
    bool FlushPending();
    void NoteFailure(std::string why);

    std::filesystem::path path_;
    std::filesystem::path movedAside_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* put_ = nullptr;
    sqlite3_stmt* delete_ = nullptr;
    sqlite3_stmt* deleteAll_ = nullptr;
    MemoryPrefs cache_;
    int failedWrites_ = 0;
    Writes pending_;
    bool pendingDeleteAll_ = false;
    // The open transaction: its writes, and the cached values it replaced (for a rollback).
    Writes txn_;
    bool txnDeleteAll_ = false;
    Writes undo_;
    std::string saveError_;
    std::string failDetail_;
    std::chrono::steady_clock::time_point nextRetry_{};
    std::chrono::milliseconds retryEvery_{1000};
    int commits_ = 0;
    int killAtCommit_ = 0;  // fault hook: _exit(9) just before the Nth commit
};

}  // namespace engine
