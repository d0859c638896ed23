#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/resources/Resources.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// A blue circle on red makes a shifted or damaged raster show up in a pixel comparison. The top
// left corner lies outside the circle and stays red.
const char* kSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="30" viewBox="0 0 40 30">)"
    R"(<rect x="0" y="0" width="40" height="30" fill="#ff0000"/><circle cx="20" cy="15" r="8" fill="#0000ff"/></svg>)";

// The sprite's pixels as drawn by the renderer at 1:1.
std::vector<Uint32> Pixels(Renderer& r, const Sprite& s) {
    // Without clearing, an earlier drawing could show through and make two pictures differ or
    // agree wrongly.
    r.Clear();
    r.DrawSpriteCanvas(s, {0.f, 0.f, s.size.x, s.size.y}, {1.f, 1.f, 1.f, 1.f});
    SDL_Surface* f = r.CaptureFrame();
    std::vector<Uint32> out;
    // Copies row by row from the top left, so 40x30 gives 1200 values and index 0 is the corner.
    // Pitch steps the rows because they may be padded.
    for (int y = 0; y < static_cast<int>(s.size.y); ++y)
        for (int x = 0; x < static_cast<int>(s.size.x); ++x)
            out.push_back(*reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(f->pixels) + y * f->pitch + x * 4));
    SDL_FreeSurface(f);
    return out;
}

class SpriteCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        dir = fs::temp_directory_path() / ("vexar_cache_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "assets/Sprites");
        std::ofstream(dir / "assets/Sprites/flag.svg") << kSvg;
        Resources::SetRoot(dir / "assets");
        Resources::SetSpriteCacheDir(dir / "cache");
        renderer = Renderer::CreateOffscreen();
        ASSERT_TRUE(renderer);
    }
    void TearDown() override {
        Resources::ClearCache();
        Resources::SetSpriteCacheDir({});
        Resources::SetShippedSpriteCacheDir({});
        renderer.reset();
        fs::remove_all(dir);
    }
    std::vector<fs::path> Entries() const {
        std::vector<fs::path> out;
        if (fs::is_directory(dir / "cache"))
            for (auto& e : fs::directory_iterator(dir / "cache")) out.push_back(e.path());
        return out;
    }
    // Loads the sprite as a new start would (an empty in-memory cache).
    std::vector<Uint32> LoadFresh() {
        Resources::ClearCache();
        SpritePtr s = Resources::LoadSprite("Sprites/flag");
        EXPECT_FALSE(s->missing);
        return Pixels(*renderer, *s);
    }
    fs::path dir;
    std::unique_ptr<Renderer> renderer;
};

TEST_F(SpriteCacheTest, ASecondStartReadsTheSameRasterFromTheCache) {
    const std::vector<Uint32> first = LoadFresh();
    ASSERT_EQ(Entries().size(), 1u);
    // The entry's write time is the evidence: equal pixels alone would also come from rasterising
    // again.
    const auto written = fs::last_write_time(Entries()[0]);
    EXPECT_EQ(LoadFresh(), first);
    ASSERT_EQ(Entries().size(), 1u);
    EXPECT_EQ(fs::last_write_time(Entries()[0]), written);  // read, not written again
}

TEST_F(SpriteCacheTest, AnEditedSvgGetsANewEntry) {
    LoadFresh();
    std::ofstream(dir / "assets/Sprites/flag.svg")
        << R"(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="30"><rect width="40" height="30" fill="#00ff00"/></svg>)";
    const std::vector<Uint32> green = LoadFresh();
    // The edit keeps the name and the 40x30 size, so the entry must depend on the file's contents.
    // The old entry stays beside the new one, hence 2.
    EXPECT_EQ(Entries().size(), 2u);
    // Read as a little-endian integer, the bytes 00 FF 00 become 0x0000FF00. The mask drops alpha,
    // which sits in the top byte.
    EXPECT_EQ(green[0] & 0x00FFFFFFu, 0x0000FF00u);  // the new picture, not the old one
}

