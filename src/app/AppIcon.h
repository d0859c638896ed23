#pragma once
#include <string_view>

namespace game {

// The application's icon (packaging/vexar-raid.svg, built into the program): the window shows it
// whatever assets folder is in use.
std::string_view AppIconSvg();

}  // namespace game
