// Display names on the world boards, checked alike by the game and the server.
#pragma once

#include <string>
#include <string_view>

namespace net {

constexpr int kNameMin = 3;
constexpr int kNameMax = 16;

// 3 to 16 characters of UTF-8: letters (of any script), digits, space, '-' and '_', neither first
// nor last a space. Empty when `name` is valid, otherwise why not (for the player to read).
std::string NameFault(std::string_view name);
inline bool ValidName(std::string_view name) { return NameFault(name).empty(); }

}  // namespace net
