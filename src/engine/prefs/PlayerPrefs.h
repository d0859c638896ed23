#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class PrefType { Int, String };

// One stored value; a key holds either an int or a string, never both.
struct PrefEntry {
    std::string key;
    PrefType type = PrefType::Int;
    int intValue = 0;
    std::string stringValue;
};

// The player's key-value preference store. Reading a missing key, or a key that holds the other
// type, gives the default. Setting a key replaces whatever it held, type included.
//
// Writes can be grouped into a transaction (see PrefsTransaction): everything set inside it is
// stored together or not at all. Transactions nest; an inner one joins the outer one, and only
// the outermost commit stores anything. Outside a transaction every set is its own change.
class PlayerPrefs {
public:
    virtual ~PlayerPrefs() = default;

    virtual bool HasKey(std::string_view key) const = 0;
    virtual int GetInt(std::string_view key, int defaultValue = 0) const = 0;
    virtual void SetInt(std::string_view key, int value) = 0;
    virtual std::string GetString(std::string_view key, std::string_view defaultValue = "") const = 0;
    virtual void SetString(std::string_view key, std::string_view value) = 0;
    virtual void DeleteKey(std::string_view key) = 0;
    virtual void DeleteAll() = 0;
    // Every stored value, ordered by key.
    virtual std::vector<PrefEntry> AllKeys() const = 0;

    // Opens a transaction, or joins the one already open.
    void Begin();
    // Ends one level. The outermost level stores the whole change; false when it could not be
    // stored (or an inner level was rolled back), in which case every value set inside the
    // transaction reads as before it began.
    bool Commit();
    // Ends one level and abandons the whole transaction: the outermost level restores every value
    // set inside it; an inner level makes the outer commit fail.
    void Rollback();
    bool InTransaction() const { return depth_ > 0; }

    // Why the last write could not be stored; empty while everything set is stored (or pending
    // only because nothing was due yet).
    virtual std::string SaveError() const { return {}; }
    // Writes that failed and are waiting to be retried.
    virtual int PendingWrites() const { return 0; }
    // Retries pending writes when their retry is due; cheap when nothing is pending. Call once a frame.
    virtual void Service() {}

protected:
    // The outermost level: start, store, abandon.
    virtual void BeginOuter() = 0;
    virtual bool CommitOuter() = 0;
    virtual void RollbackOuter() = 0;

private:
    int depth_ = 0;
    bool doomed_ = false;
};

// Scope of a transaction on a store: commits with Commit(); leaving the scope without it (an
// early return, an exception) rolls back.
class PrefsTransaction {
public:
    explicit PrefsTransaction(PlayerPrefs& prefs) : prefs_(&prefs) { prefs_->Begin(); }
    ~PrefsTransaction() {
        if (prefs_) prefs_->Rollback();
    }
    PrefsTransaction(const PrefsTransaction&) = delete;
    PrefsTransaction& operator=(const PrefsTransaction&) = delete;

    // True when the change is stored (or, for an inner scope, joined to the outer one).
    bool Commit() {
        PlayerPrefs* p = prefs_;
        prefs_ = nullptr;
        return p ? p->Commit() : false;
    }

    // Abandons the change now rather than at the end of the scope.
    void Rollback() {
        if (prefs_) prefs_->Rollback();
        prefs_ = nullptr;
    }

private:
    PlayerPrefs* prefs_;
};

}  // namespace engine
