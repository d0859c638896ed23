// Re-running a recorded level attempt: checked without drawing (--verify-replay, and a score
// server's check) or watched in the window (--watch-replay).
#pragma once

#include <string>
#include <string_view>

#include "replay/ReplayFile.h"

namespace engine {
class Scene;
}

namespace game {

struct VerifyResult {
    int exitCode = 0;            // 0 played as recorded, 3 departed, 2 unreadable or refused
    replay::Outcome outcome;     // as re-run
    long long divergedAt = -1;   // first step whose state differed
    std::string error;           // why it could not be run (exit code 2)
    bool left = false;           // watched and left before its end: nothing was checked to the end
    // The result as one JSON line.
    std::string Json() const;
};

struct ReplayRunOptions {
    std::string assets;  // assets folder; found next to the program when empty
    std::string argv0;
    bool window = false;  // watch in the window instead of checking without drawing
    bool mute = false;
};

// Why a replay recorded with data version `recorded` cannot be played here (both versions named),
// or empty when it can.
std::string VersionRefusal(const std::string& recorded);

// A fresh folder (in the temporary directory) whose store holds the recorded player's data as the
// attempt began; false with `error` when it cannot be made.
bool MakeReplayDataDir(const replay::Replay& r, std::string& dir, std::string& error);

// The scene just built plays the replay from the start of its attempt; `watched` adds the bar of
// controls (else the program quits at the replay's end).
void BeginPlayback(engine::Scene& scene, const replay::Replay& r, bool watched);

// Re-runs the replay in `bytes` in a game of its own (a fresh data folder, removed after), so
// nothing the player has is touched.
VerifyResult RunReplay(std::string_view bytes, const ReplayRunOptions& options);

}  // namespace game
