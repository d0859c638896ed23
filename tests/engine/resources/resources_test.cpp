/*
 * Checks asset loading against a small tree of files written to a temporary folder, which the
 * fixture makes the resource root before a test and deletes afterwards. Text, JSON and raw bytes
 * load with no renderer present, while the sprite tests first create an offscreen one and keep it
 * alive as long as they draw. Colours are checked by drawing a sprite, capturing the frame and
 * reading its pixels. The root, the sprite cache and the prefab registry are reached through
 * static calls, so they outlive a single test and have to be reset between tests.
 */
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/Scene.h"
#include "engine/render/Renderer.h"
#include "engine/resources/Resources.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

void Write(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    // The temporary stream is closed at the end of this statement, so the file is complete on disk
    // before a test loads it.
    std::ofstream(p, std::ios::binary) << text;
}

const char* kCoinSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="30" viewBox="0 0 40 30">)"
    R"(<rect x="0" y="0" width="40" height="30" fill="#ff0000"/></svg>)";
// With no width or height attribute, the size has to come from the viewBox, 24 by 48.
const char* kGemSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 48"><circle cx="12" cy="24" r="10" fill="#00ff00"/></svg>)";

class ResourcesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The final 0 keeps a driver already set in the environment.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        // The process id keeps test runs going on at the same time out of each other's folders.
        dir = fs::temp_directory_path() / ("vexar_res_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        Write(dir / "Sprites/coin.svg", kCoinSvg);
        Write(dir / "Sprites/items/gem.svg", kGemSvg);
        Write(dir / "Tut.txt", "Tap to fire\n");
        Write(dir / "Maps/Map3.json", R"({"waves": [1, 2, 3]})");
        // The stray word starts in the third column of the third line, which is the position the
        // syntax error test expects.
        Write(dir / "Maps/Bad.json", "{\n  \"waves\": [1, 2,\n  oops ]\n}\n");
        Resources::SetRoot(dir);
    }
    void TearDown() override {
        // Tests in one process reuse the same folder and paths, so a sprite left in the cache
        // could be taken for the next test's file.
        Resources::ClearCache();
        fs::remove_all(dir);
    }
    fs::path dir;
};

TEST_F(ResourcesTest, TextAndJsonLoadWithoutARenderer) {
    // Guards the premise of the test: a renderer left over from elsewhere would make the loads
    // below prove nothing.
    ASSERT_EQ(Renderer::current(), nullptr);
    auto text = Resources::LoadText("Tut");
    ASSERT_TRUE(text);
    EXPECT_EQ(*text, "Tap to fire\n");
    auto json = Resources::LoadJson("Maps/Map3");
    ASSERT_TRUE(json);
    EXPECT_EQ((*json)["waves"].size(), 3u);
    // Raw bytes are asked for by full file name, whereas the text and JSON loaders add the
    // extension themselves.
    auto bytes = Resources::LoadBytes("Maps/Map3.json");
    ASSERT_TRUE(bytes);
    EXPECT_EQ(bytes->front(), '{');
}

TEST_F(ResourcesTest, MissingFilesGiveAnErrorNamingThePath) {
    std::string error;
    EXPECT_FALSE(Resources::LoadText("Nope/Missing", &error));
    EXPECT_NE(error.find("Nope/Missing.txt"), std::string::npos) << error;
    // Emptied so that the previous message cannot satisfy the next check.
    error.clear();
    EXPECT_FALSE(Resources::LoadJson("Maps/Map99", &error));
    EXPECT_NE(error.find("Maps/Map99.json"), std::string::npos) << error;
    error.clear();
    EXPECT_FALSE(Resources::LoadBytes("Sounds/boom.wav", &error));
    EXPECT_NE(error.find("Sounds/boom.wav"), std::string::npos) << error;
}

TEST_F(ResourcesTest, JsonSyntaxErrorNamesFileLineAndColumn) {
    std::string error;
    EXPECT_FALSE(Resources::LoadJson("Maps/Bad", &error));
    EXPECT_NE(error.find("Maps/Bad.json"), std::string::npos) << error;
    EXPECT_NE(error.find("line 3"), std::string::npos) << error;
    EXPECT_NE(error.find("column 3"), std::string::npos) << error;
}

