#include "engine/prefs/SqlitePrefs.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <spdlog/spdlog.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <limits>
#include <system_error>

namespace engine {

namespace fs = std::filesystem;

namespace {

constexpr int kKindInt = 0;
constexpr int kKindString = 1;

// Failures that say nothing about the file's health: report them, never move the file away.
bool IsTransient(int rc) {
    switch (rc & 0xff) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
        case SQLITE_FULL:
        case SQLITE_NOMEM:
        case SQLITE_INTERRUPT:
            return true;
        default:
            return false;
    }
}

std::string DirectoryProblem(const fs::path& dir) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) return fmt::format("cannot create data directory \"{}\": {}", dir.string(), ec.message());
    if (!fs::is_directory(dir, ec)) return fmt::format("data directory \"{}\" is not a directory", dir.string());
    // Permission bits do not tell the whole story (read-only mounts, root), so try it.
    const fs::path probe = dir / fmt::format(".write-test-{}", ::getpid());
    const int fd = ::open(probe.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0) return fmt::format("data directory \"{}\" is not writable: {}", dir.string(), std::strerror(errno));
    ::close(fd);
    ::unlink(probe.c_str());
    return {};
}

std::string Stamp() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    return fmt::format("{:04}{:02}{:02}-{:02}{:02}{:02}", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour,
                       tm.tm_min, tm.tm_sec);
}

// Renames the database (and its write-ahead log, so the pair stays readable) out of the way.
fs::path MoveAside(const fs::path& file, std::string& error) {
    std::error_code ec;
    const std::string base = file.string() + ".corrupt-" + Stamp();
    fs::path target = base;
    for (int n = 2; fs::exists(target, ec); ++n) target = fmt::format("{}-{}", base, n);
    if (fs::exists(file, ec)) {
        fs::rename(file, target, ec);
        if (ec) {
            error = fmt::format("cannot move damaged preference store \"{}\" aside: {}", file.string(), ec.message());
            return {};
        }
    }
    const fs::path wal = file.string() + "-wal";
    if (fs::exists(wal, ec)) fs::rename(wal, target.string() + "-wal", ec);
    fs::remove(file.string() + "-shm", ec);
    return target;
}

}  // namespace

std::unique_ptr<SqlitePrefs> SqlitePrefs::Open(const fs::path& file, std::string* error) {
    auto fail = [&](std::string msg) -> std::unique_ptr<SqlitePrefs> {
        if (error) *error = std::move(msg);
        return nullptr;
    };
    fs::path dir = file.parent_path();
    if (dir.empty()) dir = ".";
    if (std::string problem = DirectoryProblem(dir); !problem.empty()) return fail(std::move(problem));

    std::unique_ptr<SqlitePrefs> store(new SqlitePrefs(file));
    std::string why;
    OpenStatus status = store->OpenDatabase(why);
    if (status == OpenStatus::Damaged) {
        store->CloseDatabase();
        std::string moveError;
        store->movedAside_ = MoveAside(file, moveError);
        if (store->movedAside_.empty()) return fail(moveError);
        spdlog::warn("preference store \"{}\" is damaged ({}); moved it to \"{}\" and started a fresh one",
                     file.string(), why, store->movedAside_.string());
        store->cache_.DeleteAll();
        status = store->OpenDatabase(why);
    }
    if (status != OpenStatus::Ok)
        return fail(fmt::format("cannot open preference store \"{}\": {}", file.string(), why));
    return store;
}

