// Level attempts as they are played: recorded to the data folder, and played back from a file
// (watched in the window or re-run without drawing to check it).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "replay/ReplayFile.h"

namespace game::replay {

// Whom an attempt is bound to: its seed comes from the player's key and a nonce of its own, so
// that its inputs play the same for no other key.
struct Binding {
    std::string player;
    std::string nonce;
    std::uint32_t seed = 0;
};

// Records every level attempt into `dir`: the last kRecent attempts, and the best run of each level.
class Recorder {
public:
    static constexpr int kRecent = 20;
    static void Install(const std::string& dir);
    static void Uninstall();
    static bool installed();
    static const std::string& dir();
    // The file keeping a level's best run (won before lost, then the higher score).
    static std::string BestFile(int level, bool endless);
    // The most recent attempt written, or empty.
    static std::string LastFile();
    // The recent attempts, oldest first.
    static std::vector<std::string> RecentFiles();
    // Reads a stored replay; a damaged one is set aside (renamed *.damaged) with a warning.
    static bool Load(const std::string& file, Replay& out);
    // Called once an attempt became its level's best run and its file is written.
    static inline std::function<void(const std::string& file, const Replay& r)> onNewBest;
    // Asked as each recorded attempt begins, with the attempt's nonce; nullopt (or unset): the
    // attempt keeps the run's seed.
    static inline std::function<std::optional<Binding>(const std::string& nonce)> bindAttempt;
};

// Plays a replay: from the start of its level attempt each step takes the recorded input, and
// the state is checked against the recorded checksums.
class Playback {
public:
    static void Start(Replay r);
    static void Stop();
    static bool active();
    static bool started();   // the level attempt has begun
    static bool finished();  // every recorded step has run
    static long long step();
    static long long divergedAt();  // first step whose checksum differed, or -1
    static const Outcome& outcome();  // as re-run, once finished
    static const Replay& replay();
    // Why the replay could not be played (its level never began), or empty.
    static const std::string& failure();
    // The program quits once every step has run (a check without a window).
    static inline bool quitWhenFinished = false;
    // Steps a level may take to begin before the replay gives up.
    static constexpr long long kMaxStartSteps = 1200;
};

// The outcome of the attempt in play, and whether it is over (won, lost or left).
bool AttemptOver(Outcome& o);

// Wires the level-start hook and the input observer (once, at program start).
void InstallHooks();

}  // namespace game::replay
