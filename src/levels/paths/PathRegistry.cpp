/*
 * Keeps named waypoint paths in one static map that is filled from disk on the first Find or Names
 * call. LoadAll lists the files, parses them through LoadFile and stores those that succeed;
 * Register adds paths built in code. Callers receive shared pointers to const paths, so a path
 * they hold outlives its replacement or a Clear.
 */
#include "levels/paths/PathRegistry.h"

#include <algorithm>
#include <filesystem>
#include <spdlog/spdlog.h>
#include <nlohmann/json.hpp>

#include "engine/resources/Resources.h"

namespace game {

std::string PathRegistry::Trim(std::string_view s) {
    auto ws = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
    while (!s.empty() && ws(s.front())) s.remove_prefix(1);
    while (!s.empty() && ws(s.back())) s.remove_suffix(1);
    return std::string(s);
}

std::vector<std::string> PathRegistry::ListFiles() {
    std::vector<std::string> names;
    const auto dir = engine::Resources::root() / "Paths";
    std::error_code ec;
    // A missing folder counts as having no paths, not as an error.
    if (!std::filesystem::is_directory(dir, ec)) return names;
    for (const auto& e : std::filesystem::directory_iterator(dir, ec)) {
        if (e.is_regular_file(ec) && e.path().extension() == ".json") names.push_back(e.path().stem().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::shared_ptr<const WaypointPath> PathRegistry::LoadFile(const std::string& name, AssetFaults& faults) {
    const std::string file = "Paths/" + name + ".json";
    std::string error;
    auto j = engine::Resources::LoadJson("Paths/" + name, &error);
    if (!j) {
        faults.push_back({file, 0, "", error.empty() ? "could not be read" : error});
        return nullptr;
    }
    auto path = WaypointPath::FromJson(*j, name, file, faults);
    if (!path) return nullptr;
    return std::make_shared<const WaypointPath>(std::move(*path));
}

AssetFaults PathRegistry::LoadAll() {
    AssetFaults faults;
    // Set before reading and kept even if files are broken, so later lookups do not read the
    // folder again.
    loaded_ = true;
    for (const auto& name : ListFiles()) {
        // A file replaces a path of the same name that was registered before the load.
        if (auto p = LoadFile(name, faults)) paths_[name] = std::move(p);
    }
    for (const auto& f : faults) spdlog::error("path asset: {}", f.ToString());
    return faults;
}

void PathRegistry::Register(WaypointPath path) {
    // The name is copied first because the path is moved from on the next line.
    std::string name = path.name();
    paths_[name] = std::make_shared<const WaypointPath>(std::move(path));
}

std::shared_ptr<const WaypointPath> PathRegistry::Find(std::string_view name) {
    if (!loaded_) LoadAll();
    auto it = paths_.find(Trim(name));
    return it == paths_.end() ? nullptr : it->second;
}

std::vector<std::string> PathRegistry::Names() {
    if (!loaded_) LoadAll();
    std::vector<std::string> out;
    for (const auto& [k, v] : paths_) out.push_back(k);
    // The map is unordered, so sorting gives callers a stable order.
    std::sort(out.begin(), out.end());
    return out;
}

// Also drops paths added through Register; the next lookup brings back just those on disk.
void PathRegistry::Clear() {
    paths_.clear();
    loaded_ = false;
}

}  // namespace game
