#pragma once

namespace game {

// Hands the lower layers their calls up into the layers above (gameplay's links, sign-in waiting
// for the walk-through, the asset checks of the menus' files). Runs at program start and scene
// assembly; running it again changes nothing.
void WireUpwardCalls();

}  // namespace game