TEST_F(ResourcesTest, SvgSpriteHasItsDeclaredSizeAndIsCached) {
    auto renderer = Renderer::CreateOffscreen();
    ASSERT_NE(renderer, nullptr);
    SpritePtr coin = Resources::LoadSprite("Sprites/coin");
    ASSERT_TRUE(coin);
    EXPECT_FALSE(coin->missing);
    EXPECT_EQ(coin->size, glm::vec2(40.f, 30.f));
    ASSERT_TRUE(coin->texture);
    EXPECT_EQ(coin->texture->width(), 40);
    EXPECT_EQ(coin->texture->height(), 30);
    EXPECT_EQ(Resources::LoadSprite("Sprites/coin"), coin);  // rasterised once

    // Sharper raster, same on-canvas size.
    SpritePtr big = Resources::LoadSprite("Sprites/coin", 2.f);
    // A scale of 2 doubles the texture to 80 by 60 pixels but leaves the size used for layout at
    // 40 by 30.
    EXPECT_EQ(big->size, glm::vec2(40.f, 30.f));
    EXPECT_EQ(big->texture->width(), 80);
    EXPECT_EQ(big->texture->height(), 60);

    // Size from the viewBox alone, found in a subfolder.
    SpritePtr gem = Resources::LoadSprite("Sprites/gem");
    EXPECT_FALSE(gem->missing);
    EXPECT_EQ(gem->size, glm::vec2(24.f, 48.f));
}

TEST_F(ResourcesTest, DeclaredSizeReadsTheRootTagsAttributesAsWritten) {
    auto renderer = Renderer::CreateOffscreen();
    struct Case {
        const char* tag;
        glm::vec2 size;
    };
    // Opening tags only; the loop appends the body and the closing tag. In the percentage case the
    // usable height of 5 is dropped too, and both dimensions come from the viewBox.
    const Case cases[] = {
        {R"(<svg width = '16'  height=	"8">)", {16.f, 8.f}},
        {R"(<svg stroke-width="3" data-height="99" width="10" height="20">)", {10.f, 20.f}},  // whole names only
        {R"(<svg width="50%" height="5" viewBox="0,0, 30 12">)", {30.f, 12.f}},  // a percentage falls back
        {R"(<svg
  viewBox="0 0 7 9" width="oops">)", {7.f, 9.f}},
        {R"(<svg widthx="4" width="6" height="3">)", {6.f, 3.f}},
    };
    int i = 0;
    for (const Case& c : cases) {
        // A new name for each case, size0 to size4, keeps the sprite cache from answering with an
        // earlier case.
        const std::string name = "size" + std::to_string(i++);
        Write(dir / "Sprites" / (name + ".svg"), std::string(c.tag) + R"(<rect width="1" height="1"/></svg>)");
        SpritePtr sp = Resources::LoadSprite("Sprites/" + name);
        EXPECT_FALSE(sp->missing) << c.tag;
        EXPECT_EQ(sp->size, c.size) << c.tag;
    }
}

TEST_F(ResourcesTest, PngSpriteLoadsWhenThereIsNoSvg) {
    auto renderer = Renderer::CreateOffscreen();
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 12, 7, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 1, 2, 3, 255));
    fs::create_directories(dir / "Sprites");
    ASSERT_EQ(IMG_SavePNG(s, (dir / "Sprites/icon.png").string().c_str()), 0);
    SDL_FreeSurface(s);
    SpritePtr icon = Resources::LoadSprite("Sprites/icon");
    EXPECT_FALSE(icon->missing);
    EXPECT_EQ(icon->size, glm::vec2(12.f, 7.f));
}

