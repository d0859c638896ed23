#pragma once
#include <filesystem>
#include <memory>
#include <string>

#include "engine/prefs/MemoryPrefs.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

// The desktop store: an SQLite database. Every set is its own durable transaction (WAL journal,
// synchronous FULL), so a kill at any moment keeps everything set before it. Values are cached in
// memory; reads never touch the disk.
class SqlitePrefs final : public PlayerPrefs {
public:
    // Opens (or creates) the store at `file`, creating its directory. A damaged or unreadable
    // database is moved aside to "<name>.corrupt-<timestamp>" with a warning and a fresh one is
    // started. Returns null with *error set when the directory cannot be written or no store can
    // be opened at all.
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

private:
    explicit SqlitePrefs(std::filesystem::path file) : path_(std::move(file)) {}
    enum class OpenStatus { Ok, Damaged, Unavailable };
    OpenStatus OpenDatabase(std::string& why);
    void CloseDatabase();
    void Put(const PrefEntry& entry);
    void Run(sqlite3_stmt* stmt, std::string_view what, std::string_view key);

    std::filesystem::path path_;
    std::filesystem::path movedAside_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* put_ = nullptr;
    sqlite3_stmt* delete_ = nullptr;
    sqlite3_stmt* deleteAll_ = nullptr;
    MemoryPrefs cache_;
    int failedWrites_ = 0;
};

}  // namespace engine
