/*
 * Keeps an in-memory cache in step with a SQLite file. Open loads the usable rows into cache_;
 * from then on a change to a key updates the cache first and goes to Record, which queues it in
 * pending_ and tries to flush, or inside a transaction collects it in txn_ while undo_ keeps the
 * earlier value. Store is the one place that writes rows, each batch in a single SQLite
 * transaction. A failed flush leaves pending_ for Service to retry, whereas a failed outer commit
 * puts the cache back from undo_.
 */
#include "engine/prefs/SqlitePrefs.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <spdlog/spdlog.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>
#include <system_error>

#include "engine/core/Platform.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

// These numbers are stored in the kind column, so changing them would make existing rows be
// skipped as unknown when loading.
constexpr int kKindInt = 0;
constexpr int kKindString = 1;

// Only what SQLite itself calls not a database or malformed says the file is damaged; anything
// else (permission, full disk, lock, I/O) is about the machine, and the file must stay where it is.
bool IsDamage(int rc) {
    // Extended result codes keep the primary code in the low byte: SQLITE_CORRUPT_VTAB is 267, and
    // 267 & 0xff gives 11, SQLITE_CORRUPT.
    const int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// Test hook: "VEXAR_PREFS_KILL_AT_COMMIT=N" ends the process (status 9) just before the Nth
// commit reaches the disk, as a power cut would.
int KillAtCommitFromEnv() {
    const char* v = std::getenv("VEXAR_PREFS_KILL_AT_COMMIT");
    // Unset or non-numeric text gives 0, which leaves the hook off.
    return v ? std::atoi(v) : 0;
}

// Returns an empty string when the directory exists, or could be created, and a file can be
// written in it; otherwise a message for the user.
std::string DirectoryProblem(const fs::path& dir) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) return fmt::format("cannot create data directory \"{}\": {}", dir.string(), ec.message());
    if (!fs::is_directory(dir, ec)) return fmt::format("data directory \"{}\" is not a directory", dir.string());
    // Permission bits do not tell the whole story (read-only mounts, root), so try it.
    const fs::path probe = dir / fmt::format(".write-test-{}", ::getpid());
    // O_EXCL makes the probe fail rather than open a file that is already there, so the unlink
    // below removes only a file created here.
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
    // tm_year counts from 1900 and tm_mon from 0. Zero padding makes the names sort by time.
    return fmt::format("{:04}{:02}{:02}-{:02}{:02}{:02}", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour,
                       tm.tm_min, tm.tm_sec);
}

// Renames the database (and its write-ahead log, so the pair stays readable) out of the way.
fs::path MoveAside(const fs::path& file, std::string& error) {
    std::error_code ec;
    const std::string base = file.string() + ".corrupt-" + Stamp();
    fs::path target = base;
    // The stamp has a resolution of one second, so a second file set aside within the same second
    // gets the suffix "-2", the next "-3".
    for (int n = 2; fs::exists(target, ec); ++n) target = fmt::format("{}-{}", base, n);
    if (fs::exists(file, ec)) {
        fs::rename(file, target, ec);
        if (ec) {
            error = fmt::format("cannot move damaged preference store \"{}\" aside: {}", file.string(), ec.message());
            // An empty path is the failure signal that Open tests for.
            return {};
        }
    }
    // SQLite finds a log by the database name plus "-wal", so the log must take the new name of
    // the database. The "-shm" file is only an index that SQLite rebuilds from the log, so it is
    // deleted.
    const fs::path wal = file.string() + "-wal";
    if (fs::exists(wal, ec)) fs::rename(wal, target.string() + "-wal", ec);
    fs::remove(file.string() + "-shm", ec);
    return target;
}

}  // namespace

