#pragma once
#include <string>

namespace engine {

// Where a screenshot may be written: a ".png" in an existing folder outside the player's data
// directory, never through a symbolic link. Both the --screenshot option and the automation's
// screenshot command ask here.
struct ScreenshotTarget {
    enum class Existing { Refuse, Replace };  // what to do with a regular .png already there

    // Why `file` may not receive a screenshot, starting with `what` ("--screenshot",
    // "screenshot"); empty when it may.
    static std::string Error(const std::string& file, const std::string& dataDir, Existing existing,
                             const std::string& what);
};

}  // namespace engine
