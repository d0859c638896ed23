// Watching a recorded level attempt inside the running game.
#pragma once

#include <functional>
#include <string>

namespace engine {
class Application;
}

namespace game {

// Plays the replay in `bytes` in the running window, with the real drawing and sounds and the bar
// of controls; `onLeave` runs once the player's own game is back on the screen the replay was
// started from (the level map when that was a level's end panel). While it plays, the game runs on
// a data folder of its own holding the recorded player's data: the player's store is closed and
// nothing the replay pays, stores or unlocks reaches it. Empty answer: the replay starts before
// the next frame; else why it cannot be played (unreadable, another data version, one already
// playing).
std::string WatchReplay(std::string bytes, std::function<void()> onLeave = {});

// The file's replay, the same way; a file that cannot be read is named.
std::string WatchReplayFile(const std::string& file, std::function<void()> onLeave = {});

// A replay is being watched (or about to be).
bool WatchingReplay();

// The program ends while a replay plays: its controls, state and folder go while the window lives.
void EndWatching(engine::Application& app);

}  // namespace game