// Returns null and fills `error`, when given, if the store cannot be used. Damage is handled once:
// the file is moved aside and a new one opened, and if that attempt fails too, for whatever
// reason, Open gives up.
std::unique_ptr<SqlitePrefs> SqlitePrefs::Open(const fs::path& file, std::string* error) {
    auto fail = [&](std::string msg) -> std::unique_ptr<SqlitePrefs> {
        if (error) *error = std::move(msg);
        return nullptr;
    };
    fs::path dir = file.parent_path();
    // A bare file name has an empty parent path, which stands for the current directory.
    if (dir.empty()) dir = ".";
    if (std::string problem = DirectoryProblem(dir); !problem.empty()) return fail(std::move(problem));

    std::unique_ptr<SqlitePrefs> store(new SqlitePrefs(file));
    std::string why;
    OpenStatus status = store->OpenDatabase(why);
    if (status == OpenStatus::Damaged) {
        // The connection is closed before its file is renamed; otherwise the handle would go on
        // using the moved file.
        store->CloseDatabase();
        std::string moveError;
        store->movedAside_ = MoveAside(file, moveError);
        if (store->movedAside_.empty()) return fail(moveError);
        spdlog::warn("preference store \"{}\" is damaged ({}); moved it to \"{}\" and started a fresh one",
                     file.string(), why, store->movedAside_.string());
        // The first attempt may have loaded some rows before it met the damage; they must not show
        // up in the fresh store.
        store->cache_.DeleteAll();
        status = store->OpenDatabase(why);
    }
    if (status != OpenStatus::Ok)
        return fail(fmt::format("cannot open preference store \"{}\": {}", file.string(), why));
    return store;
}

