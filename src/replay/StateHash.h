#pragma once
#include <cstdint>

namespace game::replay {

// A checksum of the level in play: the ship and enemies' positions, enemies' and boss's health,
// score, weapon, boosters, wave and where the level's random stream stands.
std::uint64_t StateHash();

}  // namespace game::replay
