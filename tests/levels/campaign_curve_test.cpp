// The shipped campaign as a whole: what the generator writes, the order of its waves and how the
// pressure rises from level to level.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "engine/resources/Resources.h"
#include "levels/MapLoader.h"

namespace fs = std::filesystem;
using game::MapData;
using game::MapLoader;

namespace {

constexpr int kLevels = 35;
constexpr int kFirstGenerated = 11;

std::string Slurp(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

std::vector<MapData> ShippedLevels() {
    engine::Resources::SetRoot(VEXAR_SOURCE_DIR "/assets");
    std::vector<MapData> maps;
    for (int level = 1; level <= kLevels; ++level) {
        game::AssetFaults faults;
        auto m = MapLoader::Load(level, faults);
        EXPECT_TRUE(m) << "level " << level << (faults.empty() ? "" : ": " + faults.front().ToString());
        maps.push_back(m ? *m : MapData{});
    }
    return maps;
}

// "rocks", "path", "barrier" or "grid" for each wave a level spawns.
std::string WaveKinds(const MapData& m) {
    std::string seq;
    const size_t n = m.lsInfo.size() - (m.haveBoss && !m.lsInfo.empty() ? 1 : 0);
    for (size_t i = 0; i < n; ++i) {
        const game::InfoMap& w = m.lsInfo[i];
        bool barrier = false;
        for (const auto& e : w.Entities()) barrier |= static_cast<int>(e.Type) == 11;
        seq += w.isMeteorWave() ? "rocks " : w.isPathWave() ? "path " : barrier ? "barrier " : "grid ";
    }
    return seq;
}

float TopRockSpeed(const MapData& m) {
    float top = 0.f;
    for (const auto& w : m.lsInfo)
        if (w.isMeteorWave()) top = std::max(top, w.Speed);
    return top;
}

}  // namespace

// The generator reads the hand-made levels and the enemy table and must write the shipped levels
// again, byte for byte (each level draws from its own random stream).
TEST(Campaign, TheGeneratorWritesTheShippedLevelsAgain) {
    if (std::system("python3 -c pass >/dev/null 2>&1") != 0) GTEST_SKIP() << "python3 is not installed";
    const fs::path dir = fs::temp_directory_path() / ("vexar-levelgen-" + std::to_string(::getpid()));
    const fs::path shipped = VEXAR_SOURCE_DIR "/assets";
    fs::remove_all(dir);
    fs::create_directories(dir / "Data");
    fs::copy(shipped / "Maps", dir / "Maps");
    fs::copy_file(shipped / "Data" / "Enemies.json", dir / "Data" / "Enemies.json");
    const std::string cmd = "python3 " VEXAR_SOURCE_DIR "/tools/levelgen.py " + dir.string();
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    for (int level = 1; level <= kLevels; ++level) {
        const std::string name = "Map" + std::to_string(level) + ".json";
        EXPECT_TRUE(Slurp(dir / "Maps" / name) == Slurp(shipped / "Maps" / name))
            << name << " differs from what tools/levelgen.py writes; run it and commit the result";
    }
    fs::remove_all(dir);
}

TEST(Campaign, NoTwoGeneratedLevelsShareTheirOrderOfWaves) {
    const std::vector<MapData> maps = ShippedLevels();
    std::map<std::string, int> seen;
    for (int level = kFirstGenerated; level <= kLevels; ++level) {
        const std::string seq = WaveKinds(maps[static_cast<size_t>(level - 1)]);
        auto [it, fresh] = seen.emplace(seq, level);
        EXPECT_TRUE(fresh) << "levels " << it->second << " and " << level << " both play " << seq;
    }
}

// Pressure never eases from one level to the next: as many shooters or more, dives as often or
// more, and no level's rocks faster than the fastest of any later level (the hand-made ones too).
TEST(Campaign, PressureNeverEasesFromLevelToLevel) {
    const std::vector<MapData> maps = ShippedLevels();
    for (size_t i = 1; i < maps.size(); ++i) {
        const game::Pressure &a = maps[i - 1].pressure, &b = maps[i].pressure;
        const int level = static_cast<int>(i) + 1;
        EXPECT_GE(b.shooters, a.shooters) << "level " << level;
        EXPECT_LE(b.fireHi * static_cast<float>(a.shooters), a.fireHi * static_cast<float>(b.shooters))
            << "level " << level << " fires less often per shooter";
        EXPECT_LE(b.diveHi, a.diveHi) << "level " << level;
        EXPECT_TRUE(b.dives.value_or(true) || !a.dives.value_or(true)) << "level " << level << " stops diving";
    }
    float later = 0.f;  // the fastest rocks of the levels after this one
    for (size_t i = maps.size(); i-- > 0;) {
        const float top = TopRockSpeed(maps[i]);
        if (later > 0.f) {
            EXPECT_LE(top, later) << "level " << i + 1 << "'s rocks outrun every later level's";
        }
        later = std::max(later, top);
    }
}
