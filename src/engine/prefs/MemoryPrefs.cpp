/*
 * Keeps preferences in a map ordered by key, which also gives AllKeys its order. A transaction
 * copies the whole map at its start; writes go straight to the live map, and a rollback moves the
 * copy back.
 */
#include "engine/prefs/MemoryPrefs.h"

namespace engine {

const PrefEntry* MemoryPrefs::Find(std::string_view key) const {
    auto it = entries_.find(key);
    return it == entries_.end() ? nullptr : &it->second;
}

void MemoryPrefs::Put(PrefEntry entry) {
    // Copied first because the entry itself is moved away in the same call.
    std::string key = entry.key;
    entries_.insert_or_assign(std::move(key), std::move(entry));
}

bool MemoryPrefs::HasKey(std::string_view key) const { return Find(key) != nullptr; }

int MemoryPrefs::GetInt(std::string_view key, int defaultValue) const {
    const PrefEntry* e = Find(key);
    // The type must match too: a key holding the string "5" read with default 7 gives 7.
    return e && e->type == PrefType::Int ? e->intValue : defaultValue;
}

std::string MemoryPrefs::GetString(std::string_view key, std::string_view defaultValue) const {
    const PrefEntry* e = Find(key);
    return e && e->type == PrefType::String ? e->stringValue : std::string(defaultValue);
}

void MemoryPrefs::SetInt(std::string_view key, int value) { Put({std::string(key), PrefType::Int, value, {}}); }

void MemoryPrefs::SetString(std::string_view key, std::string_view value) {
    Put({std::string(key), PrefType::String, 0, std::string(value)});
}

void MemoryPrefs::DeleteKey(std::string_view key) {
    if (auto it = entries_.find(key); it != entries_.end()) entries_.erase(it);
}

// A success also clears the earlier error. A failure keeps its reason and restores the snapshot,
// undoing the transaction's writes.
bool MemoryPrefs::CommitOuter() {
    saveError_ = failCommits_;
    if (failCommits_.empty()) {
        snapshot_.clear();
        return true;
    }
    RollbackOuter();
    return false;
}

void MemoryPrefs::DeleteAll() { entries_.clear(); }

std::vector<PrefEntry> MemoryPrefs::AllKeys() const {
    std::vector<PrefEntry> out;
    out.reserve(entries_.size());
    for (auto& [k, e] : entries_) out.push_back(e);
    return out;
}

}  // namespace engine