SqlitePrefs::OpenStatus SqlitePrefs::OpenDatabase(std::string& why) {
    auto check = [&](int rc, std::string_view step) {
        if (rc == SQLITE_OK || rc == SQLITE_ROW || rc == SQLITE_DONE) return OpenStatus::Ok;
        why = fmt::format("{}: {}", step, db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc));
        return IsTransient(rc) ? OpenStatus::Unavailable : OpenStatus::Damaged;
    };
    // Runs a statement that yields one text row (a pragma) and returns that text.
    auto single = [&](const char* sql, std::string& out) {
        sqlite3_stmt* st = nullptr;
        int rc = sqlite3_prepare_v2(db_, sql, -1, &st, nullptr);
        if (rc == SQLITE_OK) {
            rc = sqlite3_step(st);
            if (rc == SQLITE_ROW) {
                const auto* t = sqlite3_column_text(st, 0);
                out = t ? reinterpret_cast<const char*>(t) : "";
            }
        }
        sqlite3_finalize(st);
        return rc;
    };

    int rc = sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (auto s = check(rc, "open"); s != OpenStatus::Ok) return s;
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, 2000);

    std::string verdict;
    if (auto s = check(single("PRAGMA quick_check", verdict), "integrity check"); s != OpenStatus::Ok) return s;
    if (verdict != "ok") {
        why = fmt::format("integrity check: {}", verdict);
        return OpenStatus::Damaged;
    }

    rc = sqlite3_exec(db_,
                      "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value)",
                      nullptr, nullptr, nullptr);
    if (auto s = check(rc, "create table"); s != OpenStatus::Ok) return s;

    sqlite3_stmt* all = nullptr;
    rc = sqlite3_prepare_v2(db_, "SELECT key, kind, value FROM prefs", -1, &all, nullptr);
    while (rc == SQLITE_OK || rc == SQLITE_ROW) {
        rc = sqlite3_step(all);
        if (rc != SQLITE_ROW) break;
        PrefEntry e;
        e.key.assign(reinterpret_cast<const char*>(sqlite3_column_text(all, 0)),
                     static_cast<size_t>(sqlite3_column_bytes(all, 0)));
        const int kind = sqlite3_column_int(all, 1);
        const int valueType = sqlite3_column_type(all, 2);
        if (kind == kKindInt && valueType == SQLITE_INTEGER) {
            const sqlite3_int64 v = sqlite3_column_int64(all, 2);
            if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) {
                spdlog::warn("preference store \"{}\": ignoring \"{}\": {} is out of the int range", path_.string(),
                             e.key, v);
                continue;
            }
            e.type = PrefType::Int;
            e.intValue = static_cast<int>(v);
        } else if (kind == kKindString && valueType == SQLITE_TEXT) {
            e.type = PrefType::String;
            e.stringValue.assign(reinterpret_cast<const char*>(sqlite3_column_text(all, 2)),
                                 static_cast<size_t>(sqlite3_column_bytes(all, 2)));
        } else {
            spdlog::warn("preference store \"{}\": ignoring \"{}\": unknown record kind {}", path_.string(), e.key,
                         kind);
            continue;
        }
        cache_.Put(std::move(e));
    }
    sqlite3_finalize(all);
    if (auto s = check(rc, "read"); s != OpenStatus::Ok) return s;

    // Only now change the file: a damaged one is moved aside exactly as it was found.
    std::string mode;
    if (auto s = check(single("PRAGMA journal_mode=WAL", mode), "journal mode"); s != OpenStatus::Ok) return s;
    if (mode != "wal")
        spdlog::warn("preference store \"{}\": write-ahead journal unavailable (journal mode {})", path_.string(),
                     mode);
    if (auto s = check(sqlite3_exec(db_, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr), "synchronous");
        s != OpenStatus::Ok)
        return s;

    rc = sqlite3_prepare_v3(db_, "INSERT OR REPLACE INTO prefs (key, kind, value) VALUES (?1, ?2, ?3)", -1,
                            SQLITE_PREPARE_PERSISTENT, &put_, nullptr);
    if (auto s = check(rc, "prepare"); s != OpenStatus::Ok) return s;
    rc = sqlite3_prepare_v3(db_, "DELETE FROM prefs WHERE key = ?1", -1, SQLITE_PREPARE_PERSISTENT, &delete_, nullptr);
    if (auto s = check(rc, "prepare"); s != OpenStatus::Ok) return s;
    rc = sqlite3_prepare_v3(db_, "DELETE FROM prefs", -1, SQLITE_PREPARE_PERSISTENT, &deleteAll_, nullptr);
    return check(rc, "prepare");
}

void SqlitePrefs::CloseDatabase() {
    sqlite3_finalize(put_);
    sqlite3_finalize(delete_);
    sqlite3_finalize(deleteAll_);
    put_ = delete_ = deleteAll_ = nullptr;
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
}

SqlitePrefs::~SqlitePrefs() { CloseDatabase(); }

void SqlitePrefs::Run(sqlite3_stmt* stmt, std::string_view what, std::string_view key) {
    const int rc = sqlite3_step(stmt);
    if (rc != SQLITE_DONE) {
        ++failedWrites_;
        spdlog::error("preference store \"{}\": cannot {} \"{}\": {}", path_.string(), what, key, sqlite3_errmsg(db_));
    }
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
}

void SqlitePrefs::Put(const PrefEntry& e) {
    if (const PrefEntry* old = cache_.Find(e.key);
        old && old->type == e.type && old->intValue == e.intValue && old->stringValue == e.stringValue)
        return;  // already on disk
    cache_.Put(e);
    sqlite3_bind_text(put_, 1, e.key.data(), static_cast<int>(e.key.size()), SQLITE_TRANSIENT);
    if (e.type == PrefType::Int) {
        sqlite3_bind_int(put_, 2, kKindInt);
        sqlite3_bind_int64(put_, 3, e.intValue);
    } else {
        sqlite3_bind_int(put_, 2, kKindString);
        sqlite3_bind_text(put_, 3, e.stringValue.data(), static_cast<int>(e.stringValue.size()), SQLITE_TRANSIENT);
    }
    Run(put_, "save", e.key);
}

void SqlitePrefs::SetInt(std::string_view key, int value) { Put({std::string(key), PrefType::Int, value, {}}); }

void SqlitePrefs::SetString(std::string_view key, std::string_view value) {
    Put({std::string(key), PrefType::String, 0, std::string(value)});
}

void SqlitePrefs::DeleteKey(std::string_view key) {
    if (!cache_.HasKey(key)) return;
    cache_.DeleteKey(key);
    sqlite3_bind_text(delete_, 1, key.empty() ? "" : key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    Run(delete_, "delete", key);
}

void SqlitePrefs::DeleteAll() {
    cache_.DeleteAll();
    Run(deleteAll_, "delete", "*");
}

}  // namespace engine
