#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

// What differs between the desktop program and the browser's (WebAssembly) one, in one place.
namespace engine::platform {

#ifdef __EMSCRIPTEN__
inline constexpr bool kBrowser = true;
#else
inline constexpr bool kBrowser = false;
#endif
// Background threads (the browser build has none).
inline constexpr bool kThreads = !kBrowser;

// Calls `frame` until it answers false. In the browser, which must get control back between
// frames, `frame` runs once per display refresh and this call does not return: the caller's
// locals stay alive for the page's lifetime.
void RunFrames(std::function<bool()> frame);

// Writes the player's files through to lasting storage where the file system lives in memory (the
// browser's, backed by IndexedDB); nothing to do where files are written to disk directly.
void FlushStorage();

// The size a new window takes when the platform decides it (the browser: the page's canvas, in
// CSS pixels); nothing where the window's own settings decide.
std::optional<std::pair<int, int>> WindowSize();

// The folder the player's data lives in when none is given; empty: the desktop's own choice.
std::string DefaultDataDir();

// A decimal number, all of `text`; nothing when it does not read as one.
std::optional<double> ParseDouble(std::string_view text);
// The shortest decimal that reads back as `v`, as a double (1.2f gives 1.2, not 1.2000000476837158).
double ShortestDouble(float v);

}  // namespace engine::platform
