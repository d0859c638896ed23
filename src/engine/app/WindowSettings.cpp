/*
 * Loads and saves the window settings as a small JSON object. Load starts from the defaults and
 * overwrites only fields that pass their checks, gathering faults into one warning; Save goes
 * through a temporary file so that a failed write leaves the old settings in place.
 */
#include "engine/app/WindowSettings.h"

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <system_error>

namespace engine {

namespace fs = std::filesystem;

WindowSettings WindowSettings::Load(const std::string& file, std::string* warning) {
    WindowSettings s;
    std::error_code ec;
    // A path that cannot be examined also counts as missing, since the error code is not looked
    // at.
    if (!fs::exists(file, ec)) return s;
    std::vector<std::string> faults;
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    // With exceptions off, bad JSON yields a discarded value, which the check below turns into a
    // fault.
    nlohmann::json j = nlohmann::json::parse(text.str(), nullptr, false);
    if (!in || j.is_discarded() || !j.is_object()) {
        faults.push_back("not a JSON object");
    } else {
        // Keys are judged separately: a width of 100 is below 180, so 450 stays and a fault is
        // added, while a good height is still taken. 800.0 is refused because it is not stored as
        // an integer.
        auto side = [&](const char* key, int min, int& out) {
            if (!j.contains(key)) return;
            const auto& v = j[key];
            if (v.is_number_integer() && v.get<long long>() >= min && v.get<long long>() <= kMaxSide)
                out = v.get<int>();
            else
                faults.push_back("\"" + std::string(key) + "\" must be a whole number from " + std::to_string(min) +
                                 " to " + std::to_string(kMaxSide));
        };
        side("width", kMinWidth, s.width);
        side("height", kMinHeight, s.height);
        if (j.contains("fullscreen")) {
            if (j["fullscreen"].is_boolean())
                s.fullscreen = j["fullscreen"].get<bool>();
            else
                faults.push_back("\"fullscreen\" must be true or false");
        }
    }
    if (!faults.empty() && warning) {
        std::string w = "window settings " + file + ": ";
        for (size_t i = 0; i < faults.size(); ++i) w += (i ? "; " : "") + faults[i];
        *warning = w + " (using the defaults for it)";
    }
    return s;
}

bool WindowSettings::Save(const std::string& file, std::string* error) const {
    const nlohmann::json j{{"width", width}, {"height", height}, {"fullscreen", fullscreen}};
    const std::string tmp = file + ".tmp";
    {
        // The inner scope closes the stream before the rename.
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out << j.dump(2) << "\n";
        out.flush();
        if (!out) {
            if (error) *error = "cannot write " + tmp;
            return false;
        }
    }
    std::error_code ec;
    fs::rename(tmp, file, ec);
    if (ec) {
        if (error) *error = "cannot replace " + file + ": " + ec.message();
        // This call overwrites `ec`, so the message has to be built first.
        fs::remove(tmp, ec);
        return false;
    }
    return true;
}

}  // namespace engine
