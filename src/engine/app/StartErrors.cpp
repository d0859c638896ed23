#include "engine/app/StartErrors.h"

#include <SDL2/SDL.h>

#include <cstdlib>
#include <iostream>
#include <string_view>

namespace engine {

namespace {

bool Invisible(std::string_view driver) { return driver == "offscreen" || driver == "dummy" || driver == "evdev"; }

const char* Env(const char* name) {
    const char* v = std::getenv(name);
    return v && *v ? v : nullptr;
}

}  // namespace

void RefuseInvisibleVideoDrivers() {
    if (Env("SDL_VIDEODRIVER")) return;
    std::string drivers;
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
        const char* name = SDL_GetVideoDriver(i);
        if (!name || Invisible(name)) continue;
        if (!drivers.empty()) drivers += ',';
        drivers += name;
    }
    // An empty list would leave SDL its own choice, which ends on the offscreen driver.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.empty() ? "none" : drivers.c_str());
}

std::string NoDisplayMessage() {
    const char* x = Env("DISPLAY");
    const char* wayland = Env("WAYLAND_DISPLAY");
    std::string why;
    if (!x && !wayland) {
        why = "neither DISPLAY nor WAYLAND_DISPLAY is set";
    } else {
        why = "cannot open";
        if (x) why += std::string(" X display \"") + x + "\"";
        if (x && wayland) why += " nor";
        if (wayland) why += std::string(" Wayland display \"") + wayland + "\"";
    }
    return "no display: " + why + " (--headless runs the game without a window)";
}

bool StartErrorsShowABox(const AppOptions& options) {
    if (options.headless || options.automation) return false;
    const char* driver = Env("SDL_VIDEODRIVER");
    return !driver || !Invisible(driver);
}

void ReportStartError(const AppOptions& options, const std::string& message) {
    std::cerr << "vexar-raid: " << message << "\n";
    if (!StartErrorsShowABox(options)) return;
    // Also before SDL_Init: SDL opens a display of its own for the box, and fails at once without one.
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Vexar Raid cannot start", message.c_str(), nullptr);
}

}  // namespace engine
