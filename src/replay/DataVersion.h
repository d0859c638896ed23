#pragma once
#include <string>

namespace game::replay {

// The game data a level plays from (assets Data/ and Maps/), as one checksum ("d-" and 16 hex
// digits): two installs with the same figure play a replay alike.
const std::string& DataVersion();

}  // namespace game::replay