TEST_F(ResourcesTest, MissingOrBrokenSpriteIsAMagentaStandIn) {
    auto renderer = Renderer::CreateOffscreen();
    Write(dir / "Sprites/broken.svg", "this is not an svg");
    // One path has no file and the other has a file that cannot be parsed; both must give a
    // non-null sprite with a texture, flagged as missing.
    for (const char* path : {"Sprites/nothing", "Sprites/broken"}) {
        SpritePtr s = Resources::LoadSprite(path);
        ASSERT_TRUE(s) << path;
        EXPECT_TRUE(s->missing) << path;
        EXPECT_TRUE(s->texture) << path;
    }
    // Drawn, it is magenta.
    renderer->Clear();
    SpritePtr m = Resources::LoadSprite("Sprites/nothing");
    renderer->DrawSpriteCanvas(*m, {0.f, 0.f, 64.f, 64.f}, {1.f, 1.f, 1.f, 1.f});
    SDL_Surface* f = renderer->CaptureFrame();
    auto* p = static_cast<Uint8*>(f->pixels);
    EXPECT_EQ(p[0], 255);
    EXPECT_EQ(p[1], 0);
    EXPECT_EQ(p[2], 255);
    SDL_FreeSurface(f);
}

TEST_F(ResourcesTest, SpriteCacheFollowsTheRenderer) {
    // Declared outside the block so the sprite outlives its renderer. Holding it also keeps its
    // address in use, so the later inequality cannot fail through a reused allocation.
    SpritePtr first;
    {
        auto r = Renderer::CreateOffscreen();
        first = Resources::LoadSprite("Sprites/coin");
        EXPECT_TRUE(first->texture->valid());
    }
    auto r2 = Renderer::CreateOffscreen();
    SpritePtr second = Resources::LoadSprite("Sprites/coin");
    EXPECT_NE(first, second);
    EXPECT_TRUE(second->texture->valid());
    // Destroying the renderer invalidates the texture even though the sprite is still held.
    EXPECT_FALSE(first->texture->valid());
}

TEST_F(ResourcesTest, GreySpriteIsDesaturated) {
    auto r = Renderer::CreateOffscreen();
    r->clearColor = {0.f, 0.f, 0.f, 1.f};
    r->Clear();
    SpritePtr grey = Resources::LoadGreySprite("Sprites/coin");
    // The grey and coloured versions of one path must be separate sprites, or one would be
    // returned in place of the other.
    EXPECT_NE(grey, Resources::LoadSprite("Sprites/coin"));
    r->DrawSpriteCanvas(*grey, {0.f, 0.f, 40.f, 30.f}, {1.f, 1.f, 1.f, 1.f});
    SDL_Surface* f = r->CaptureFrame();
    // Steps to pixel (10, 10), well inside the 40 by 30 sprite: ten rows of pitch bytes, since
    // rows may be padded, then ten pixels of four bytes.
    auto* p = static_cast<Uint8*>(f->pixels) + 10 * f->pitch + 10 * 4;
    EXPECT_EQ(p[0], p[1]);
    EXPECT_EQ(p[1], p[2]);
    // Red weighs 0.299 in the luma sum, and 0.299 * 255 is about 76; the tolerance of 3 allows for
    // rounding.
    EXPECT_NEAR(p[0], 76, 3);  // luma of pure red
    SDL_FreeSurface(f);
}

TEST_F(ResourcesTest, PrefabsAreFoundByPath) {
    Resources::RegisterPrefab("Popups/Mask", Prefab{"Mask", [](Scene& s, Transform* parent) {
                                                        return s.CreateObject("Mask", parent);
                                                    }});
    const Prefab* p = Resources::GetPrefab("Popups/Mask");
    ASSERT_NE(p, nullptr);
    Scene scene;
    GameObject* go = scene.Instantiate(*p);
    EXPECT_EQ(go->name(), "Mask(Clone)");
    EXPECT_EQ(Resources::GetPrefab("Popups/Nope"), nullptr);
    // The fixture's teardown does not call this, so the test removes its own registration.
    Resources::ClearPrefabs();
}

TEST(ResourcesRoot, FindsTheSourceTreeAssets) {
    // The executable path does not exist, so the assets cannot be found beside it and the search
    // has to fall back to another place.
    fs::path root = Resources::FindDefaultRoot("/nonexistent/bin/vexar-raid");
    ASSERT_FALSE(root.empty());
    EXPECT_TRUE(fs::is_directory(root / "Sprites")) << root;
}

}  // namespace
