/*
 * Checks the game's assets in one pass and gathers the problems in a single list instead of
 * stopping at the first. CheckAllAssets goes through media, paths, levels, the tables and texts,
 * and the tuning data; paths come before levels because the level check asks which paths loaded.
 * TuningFaults can also run alone, with TuningFaultText turning its result into a message.
 * ValidateAssets prints the full list and maps it to an exit status.
 */
#include "levels/ValidateAssets.h"

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <set>
#include <string>
#include <nlohmann/json.hpp>

#include "data/DataManager.h"
#include "data/Economy.h"
#include "engine/resources/AssetFields.h"
#include "gameplay/BulletPatterns.h"
#include "engine/resources/Resources.h"
#include "levels/EnemyTable.h"
#include "levels/LevelCatalog.h"
#include "levels/MapLoader.h"
#include "levels/paths/PathRegistry.h"
#include "shell/GameConfig.h"

namespace game {

namespace {

// Every image under Sprites/ and every sound under Sounds/ must decode with a sane size.
int CheckMediaFolder(const char* folder, bool sounds, AssetFaults& faults) {
    namespace fs = std::filesystem;
    const fs::path base = engine::Resources::root() / folder;
    // The error_code overloads report file system errors here instead of throwing.
    std::error_code ec;
    if (!fs::is_directory(base, ec)) {
        faults.push_back({std::string(folder) + "/", 0, "", "missing folder"});
        return 0;
    }
    std::vector<fs::path> files;
    // An error while walking ends the loop; the files collected up to then are still checked.
    for (auto it = fs::recursive_directory_iterator(base, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        if (it->is_regular_file(ec)) files.push_back(it->path());
    // Directory order is unspecified, so sorting keeps the order of the faults the same between
    // runs.
    std::sort(files.begin(), files.end());
    int checked = 0;
    for (const fs::path& f : files) {
        const std::string ext = f.extension().string();
        const bool media = sounds ? (ext == ".wav" || ext == ".ogg") : (ext == ".svg" || ext == ".png");
        // Files with other extensions are neither counted nor reported.
        if (!media) continue;
        ++checked;
        std::string why;
        const bool ok = sounds ? engine::Resources::CheckSoundFile(f, &why) : engine::Resources::CheckSpriteFile(f, &why);
        if (!ok) faults.push_back({fs::relative(f, engine::Resources::root(), ec).generic_string(), 0, "", why});
    }
    return checked;
}

}  // namespace

AssetFaults TuningFaults() {
    AssetFaults faults = EnemyTable::Load().faults;
    engine::AssetFields economy(std::string(Economy::kAsset) + ".json");
    Economy::Load(economy);
    engine::AssetFields weapons("Data/Weapons.json");
    BulletPatterns::Load(weapons);
    // These loaders record problems in their AssetFields, so the entries are converted to the
    // common fault type. Wave 0 means that no wave is involved, as waves count from 1.
    for (const engine::AssetFields* fields : {&economy, &weapons})
        for (const engine::AssetFields::Fault& f : fields->faults()) faults.push_back({fields->file(), 0, f.field, f.message});
    return faults;
}

std::string TuningFaultText() {
    const AssetFaults faults = TuningFaults();
    // An empty string is the sign of success, so the heading is built only when there is a fault
    // to list.
    if (faults.empty()) return {};
    std::string text = "the tuning assets have " + std::to_string(faults.size()) + (faults.size() == 1 ? " fault:" : " faults:");
    for (const AssetFault& f : faults) text += "\n  " + f.ToString();
    return text;
}

AssetFaults CheckAllAssets() {
    AssetFaults faults;
    CheckMediaFolder("Sprites", false, faults);
    CheckMediaFolder("Sounds", true, faults);
    std::set<std::string> paths;
    for (const auto& name : PathRegistry::ListFiles())
        if (PathRegistry::LoadFile(name, faults)) paths.insert(name);

    MapLimits limits = MapLimits::Default();
    // Replaces the default lookup with the paths that loaded in this run, so a level naming a
    // broken path gets a fault of its own. The lambda refers to the local set, so limits must not
    // outlive this function.
    limits.hasPath = [&paths](std::string_view n) { return paths.count(PathRegistry::Trim(n)) > 0; };

    const auto levels = MapLoader::ListLevels(&faults);
    if (levels.empty()) faults.push_back({"Maps/", 0, "", "no level files (expected Maps/Map1.json, ...)"});
    int expected = 1;
    for (int level : levels) {
        // Reports the numbers skipped between two levels: for 1, 2 and 5, expected stands at 3
        // when 5 comes up, so 3 and 4 are reported.
        for (; expected < level; ++expected)
            faults.push_back({MapLoader::FileName(expected), 0, "", "missing: levels are numbered without gaps"});
        expected = level + 1;
        // The returned map is dropped, since the check needs just the faults that loading adds.
        MapLoader::Load(level, faults, limits);
    }

    // The tables and texts the game reads at start.
    std::string why;
    if (!DataManager::ValidateDefaultTable(&why)) {
        const std::string file = "Data/UpgradeData.json";
        // Strips the file name and the two characters of ": " after it, or the name would be
        // printed twice.
        if (why.rfind(file + ": ", 0) == 0) why.erase(0, file.size() + 2);  // the fault names the file itself
        faults.push_back({file, 0, "", why});
    }
    // The same string serves several checks; clearing it keeps an old message out of the next
    // fault.
    why.clear();
    if (auto config = engine::Resources::LoadJson(GameConfig::kAssetPath, &why)) {
        DataGame data;
        std::string error;
        // A file that loads but has unusable content is reported with the parser's error, an
        // unreadable one with the loader's. The parsed data is discarded.
        if (!GameConfig::FromJson(*config, data, error)) faults.push_back({"Data/GameConfig.json", 0, "", error});
    } else {
        faults.push_back({"Data/GameConfig.json", 0, "", why});
    }
    why.clear();
    // The hook may be unset, and calling an empty std::function would throw.
    if (upperAssetChecks) upperAssetChecks(faults);
    for (AssetFault& f : TuningFaults()) faults.push_back(std::move(f));
    why.clear();
    auto tips = engine::Resources::LoadText("Tut", &why);
    // A missing file and one holding just white space are separate faults.
    if (!tips)
        faults.push_back({"Tut.txt", 0, "", why});
    else if (tips->find_first_not_of(" \t\r\n") == std::string::npos)
        faults.push_back({"Tut.txt", 0, "", "no tips: the file needs at least one non-empty line"});
    return faults;
}

int ValidateAssets() {
    const AssetFaults faults = CheckAllAssets();
    for (const auto& f : faults) std::cerr << f.ToString() << "\n";
    // Listed without a fault list, because CheckAllAssets has already reported misnamed files.
    const auto levels = MapLoader::ListLevels();
    const auto paths = PathRegistry::ListFiles();
    if (faults.empty()) {
        std::cout << "assets ok: " << levels.size() << " levels, " << paths.size() << " paths\n";
        return 0;
    }
    std::cout << faults.size() << (faults.size() == 1 ? " fault" : " faults") << " in the assets ("
              << levels.size() << " levels, " << paths.size() << " paths checked)\n";
    return 1;
}

}  // namespace game