// Opens, checks, loads and prepares, in that order, and stops at the first failure with `why` set.
// It does not clean up after itself: the handle and any prepared statements stay until
// CloseDatabase, which the caller or the destructor runs.
SqlitePrefs::OpenStatus SqlitePrefs::OpenDatabase(std::string& why) {
    auto check = [&](int rc, std::string_view step) {
        // ROW and DONE count as success, so the loops below can pass on the code that ended them.
        if (rc == SQLITE_OK || rc == SQLITE_ROW || rc == SQLITE_DONE) return OpenStatus::Ok;
        why = fmt::format("{}: {}", step, db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc));
        return IsDamage(rc) ? OpenStatus::Damaged : OpenStatus::Unavailable;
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
        // Finalizing null is a no-op, so this also covers a failed prepare.
        sqlite3_finalize(st);
        return rc;
    };

    int rc = sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (auto s = check(rc, "open"); s != OpenStatus::Ok) return s;
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);

    std::string verdict;
    if (auto s = check(single("PRAGMA quick_check", verdict), "integrity check"); s != OpenStatus::Ok) return s;
    // quick_check can run without an SQL error and still find damage; it then returns a
    // description in place of "ok".
    if (verdict != "ok") {
        why = fmt::format("integrity check: {}", verdict);
        return OpenStatus::Damaged;
    }

    // A readable database that is not a preference store is as good as damaged for us.
    {
        sqlite3_stmt* cols = nullptr;
        std::string names;
        rc = sqlite3_prepare_v2(db_, "SELECT name FROM pragma_table_info('prefs') ORDER BY cid", -1, &cols, nullptr);
        // Starts on the OK from prepare and goes on while step yields rows. DONE or an error ends
        // it, and check() below tells the two apart.
        while (rc == SQLITE_OK || rc == SQLITE_ROW) {
            rc = sqlite3_step(cols);
            if (rc != SQLITE_ROW) break;
            const auto* t = sqlite3_column_text(cols, 0);
            names += (names.empty() ? "" : ",") + std::string(t ? reinterpret_cast<const char*>(t) : "");
        }
        sqlite3_finalize(cols);
        if (auto s = check(rc, "schema"); s != OpenStatus::Ok) return s;
        // No names means that the table does not exist yet, as in a new file, and it is created
        // below. Otherwise the columns must match in name and order.
        if (!names.empty() && names != "key,kind,value") {
            why = fmt::format("table prefs has columns ({}), not a preference store", names);
            return OpenStatus::Damaged;
        }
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
        // The kind and the actual storage type must agree, because SQLite does not enforce column
        // types. A row that fails either test is logged and left out of the cache but stays in the
        // file.
        if (kind == kKindInt && valueType == SQLITE_INTEGER) {
            const sqlite3_int64 v = sqlite3_column_int64(all, 2);
            // SQLite integers have 64 bits; casting 3000000000 to a 32-bit int would silently give
            // another number.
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
    // SQLite reports a refused switch by returning the mode still in force, not by an error. The
    // store works in that mode too, so this is only a warning.
    if (mode != "wal")
        spdlog::warn("preference store \"{}\": write-ahead journal unavailable (journal mode {})", path_.string(),
                     mode);
    // With FULL, SQLite syncs the log at each commit, so a change reported as stored also survives
    // a power cut.
    if (auto s = check(sqlite3_exec(db_, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr), "synchronous");
        s != OpenStatus::Ok)
        return s;

    // The three statements are prepared once and reused by every Store call, hence the persistent
    // flag.
    rc = sqlite3_prepare_v3(db_, "INSERT OR REPLACE INTO prefs (key, kind, value) VALUES (?1, ?2, ?3)", -1,
                            SQLITE_PREPARE_PERSISTENT, &put_, nullptr);
    if (auto s = check(rc, "prepare"); s != OpenStatus::Ok) return s;
    rc = sqlite3_prepare_v3(db_, "DELETE FROM prefs WHERE key = ?1", -1, SQLITE_PREPARE_PERSISTENT, &delete_, nullptr);
    if (auto s = check(rc, "prepare"); s != OpenStatus::Ok) return s;
    rc = sqlite3_prepare_v3(db_, "DELETE FROM prefs", -1, SQLITE_PREPARE_PERSISTENT, &deleteAll_, nullptr);
    killAtCommit_ = KillAtCommitFromEnv();
    return check(rc, "prepare");
}

// May be called repeatedly: the pointers are nulled, and finalizing null does nothing. Statements
// go before the connection they belong to.
void SqlitePrefs::CloseDatabase() {
    sqlite3_finalize(put_);
    sqlite3_finalize(delete_);
    sqlite3_finalize(deleteAll_);
    put_ = delete_ = deleteAll_ = nullptr;
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
}

SqlitePrefs::~SqlitePrefs() {
    // An open transaction was never committed, so it is dropped before the last flush.
    // FlushPending does not test InTransaction(), so older pending writes still get their final
    // try.
    if (InTransaction()) RollbackOuter();
    if (db_ && PendingWrites() > 0 && !FlushPending())
        spdlog::error("preference store \"{}\": {} change(s) could not be saved: {}", path_.string(), PendingWrites(),
                      saveError_);
    CloseDatabase();
}

// Writes one batch, all or nothing. Returns an empty string on success and otherwise a short
// reason for the player, with the technical detail left in failDetail_. Neither the cache nor the
// queues are touched, so the caller decides what a failure means.
std::string SqlitePrefs::Store(bool deleteAll, const Writes& writes) {
    auto fail = [&](std::string_view what) {
        // The message is read first, because the resets and the ROLLBACK below can replace the
        // connection's last error.
        failDetail_ = fmt::format("{}: {}", what, sqlite3_errmsg(db_));
        std::string why;
        switch (sqlite3_extended_errcode(db_) & 0xff) {
            case SQLITE_READONLY:
            case SQLITE_PERM:
            case SQLITE_CANTOPEN:
                why = "the save file is read-only";
                break;
            case SQLITE_BUSY:
            case SQLITE_LOCKED:
                why = "the save file is locked by another program";
                break;
            case SQLITE_FULL:
                why = "the disk is full";
                break;
            case SQLITE_IOERR:
                why = "the disk cannot be written";
                break;
            default:
                why = sqlite3_errmsg(db_);
        }
        sqlite3_reset(put_);
        sqlite3_reset(delete_);
        sqlite3_reset(deleteAll_);
        // SQLite rolls back by itself on some errors, such as a full disk. Autocommit is then
        // already on again, and a further ROLLBACK would fail.
        if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        return why;
    };
    if (!db_) return "store is closed";
    if (!deleteAll && writes.empty()) return {};
    // IMMEDIATE takes the write lock up front, so another writer is noticed here, after the busy
    // timeout, and not halfway through the batch.
    if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return fail("begin");
    auto step = [&](sqlite3_stmt* st) {
        const int rc = sqlite3_step(st);
        // A statement must be reset before it can be bound and run again; clearing the bindings
        // also frees the copied texts.
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
        return rc == SQLITE_DONE;
    };
    // The wipe comes before the single writes, so values set after a DeleteAll survive it: a wipe
    // with {a = 1} leaves exactly that one row.
    if (deleteAll && !step(deleteAll_)) return fail("delete all");
    for (const auto& [key, value] : writes) {
        // An empty optional marks a key to delete.
        if (!value) {
            sqlite3_bind_text(delete_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
            if (!step(delete_)) return fail(fmt::format("delete \"{}\"", key));
            continue;
        }
        const PrefEntry& e = *value;
        sqlite3_bind_text(put_, 1, e.key.data(), static_cast<int>(e.key.size()), SQLITE_TRANSIENT);
        if (e.type == PrefType::Int) {
            sqlite3_bind_int(put_, 2, kKindInt);
            sqlite3_bind_int64(put_, 3, e.intValue);
        } else {
            sqlite3_bind_int(put_, 2, kKindString);
            sqlite3_bind_text(put_, 3, e.stringValue.data(), static_cast<int>(e.stringValue.size()), SQLITE_TRANSIENT);
        }
        if (!step(put_)) return fail(fmt::format("save \"{}\"", key));
    }
    // Commits are counted only while the hook is on. _exit skips destructors, so nothing tidies up
    // the transaction that is still open.
    if (killAtCommit_ > 0 && ++commits_ == killAtCommit_) ::_exit(9);
    if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) return fail("commit");
    platform::FlushStorage();
    return {};
}

void SqlitePrefs::NoteFailure(std::string why) {
    ++failedWrites_;
    // Logged only when the reason changes, so repeated retries with the same problem do not fill
    // the log.
    if (why != saveError_)
        spdlog::error("preference store \"{}\": cannot save: {} ({}); will retry", path_.string(), why, failDetail_);
    saveError_ = std::move(why);
    nextRetry_ = std::chrono::steady_clock::now() + retryEvery_;
}

// Returns true when nothing is left to write. On failure both the queue and the wipe flag stay as
// they are, so the next try sends the whole batch again.
bool SqlitePrefs::FlushPending() {
    if (pending_.empty() && !pendingDeleteAll_) return true;
    std::string why = Store(pendingDeleteAll_, pending_);
    if (!why.empty()) {
        NoteFailure(std::move(why));
        return false;
    }
    if (!saveError_.empty()) spdlog::info("preference store \"{}\": saving works again", path_.string());
    pending_.clear();
    pendingDeleteAll_ = false;
    saveError_.clear();
    return true;
}

void SqlitePrefs::Service() {
    // During a transaction the retry waits, since CommitOuter sends the pending writes along with
    // its own.
    if (InTransaction() || (pending_.empty() && !pendingDeleteAll_)) return;
    if (std::chrono::steady_clock::now() < nextRetry_) return;
    FlushPending();
}

void SqlitePrefs::Record(const std::string& key, std::optional<PrefEntry> value) {
    if (InTransaction()) {
        // One entry per key, the latest winning, so a key set many times is written once.
        txn_.insert_or_assign(key, std::move(value));
        return;
    }
    pending_.insert_or_assign(key, std::move(value));
    // While the store refuses writes, wait for the next retry rather than stall this frame again.
    if (!saveError_.empty() && std::chrono::steady_clock::now() < nextRetry_) return;
    FlushPending();
}

void SqlitePrefs::Put(const PrefEntry& e) {
    if (const PrefEntry* old = cache_.Find(e.key); old && old->type == e.type && old->intValue == e.intValue &&
                                                   old->stringValue == e.stringValue && !InTransaction())
        return;  // already stored, or pending
    // Only the first change to a key in a transaction records its old value: with 5 stored,
    // setting 7 and then 9 keeps 5 for the rollback. An empty optional means that the key did not
    // exist.
    if (InTransaction() && !undo_.contains(e.key)) {
        const PrefEntry* old = cache_.Find(e.key);
        undo_.emplace(e.key, old ? std::optional<PrefEntry>(*old) : std::nullopt);
    }
    cache_.Put(e);
    Record(e.key, e);
}

void SqlitePrefs::SetInt(std::string_view key, int value) { Put({std::string(key), PrefType::Int, value, {}}); }

void SqlitePrefs::SetString(std::string_view key, std::string_view value) {
    Put({std::string(key), PrefType::String, 0, std::string(value)});
}

void SqlitePrefs::DeleteKey(std::string_view key) {
    if (!cache_.HasKey(key)) return;
    const std::string k(key);
    // Must run before the cache drops the entry. Find cannot return null here, as HasKey was
    // checked above.
    if (InTransaction() && !undo_.contains(k)) undo_.emplace(k, *cache_.Find(key));
    cache_.DeleteKey(key);
    Record(k, std::nullopt);
}

void SqlitePrefs::DeleteAll() {
    if (InTransaction()) {
        // Keys already in undo_ keep their older value; the rest are saved as they are now, so a
        // rollback can bring every entry back.
        for (const PrefEntry& e : cache_.AllKeys())
            if (!undo_.contains(e.key)) undo_.emplace(e.key, e);
        // Writes made earlier in the transaction are wiped too; later ones are collected anew and
        // stored after the wipe. pending_ is left alone because a rollback still needs it.
        txn_.clear();
        txnDeleteAll_ = true;
        cache_.DeleteAll();
        return;
    }
    cache_.DeleteAll();
    // The wipe makes queued writes pointless. The flag stays set until a flush succeeds, so a
    // failed wipe is retried as well.
    pending_.clear();
    pendingDeleteAll_ = true;
    FlushPending();
}

void SqlitePrefs::BeginOuter() {
    txn_.clear();
    undo_.clear();
    txnDeleteAll_ = false;
}

bool SqlitePrefs::CommitOuter() {
    // Older pending writes go along: what reaches the disk is always a state the game was in.
    Writes all = txnDeleteAll_ ? Writes{} : pending_;
    // The transaction wins over older writes to the same key: pending {a = 1, b = 2} with {a = 3}
    // stores a = 3 and b = 2.
    for (auto& [k, v] : txn_) all.insert_or_assign(k, v);
    // A wipe that failed earlier must still happen, ahead of this batch.
    const bool deleteAll = txnDeleteAll_ || pendingDeleteAll_;
    std::string why = Store(deleteAll, all);
    if (!why.empty()) {
        NoteFailure(why);
        RollbackOuter();  // the change did not happen: memory reads as the disk (plus older pending writes)
        return false;
    }
    if (!saveError_.empty()) spdlog::info("preference store \"{}\": saving works again", path_.string());
    saveError_.clear();
    // Cleared only after success, since the batch just stored contained these writes or replaced
    // them.
    pending_.clear();
    pendingDeleteAll_ = false;
    txn_.clear();
    undo_.clear();
    return true;
}

void SqlitePrefs::RollbackOuter() {
    // Changes only the cache, as nothing from the transaction has reached the disk. Keys that the
    // transaction created are removed, the others get their earlier value, and pending_ stays
    // queued.
    for (auto& [k, old] : undo_) {
        if (old)
            cache_.Put(*old);
        else
            cache_.DeleteKey(k);
    }
    txn_.clear();
    undo_.clear();
    txnDeleteAll_ = false;
}

}  // namespace engine
