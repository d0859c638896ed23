#pragma once
#include <string>

namespace engine {

// The window's size and full-screen choice, kept between runs in a small JSON file of the data
// directory (apart from the player's records).
struct WindowSettings {
    static constexpr const char* kFileName = "window.json";
    static constexpr int kMinWidth = 180, kMinHeight = 320, kMaxSide = 16384;

    int width = 450;
    int height = 800;
    bool fullscreen = false;

    // Missing file: defaults, no warning. A file that cannot be read or holds bad values gives
    // the defaults for what is wrong and a warning naming the file and the field.
    static WindowSettings Load(const std::string& file, std::string* warning = nullptr);
    // Written to a temporary file and renamed over the old one; false (with the reason) on failure.
    bool Save(const std::string& file, std::string* error = nullptr) const;

    bool operator==(const WindowSettings&) const = default;
};

}  // namespace engine
