// The online leaderboard's links to the layers it cannot see from below: the player's key and
// name check, the level bests it sends, and watching a run fetched from the server.
#pragma once

#include <string>

namespace game {

// The key file of the player's identity in the data dir.
constexpr const char* kIdentityFile = "identity.key";

// Wires the online board's upward calls (once, at program start).
void WireOnlineBoard();
// Makes or reads the player's key in `dataDir` (at start: the key exists from the first run on).
void LoadIdentity(const std::string& dataDir);

}  // namespace game
