#pragma once
#include <string>

#include "engine/app/AppOptions.h"

namespace engine {

// Before SDL's video starts: unless the user chose a driver (SDL_VIDEODRIVER), SDL may only use
// the drivers that put a window on a screen, never its offscreen or dummy ones, which would run
// the game unseen.
void RefuseInvisibleVideoDrivers();

// Why no window could be opened, from the display variables, for a start that found no display.
std::string NoDisplayMessage();

// A start that cannot go on: the message on standard error, and in a message box when the
// program was started for a window (not headless, not driven by a script, on a real display),
// since a player who started it from the desktop sees no terminal.
void ReportStartError(const AppOptions& options, const std::string& message);

// Whether ReportStartError would also show a box for these options and this environment.
bool StartErrorsShowABox(const AppOptions& options);

}  // namespace engine
