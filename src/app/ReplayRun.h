// Re-running a recorded level attempt: checked without drawing (--verify-replay, and a score
// server's check) or watched in the window (--watch-replay).
#pragma once

#include <string>
#include <string_view>

#include "replay/ReplayFile.h"

namespace game {

struct VerifyResult {
    int exitCode = 0;            // 0 played as recorded, 3 departed, 2 unreadable or refused
    replay::Outcome outcome;     // as re-run
    long long divergedAt = -1;   // first step whose state differed
    std::string error;           // why it could not be run (exit code 2)
    // The result as one JSON line.
    std::string Json() const;
};

struct ReplayRunOptions {
    std::string assets;  // assets folder; found next to the program when empty
    std::string argv0;
    bool window = false;  // watch in the window instead of checking without drawing
    bool mute = false;
};

// Re-runs the replay in `bytes` in a game of its own (a fresh data folder, removed after), so
// nothing the player has is touched.
VerifyResult RunReplay(std::string_view bytes, const ReplayRunOptions& options);

// Plays `file` in a second copy of the program, with a window and data folder of its own, so the
// player's game and data stay as they are.
void WatchReplayInOwnWindow(const std::string& file);

}  // namespace game
