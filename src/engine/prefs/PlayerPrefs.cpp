/*
 * Counts nested transaction levels so that only the outermost one reaches the store's begin,
 * commit or rollback hooks.
 */
#include "engine/prefs/PlayerPrefs.h"

#include <spdlog/spdlog.h>

namespace engine {

void PlayerPrefs::Begin() {
    if (depth_++ == 0) {
        doomed_ = false;
        BeginOuter();
    }
}

bool PlayerPrefs::Commit() {
    if (depth_ == 0) {
        spdlog::error("preference store: commit without a transaction");
        return false;
    }
    if (--depth_ > 0) return !doomed_;
    if (doomed_) {
        RollbackOuter();
        return false;
    }
    return CommitOuter();
}

void PlayerPrefs::Rollback() {
    if (depth_ == 0) return;
    if (--depth_ > 0) {
        // Inner writes stay visible until the outermost level ends and rolls everything back.
        doomed_ = true;
        return;
    }
    RollbackOuter();
}

}  // namespace engine
