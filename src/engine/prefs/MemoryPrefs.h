#pragma once
#include <functional>
#include <map>

#include "engine/prefs/PlayerPrefs.h"

namespace engine {

// A store that lives only as long as the object (tests, and the store behind a disk cache).
class MemoryPrefs : public PlayerPrefs {
public:
    bool HasKey(std::string_view key) const override;
    int GetInt(std::string_view key, int defaultValue = 0) const override;
    void SetInt(std::string_view key, int value) override;
    std::string GetString(std::string_view key, std::string_view defaultValue = "") const override;
    void SetString(std::string_view key, std::string_view value) override;
    void DeleteKey(std::string_view key) override;
    void DeleteAll() override;
    std::vector<PrefEntry> AllKeys() const override;

    // The stored entry for key, or null.
    const PrefEntry* Find(std::string_view key) const;
    void Put(PrefEntry entry);

    // Makes every later commit fail with `why` (empty: commits succeed again), as a full or
    // locked disk would.
    void FailCommits(std::string why) { failCommits_ = std::move(why); }
    std::string SaveError() const override { return saveError_; }

protected:
    void BeginOuter() override { snapshot_ = entries_; }
    bool CommitOuter() override;
    void RollbackOuter() override { entries_ = std::move(snapshot_); }

private:
    std::map<std::string, PrefEntry, std::less<>> entries_;
    std::map<std::string, PrefEntry, std::less<>> snapshot_;
    std::string failCommits_;
    std::string saveError_;
};

}  // namespace engine