// Damaged entries of every kind are noticed and rebuilt with the right picture.
TEST_F(SpriteCacheTest, ADamagedEntryIsRebuilt) {
    const std::vector<Uint32> good = LoadFresh();
    ASSERT_EQ(Entries().size(), 1u);
    const fs::path entry = Entries()[0];
    std::string bytes;
    {
        std::ifstream in(entry, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    struct Damage {
        const char* what;
        std::string bytes;
    };
    std::string flipped = bytes;
    // XOR with a non-zero value is sure to change the byte. The length stays the same, so a size
    // check alone would miss this damage.
    flipped[bytes.size() / 2] = static_cast<char>(flipped[bytes.size() / 2] ^ 0x5A);
    std::string badHeader = bytes;
    badHeader[0] = 'X';
    std::string bigger = bytes;
    bigger[8] = 100;  // a width other than the sprite's
    // The cases cover wrong length in both directions, wrong contents at the right length, and a
    // header that does not fit the sprite.
    const Damage cases[] = {{"empty", ""},
                            {"truncated", bytes.substr(0, bytes.size() / 3)},
                            {"a flipped pixel", flipped},
                            {"a foreign header", badHeader},
                            {"another size", bigger},
                            {"trailing bytes", bytes + "junk"}};
    for (const Damage& d : cases) {
        // Replaces the whole file, so damage from one case does not carry into the next. The
        // temporary stream closes at the end of the statement, before the load reads the file.
        std::ofstream(entry, std::ios::binary | std::ios::trunc) << d.bytes;
        EXPECT_EQ(LoadFresh(), good) << d.what;
        std::ifstream in(entry, std::ios::binary);
        std::string now(std::istreambuf_iterator<char>(in), {});
        // A loader that rebuilt the picture in memory but left the bad file would pass the pixel
        // check and fail here.
        EXPECT_EQ(now, bytes) << d.what << ": the entry is written again";
    }
}

TEST_F(SpriteCacheTest, AnUnwritableCacheOnlyCostsTime) {
    // A plain file now holds the folder's name, so the folder cannot be created and no entry can
    // be stored. The sprite must still load from its SVG.
    std::ofstream(dir / "cache") << "a file where the folder should be";
    const std::vector<Uint32> px = LoadFresh();
    EXPECT_EQ(px[0] & 0x00FFFFFFu, 0x000000FFu);  // RGBA bytes: red
}

}  // namespace

namespace {

// Spare frame time rasterises a sprite handed out but not drawn (a large one on a thread of its
// own); its first draw then reads the entry, and a sprite already drawn (or dropped) costs
// nothing more.
TEST_F(SpriteCacheTest, RasterisingAheadFillsTheCacheBeforeTheFirstDraw) {
    const std::vector<Uint32> drawn = LoadFresh();
    fs::remove_all(dir / "cache");
    Resources::ClearCache();
    std::ofstream(dir / "assets/Sprites/wide.svg")
        << R"(<svg xmlns="http://www.w3.org/2000/svg" width="900" height="600"><rect width="900" height="600" fill="#00ff00"/></svg>)";
    SpritePtr s = Resources::LoadSprite("Sprites/flag");
    SpritePtr wide = Resources::LoadSprite("Sprites/wide");
    ASSERT_TRUE(Entries().empty());
    EXPECT_EQ(Resources::RasteriseAhead(50.0), 2);
    Resources::WaitForLargeRasters();
    std::vector<fs::path> entries = Entries();
    ASSERT_EQ(entries.size(), 2u);
    std::sort(entries.begin(), entries.end(), [](const fs::path& a, const fs::path& b) { return fs::file_size(a) > fs::file_size(b); });
    EXPECT_NE(entries[0].filename().string().find("-900x600.px"), std::string::npos) << entries[0];
    fs::remove(entries[0]);  // what follows is about the small one
    const auto written = fs::last_write_time(Entries()[0]);
    EXPECT_EQ(Pixels(*renderer, *s), drawn);
    EXPECT_EQ(fs::last_write_time(Entries()[0]), written);  // read, not rasterised again
    EXPECT_EQ(Resources::rasteriseAheadCount(), 0u);
    EXPECT_EQ(Resources::RasteriseAhead(50.0), 0);
}

}  // namespace

namespace {

// A cache built for the package serves a player with an empty cache of their own; a damaged
// shipped entry is rasterised again (into the player's cache) and left as it was.
TEST_F(SpriteCacheTest, TheShippedCacheServesAnEmptyOwnCache) {
    const std::vector<Uint32> drawn = LoadFresh();
    fs::remove_all(dir / "cache");
    std::ofstream(dir / "assets/Sprites/broken.svg") << "not a picture";
    std::vector<std::string> faults;
    EXPECT_EQ(Resources::BuildSpriteCache(dir / "shipped", 1.f, &faults), 1);
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_NE(faults[0].find("broken.svg"), std::string::npos) << faults[0];
    Resources::SetShippedSpriteCacheDir(dir / "shipped");
    EXPECT_EQ(LoadFresh(), drawn);
    EXPECT_TRUE(Entries().empty()) << "read from the shipped cache, nothing rasterised";

    const fs::path shipped = fs::directory_iterator(dir / "shipped")->path();
    std::ofstream(shipped, std::ios::binary | std::ios::trunc) << "junk";
    EXPECT_EQ(LoadFresh(), drawn);
    EXPECT_EQ(Entries().size(), 1u);
    EXPECT_EQ(fs::file_size(shipped), 4u);
}

}  // namespace
