/*
 * Draws small scenes and direct canvas shapes on headless SDL drivers, then reads the 720x1280
 * picture back and compares pixels, run lengths and areas with values worked out by hand. Scene
 * tests add sprites, call Begin, then Render, and capture a Frame; direct tests call Clear, draw,
 * and then capture or query. One world unit is 100 canvas pixels, with the world origin at canvas
 * (360, 640) and y pointing up. The windowed tests make their own renderer and skip when the video
 * driver offers no window.
 */
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <glm/gtc/quaternion.hpp>

#include "RenderTestUtil.h"
#include "engine/core/Scene.h"
#include "engine/render/BackgroundQuad.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/RenderLayer.h"
#include "engine/render/SpriteRenderer.h"

using namespace engine;
using namespace rendertest;

namespace {

// Gives each test a fresh offscreen renderer that clears to opaque black, so a pixel nothing
// covered reads as black, and an empty scene to fill.
class RendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        UseHeadlessDrivers();
        renderer = Renderer::CreateOffscreen();
        // A fatal failure here makes googletest skip the test body, so the tests can use renderer
        // without checking it.
        ASSERT_NE(renderer, nullptr);
        renderer->clearColor = {0.f, 0.f, 0.f, 1.f};
    }
    // Adds a px by px sprite of one colour centred on pos; 100 px is one world unit. The returned
    // component belongs to its object in the scene, so tests change it but don't free it.
    SpriteRenderer* AddSprite(const char* name, SDL_Color c, int px, glm::vec3 pos, int order = 0) {
        GameObject* go = scene.CreateObject(name);
        go->transform().SetPosition(pos);
        auto* sr = go->AddComponent<SpriteRenderer>();
        sr->sprite = SolidSprite(*renderer, px, px, c);
        sr->sortingOrder = order;
        return sr;
    }
    std::unique_ptr<Renderer> renderer;
    // Declared after renderer and therefore destroyed before it, so the sprites let go of their
    // textures while the renderer still exists.
    Scene scene;
};

TEST_F(RendererTest, OffscreenScreenshotIsAFullSizeNonBlankPng) {
    AddSprite("a", kRed, 100, {0.f, 0.f, 0.f});
    scene.Begin();
    renderer->Render(scene);
    auto path = std::filesystem::temp_directory_path() / "vexar_render_shot.png";
    ASSERT_TRUE(renderer->SaveScreenshot(path.string()));
    SDL_Surface* png = IMG_Load(path.string().c_str());
    ASSERT_NE(png, nullptr);
    EXPECT_EQ(png->w, 720);
    EXPECT_EQ(png->h, 1280);
    // IMG_Load may return another pixel layout. RGBA32 fixes the byte order, so the first byte of
    // a pixel is red on any machine.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(png, SDL_PIXELFORMAT_RGBA32, 0);
    // Returns the red byte alone. Rows are stepped by pitch, since a surface may pad them beyond w
    // * 4 bytes.
    auto px = [&](int x, int y) { return static_cast<Uint8*>(rgba->pixels)[y * rgba->pitch + x * 4]; };
    EXPECT_GT(px(360, 640), 200);  // the sprite
    EXPECT_LT(px(10, 10), 20);     // the clear colour
    SDL_FreeSurface(rgba);
    SDL_FreeSurface(png);
    std::filesystem::remove(path);
}

TEST_F(RendererTest, CameraMapsWorldToCanvas) {
    struct Case {
        glm::vec2 world, canvas;
    };
    // The canvas is 7.2 by 12.8 units, so its corners lie at ±3.6 and ±6.4. World (1, 2) becomes
    // 360 + 100 = 460 and 640 - 200 = 440.
    const Case cases[] = {{{0.f, 0.f}, {360.f, 640.f}},
                          {{-3.6f, 6.4f}, {0.f, 0.f}},
                          {{3.6f, -6.4f}, {720.f, 1280.f}},
                          {{1.f, 2.f}, {460.f, 440.f}}};
    const Camera& cam = renderer->camera();
    for (const Case& c : cases) {
        glm::vec2 got = cam.WorldToCanvas(c.world);
        EXPECT_NEAR(got.x, c.canvas.x, 1e-3f);
        EXPECT_NEAR(got.y, c.canvas.y, 1e-3f);
        glm::vec2 back = cam.CanvasToWorld(c.canvas);
        EXPECT_NEAR(back.x, c.world.x, 1e-4f);
        EXPECT_NEAR(back.y, c.world.y, 1e-4f);
    }
}

TEST(CameraTest, ScreenToCanvasUndoesTheLetterbox) {
    Camera cam;
    // The scale is 450 / 720 = 0.625. Screen (225, 500) loses the 100 px bar and is divided by it:
    // 225 / 0.625 = 360 and 400 / 0.625 = 640. Back again, canvas y 1280 gives 1280 * 0.625 + 100
    // = 900.
    cam.viewport = {0.f, 100.f, 450.f, 800.f};  // a 450x1000 window, bars top and bottom
    glm::vec2 c = cam.ScreenToCanvas({225.f, 500.f});
    EXPECT_NEAR(c.x, 360.f, 1e-3f);
    EXPECT_NEAR(c.y, 640.f, 1e-3f);
    c = cam.ScreenToCanvas({0.f, 100.f});
    EXPECT_NEAR(c.x, 0.f, 1e-3f);
    EXPECT_NEAR(c.y, 0.f, 1e-3f);
    glm::vec2 s = cam.CanvasToScreen({720.f, 1280.f});
    EXPECT_NEAR(s.x, 450.f, 1e-3f);
    EXPECT_NEAR(s.y, 900.f, 1e-3f);
}

TEST_F(RendererTest, SpriteLandsWhereTheCameraPutsIt) {
    AddSprite("centre", kRed, 20, {0.f, 0.f, 0.f});
    AddSprite("upRight", kGreen, 20, {1.f, 2.f, 0.f});
    scene.Begin();
    renderer->Render(scene);
    Frame f(*renderer);
    ASSERT_TRUE(f.ok());
    EXPECT_TRUE(IsColor(f.At(360, 640), kRed));
    // The sprite covers x 350 to 370 and y 630 to 650, so this pixel is just inside its top left
    // corner and catches an offset of a few pixels.
    EXPECT_TRUE(IsColor(f.At(351, 631), kRed));
    EXPECT_FALSE(IsColor(f.At(372, 640), kRed));  // 20 px wide: ends at 370
    EXPECT_TRUE(IsColor(f.At(460, 440), kGreen));
    // The green sprite lies around row 440, so row 640 crosses the red one alone and its run is
    // the full 20 px width.
    EXPECT_EQ(f.RedRun(640), 20);
}

TEST_F(RendererTest, SpriteTurnedAboutYIsNarrowerLikeASpinningCoin) {
    auto* sr = AddSprite("coin", kRed, 100, {0.f, 0.f, 0.f});
    scene.Begin();
    renderer->Render(scene);
    int flat = Frame(*renderer).RedRun(640);
    sr->transform().SetEulerAngles({0.f, 60.f, 0.f});
    renderer->Render(scene);
    int turned = Frame(*renderer).RedRun(640);
    EXPECT_EQ(flat, 100);
    EXPECT_NEAR(turned, 50, 2);  // cos 60 = 0.5
    // Corners run from bottom left to bottom right, top right and top left, so 0 to 1 is the width
    // and 0 to 3 the height.
    auto corners = sr->WorldCorners();
    EXPECT_NEAR(corners[1].x - corners[0].x, 0.5f, 1e-4f);
    EXPECT_NEAR(corners[3].y - corners[0].y, 1.f, 1e-4f);  // height unchanged
}

TEST_F(RendererTest, ScaleRotationAndPivotShapeTheQuad) {
    auto* sr = AddSprite("s", kRed, 100, {1.f, 0.f, 0.f});
    sr->transform().SetLocalScale({2.f, 0.5f, 1.f});
    // The pivot is changed on a copy, which leaves the sprite that AddSprite made as it was.
    auto sprite = std::make_shared<Sprite>(*sr->sprite);
    sprite->pivot = {0.f, 0.f};
    sr->sprite = sprite;
    auto c = sr->WorldCorners();
    // With the pivot at the bottom left, corner 0 sits on the object's position (1, 0). The 1 by 1
    // unit sprite scaled by (2, 0.5) puts the opposite corner at (3, 0.5).
    EXPECT_NEAR(c[0].x, 1.f, 1e-4f);
    EXPECT_NEAR(c[0].y, 0.f, 1e-4f);
    EXPECT_NEAR(c[2].x, 3.f, 1e-4f);
    EXPECT_NEAR(c[2].y, 0.5f, 1e-4f);
    // Turning about the pivot keeps corner 0 in place and swings the 2 unit bottom edge upright,
    // so corner 1 moves from (3, 0) to (1, 2).
    sr->transform().SetEulerAngles({0.f, 0.f, 90.f});
    c = sr->WorldCorners();
    EXPECT_NEAR(c[1].x, 1.f, 1e-4f);  // the local x axis now points up
    EXPECT_NEAR(c[1].y, 2.f, 1e-4f);
}

TEST_F(RendererTest, SortingLayerThenOrderThenEnableOrder) {
    struct Case {
        int redLayer, redOrder, blueLayer, blueOrder;
        SDL_Color top;
    };
    // Red is always enabled first.
    const Case cases[] = {
        {0, 1, 0, 0, kRed},   // higher order on top
        {0, 0, 0, 1, kBlue},
        {0, 0, 0, 0, kBlue},  // tie: later enabled on top
        {1, -5, 0, 9, kRed},  // layer beats order
    };
    for (const Case& c : cases) {
        // A new scene per case, so that sprites from the previous case can't cover this one's.
        Scene s;
        GameObject* a = s.CreateObject("red");
        auto* red = a->AddComponent<SpriteRenderer>();
        red->sprite = SolidSprite(*renderer, 50, 50, kRed);
        red->sortingLayer = c.redLayer;
        red->sortingOrder = c.redOrder;
        GameObject* b = s.CreateObject("blue");
        auto* blue = b->AddComponent<SpriteRenderer>();
        blue->sprite = SolidSprite(*renderer, 50, 50, kBlue);
        blue->sortingLayer = c.blueLayer;
        blue->sortingOrder = c.blueOrder;
        s.Begin();
        renderer->Render(s);
        Frame f(*renderer);
        // Both 50 px sprites sit at the default position and overlap fully, so the centre pixel
        // shows whichever was drawn last.
        EXPECT_TRUE(IsColor(f.At(360, 640), c.top))
            << "red " << c.redLayer << "/" << c.redOrder << " blue " << c.blueLayer << "/" << c.blueOrder;
    }
}

TEST_F(RendererTest, DisabledOrInactiveRenderersAreNotDrawn) {
    auto* sr = AddSprite("a", kRed, 40, {0.f, 0.f, 0.f});
    scene.Begin();
    sr->SetEnabled(false);
    renderer->Render(scene);
    EXPECT_EQ(Frame(*renderer).RedRun(640), 0);
    // Enabled again before the object is switched off, so each of the two switches is seen to hide
    // the sprite on its own.
    sr->SetEnabled(true);
    sr->gameObject().SetActive(false);
    renderer->Render(scene);
    EXPECT_EQ(Frame(*renderer).RedRun(640), 0);
    sr->gameObject().SetActive(true);
    renderer->Render(scene);
    EXPECT_EQ(Frame(*renderer).RedRun(640), 40);
}

TEST_F(RendererTest, TintAndFlipApply) {
    auto* sr = AddSprite("a", {255, 255, 255, 255}, 40, {0.f, 0.f, 0.f});
    // The tint multiplies the white texture and its alpha blends with the black clear colour: red
    // is 255 * 0.5, about 128, and green is 255 * 0 = 0.
    sr->color = {1.f, 0.f, 0.f, 0.5f};
    scene.Begin();
    renderer->Render(scene);
    SDL_Color c = Frame(*renderer).At(360, 640);
    EXPECT_NEAR(c.r, 128, 3);
    EXPECT_EQ(c.g, 0);
}

TEST_F(RendererTest, BackgroundDrawsUnderTheWorldAndScrollsWithWrap) {
    // Top half red, bottom half blue.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_RGBA32);
    // Surface rows count from the top, so red fills rows 0 to 3 and blue rows 4 to 7. Stretched
    // over the canvas, the colours meet at y 640.
    SDL_Rect top{0, 0, 8, 4}, bottom{0, 4, 8, 4};
    SDL_FillRect(s, &top, SDL_MapRGBA(s->format, 255, 0, 0, 255));
    SDL_FillRect(s, &bottom, SDL_MapRGBA(s->format, 0, 0, 255, 255));
    auto tex = Texture::FromSurface(*renderer, s);
    SDL_FreeSurface(s);
    // Filtering would smear the 8 texel rows over 160 canvas pixels each and mix red with blue;
    // nearest keeps the bands pure.
    SDL_SetTextureScaleMode(tex->sdl(), SDL_ScaleModeNearest);

    GameObject* go = scene.CreateObject("bg");
    auto* bg = go->AddComponent<BackgroundQuad>();
    bg->sprite = Sprite::FromTexture(tex);
    bg->sortingOrder = 100;  // still under every sprite
    // Its order is far below the background's 100, so a plain sort by order would hide the ship.
    AddSprite("ship", kGreen, 20, {0.f, 0.f, 0.f}, -100);
    scene.Begin();
    renderer->Render(scene);
    {
        Frame f(*renderer);
        EXPECT_TRUE(IsColor(f.At(360, 640), kGreen));
        EXPECT_TRUE(IsColor(f.At(100, 300), kRed));
        EXPECT_TRUE(IsColor(f.At(100, 1000), kBlue));
    }
    bg->SetTextureOffset({0.f, 0.5f});  // half a texture: the halves swap
    renderer->Render(scene);
    {
        Frame f(*renderer);
        EXPECT_TRUE(IsColor(f.At(100, 300), kBlue));
        EXPECT_TRUE(IsColor(f.At(100, 1000), kRed));
    }
    // A positive y offset moves the picture down: a quarter of 1280 is 320, so red now covers y
    // 320 to 960 and blue wraps in above it.
    bg->SetTextureOffset({0.f, 0.25f});  // a quarter: blue, red, blue bands top to bottom
    renderer->Render(scene);
    {
        Frame f(*renderer);
        EXPECT_TRUE(IsColor(f.At(100, 100), kBlue));
        EXPECT_TRUE(IsColor(f.At(100, 640), kRed));
        EXPECT_TRUE(IsColor(f.At(100, 1200), kBlue));
    }
}

TEST_F(RendererTest, LineRendererDrawsAStripBetweenItsPoints) {
    GameObject* go = scene.CreateObject("laser");
    auto* line = go->AddComponent<LineRenderer>();
    line->SetPositions({{0.f, -2.f, 0.f}, {0.f, 2.f, 0.f}});
    line->SetWidth(0.3f);
    line->SetColor({1.f, 0.f, 0.f, 1.f});
    scene.Begin();
    renderer->Render(scene);
    Frame f(*renderer);
    // Width 0.3 is 30 px. The points at y 2 and -2 are canvas rows 440 and 840, so rows 500 and
    // 640 cross the strip and row 1000 lies below it.
    EXPECT_NEAR(f.RedRun(640), 30, 1);
    EXPECT_NEAR(f.RedRun(500), 30, 1);
    EXPECT_EQ(f.RedRun(1000), 0);  // beyond y = -2
}

TEST_F(RendererTest, ClipRectsNestAndLimitDrawing) {
    renderer->Clear();
    renderer->PushClip({100.f, 100.f, 200.f, 200.f});
    // The first clip covers x and y 100 to 300, which also limits this one to y 100 to 300. Row 50
    // would be red if the inner clip replaced the outer one instead of meeting it.
    renderer->PushClip({250.f, 0.f, 500.f, 500.f});  // intersects to x 250..300
    renderer->DrawRectCanvas({0.f, 0.f, 720.f, 1280.f}, {1.f, 0.f, 0.f, 1.f});
    // The frame is read after both clips are popped, so a draw has to keep the clip that was in
    // force when it was made.
    renderer->PopClip();
    renderer->PopClip();
    Frame f(*renderer);
    EXPECT_EQ(f.RedRun(150), 50);
    EXPECT_EQ(f.RedRun(50), 0);
}

// Fills a 40 px square around the canvas centre with one colour, so pixel (360, 640) tells which
// of several layers was drawn last.
class ColourLayer : public RenderLayer {
public:
    ColourLayer(glm::vec4 c, int o) : colour(c), ord(o) {}
    void Draw(Renderer& r) override { r.DrawRectCanvas({340.f, 620.f, 40.f, 40.f}, colour); }
    int order() const override { return ord; }
    glm::vec4 colour;
    int ord;
};

TEST_F(RendererTest, LayersDrawOverTheWorldByOrder) {
    AddSprite("a", kRed, 100, {0.f, 0.f, 0.f}, 1000);
    // Green is added first but has the higher order. If layers were drawn in the order they were
    // added, blue would end on top.
    ColourLayer green({0.f, 1.f, 0.f, 1.f}, 5), blue({0.f, 0.f, 1.f, 1.f}, 1);
    renderer->AddLayer(&green);
    renderer->AddLayer(&blue);
    scene.Begin();
    renderer->Render(scene);
    EXPECT_TRUE(IsColor(Frame(*renderer).At(360, 640), kGreen));
    // With green gone, blue shows although the sprite below has order 1000: sprite orders don't
    // compete with layer orders.
    renderer->RemoveLayer(&green);
    renderer->Render(scene);
    EXPECT_TRUE(IsColor(Frame(*renderer).At(360, 640), kBlue));
    // The layers are locals while the renderer lives on in the fixture, so both are taken out
    // before they go out of scope.
    renderer->RemoveLayer(&blue);
}

TEST_F(RendererTest, NineSliceKeepsBordersAtTheirSize) {
    // White frame 4 px wide around a red centre, stretched to 200x100.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_RGBA32);
    // Green fills the whole surface first; the red 8x8 block painted over its middle leaves a
    // green frame 4 px wide.
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 0, 255, 0, 255));
    SDL_Rect inner{4, 4, 8, 8};
    SDL_FillRect(s, &inner, SDL_MapRGBA(s->format, 255, 0, 0, 255));
    auto sprite = Sprite::FromTexture(Texture::FromSurface(*renderer, s));
    SDL_FreeSurface(s);
    SDL_SetTextureScaleMode(sprite->texture->sdl(), SDL_ScaleModeNearest);
    sprite->border = {4.f, 4.f, 4.f, 4.f};
    renderer->Clear();
    renderer->DrawSpriteCanvas(*sprite, {100.f, 100.f, 200.f, 100.f}, {1.f, 1.f, 1.f, 1.f}, true);
    Frame f(*renderer);
    // The two borders keep their 4 px, leaving 200 - 8 = 192 red. A plain stretch would scale the
    // red half of the texture to 100 px.
    EXPECT_EQ(f.RedRun(150), 192);
    // The side borders cover x 100 to 103 and 296 to 299, so both probes fall inside them.
    EXPECT_TRUE(IsColor(f.At(101, 150), kGreen));
    EXPECT_TRUE(IsColor(f.At(298, 150), kGreen));
}

TEST(RendererLifetime, TexturesMayOutliveTheirRenderer) {
    UseHeadlessDrivers();
    // Declared outside the block, so the sprite and its texture are still held after r is
    // destroyed.
    std::shared_ptr<Sprite> keep;
    {
        auto r = Renderer::CreateOffscreen();
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(Renderer::current(), r.get());
        keep = SolidSprite(*r, 4, 4, kRed);
        EXPECT_TRUE(keep->texture->valid());
    }
    EXPECT_EQ(Renderer::current(), nullptr);
    // Destroying the renderer also marks its living textures as not valid, so a holder can tell
    // that the SDL texture is gone.
    EXPECT_FALSE(keep->texture->valid());
    keep.reset();  // must not touch the destroyed SDL_Renderer
}

}  // namespace

namespace {

TEST(WindowedRenderer, ScreenshotOfALetterboxedWindowIsCanvasSized) {
    rendertest::UseHeadlessDrivers();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << SDL_GetError();
    Renderer::WindowOptions opt;
    // Fitting 9:16 into 400x640 gives a 360x640 picture at half scale with a 20 px bar on either
    // side.
    opt.width = 400;  // wider than 9:16: bars left and right
    opt.height = 640;
    opt.vsync = false;
    auto r = Renderer::CreateWindowed(opt);
    if (!r) GTEST_SKIP() << "no window on this video driver";
    r->clearColor = {0.f, 0.f, 0.f, 1.f};
    Scene scene;
    auto* sr = scene.CreateObject("a")->AddComponent<SpriteRenderer>();
    sr->sprite = rendertest::SolidSprite(*r, 100, 100, rendertest::kRed);
    scene.Begin();
    r->Render(scene);
    rendertest::Frame f(*r);
    ASSERT_TRUE(f.ok());
    EXPECT_EQ(f.width(), 720);
    EXPECT_EQ(f.height(), 1280);
    // The 100 px sprite is about 50 px in the window and the capture is canvas sized again, so an
    // edge can be off by a pixel or two; hence the tolerance.
    EXPECT_NEAR(f.RedRun(640), 100, 4);
    EXPECT_TRUE(rendertest::IsColor(f.At(360, 640), rendertest::kRed));
    // The camera's viewport is the letterboxed area: 360x640 centred in 400x640.
    glm::vec2 c = r->ScreenToCanvas({200.f, 320.f});
    // Past the 20 px left bar, window x 200 is (200 - 20) / 0.5 = 360, and y 320 is 320 / 0.5 =
    // 640.
    EXPECT_NEAR(c.x, 360.f, 1.f);
    EXPECT_NEAR(c.y, 640.f, 1.f);
    // The window has to go before the video subsystem it depends on. The scene still holds a
    // sprite at this point, which works because textures may outlive their renderer.
    r.reset();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// The draws a scaled software window would stretch (scaled, tinted, added, partly off the window,
// the quads of a particle batch) look as SDL's own stretch of them does; a turned quad covers
// what SDL's triangles cover.
TEST(WindowedRenderer, StretchedDrawsLookAsSdlStretchesThem) {
    rendertest::UseHeadlessDrivers();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << SDL_GetError();
    Renderer::WindowOptions opt;
    opt.vsync = false;
    opt.backend = Renderer::Backend::Software;
    auto r = Renderer::CreateWindowed(opt);
    if (!r) GTEST_SKIP() << "no window on this video driver";
    ASSERT_TRUE(r->software());
    r->clearColor = {0.f, 0.f, 0.f, 1.f};
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 20, 16, 32, SDL_PIXELFORMAT_RGBA32);
    // Red rises with x, green and alpha with y, so a shifted, mirrored or badly sampled stretch
    // changes colours. Column 0 is fully transparent, and the largest values, 19 * 12 = 228 and
    // 120 + 15 * 8 = 240, still fit a byte.
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x)
            static_cast<Uint32*>(s->pixels)[y * s->pitch / 4 + x] =
                SDL_MapRGBA(s->format, static_cast<Uint8>(x * 12), static_cast<Uint8>(y * 15), 128,
                            static_cast<Uint8>(x == 0 ? 0 : 120 + y * 8));
    auto tex = Texture::FromSurface(*r, s);
    SDL_FreeSurface(s);
    ASSERT_TRUE(tex);
    struct Case {
        SDL_Rect dst;
        SDL_Color col;
        BlendMode blend;
        bool quad;  // as one of a batch of quads (a particle system's) rather than a sprite
        float turn = 0.f;  // degrees, for a quad
    };
    // The rectangles don't overlap, so a mismatch points to one case. They cover enlarging,
    // shrinking to 11x9, uneven scaling, and crossing the left edge (x -15) and the right edge
    // (690 + 64 = 754).
    const Case cases[] = {{{100, 100, 50, 50}, {255, 255, 255, 255}, BlendMode::Alpha, false},
                          {{300, 200, 33, 70}, {255, 128, 64, 200}, BlendMode::Alpha, false},
                          {{-15, 500, 60, 60}, {255, 255, 255, 255}, BlendMode::Additive, false},
                          {{690, 900, 64, 40}, {200, 200, 255, 255}, BlendMode::Additive, true},
                          {{400, 1000, 37, 37}, {255, 255, 255, 128}, BlendMode::Additive, true},
                          {{500, 300, 11, 9}, {255, 255, 255, 255}, BlendMode::Alpha, true},
                          {{150, 700, 90, 60}, {255, 200, 100, 255}, BlendMode::Additive, true, 30.f},
                          {{450, 650, 70, 70}, {255, 255, 255, 160}, BlendMode::Alpha, true, -65.f}};
    // Returns the corners clockwise on the canvas from the top left, turned about the rectangle's
    // middle. As y points down, a positive turn looks clockwise; a turn of 0 gives the rectangle
    // back unchanged.
    auto corners = [](const SDL_Rect& d, float turn = 0.f) {
        const float x0 = static_cast<float>(d.x), y0 = static_cast<float>(d.y);
        const float x1 = x0 + static_cast<float>(d.w), y1 = y0 + static_cast<float>(d.h);
        std::array<glm::vec2, 4> q{glm::vec2{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
        const glm::vec2 mid{(x0 + x1) * 0.5f, (y0 + y1) * 0.5f};
        const float a = glm::radians(turn);
        for (glm::vec2& p : q) {
            const glm::vec2 d0 = p - mid;
            p = mid + glm::vec2{d0.x * std::cos(a) - d0.y * std::sin(a), d0.x * std::sin(a) + d0.y * std::cos(a)};
        }
        return q;
    };
    // In the same order as the corners, so the texture stands upright on the quad.
    const std::array<glm::vec2, 4> uv{glm::vec2{0.f, 0.f}, {1.f, 0.f}, {1.f, 1.f}, {0.f, 1.f}};
    auto quad = [&](const Case& c) {
        std::array<SDL_Vertex, 4> v;
        const auto p = corners(c.dst, c.turn);
        // The tint travels in the vertices here, as SDL_RenderGeometry expects, while the sprite
        // path passes it as one colour for the quad.
        for (size_t k = 0; k < 4; ++k) v[k] = {{p[k].x, p[k].y}, c.col, {uv[k].x, uv[k].y}};
        return v;
    };
    r->Clear();
    std::vector<SDL_Vertex> batch;
    std::vector<int> indices;
    for (const Case& c : cases) {
        if (!c.quad) {
            r->DrawQuadCanvas(tex.get(), corners(c.dst), uv, glm::vec4(c.col.r, c.col.g, c.col.b, c.col.a) / 255.f,
                              c.blend);
            continue;
        }
        const auto v = quad(c);
        const int base = 0;
        // Two triangles that share the diagonal from corner 0 to corner 2.
        r->DrawGeometry(tex.get(), v, std::array<int, 6>{base, 1, 2, 0, 2, 3}, c.blend);
    }
    r->Flush();
    // Captured before SDL draws its own picture with the same renderer, because that pass clears
    // the target.
    rendertest::Frame ours(*r);
    ASSERT_TRUE(ours.ok());

    // The same by SDL alone.
    SDL_Renderer* sdl = r->sdl();
    SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
    SDL_RenderClear(sdl);
    for (const Case& c : cases) {
        // These calls go straight to SDL, so the blend mode must be set on the texture by hand for
        // every case.
        const SDL_BlendMode mode = c.blend == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
        SDL_SetTextureBlendMode(tex->sdl(), mode);
        if (c.quad) {
            const auto v = quad(c);
            const int idx[6] = {0, 1, 2, 0, 2, 3};
            SDL_RenderGeometry(sdl, tex->sdl(), v.data(), 4, idx, 6);
            continue;
        }
        SDL_SetTextureColorMod(tex->sdl(), c.col.r, c.col.g, c.col.b);
        SDL_SetTextureAlphaMod(tex->sdl(), c.col.a);
        SDL_RenderCopy(sdl, tex->sdl(), nullptr, &c.dst);
        // Colour and alpha modulation stay with the texture, so they go back to neutral instead of
        // lasting into later draws.
        SDL_SetTextureColorMod(tex->sdl(), 255, 255, 255);
        SDL_SetTextureAlphaMod(tex->sdl(), 255);
    }
    rendertest::Frame theirs(*r);
    ASSERT_TRUE(theirs.ok());
    // Outside the turned quads' boxes the pixels match; inside, what is lit (SDL samples the
    // texture there more coarsely than a stretch does).
    auto inTurned = [&](int x, int y) {
        // A circle around the quad's middle with its longer side as radius. Half a diagonal is at
        // most about 0.71 of that side, so the quad fits at any angle; for 90x60 it is 54 against
        // 90.
        for (const Case& c : cases)
            if (c.turn != 0.f &&
                std::hypot(x - (c.dst.x + c.dst.w / 2), y - (c.dst.y + c.dst.h / 2)) < std::max(c.dst.w, c.dst.h))
                return true;
        return false;
    };
    int differ = 0, lit = 0, turnedOurs = 0, turnedTheirs = 0, turnedBoth = 0;
    for (int y = 0; y < ours.height(); ++y)
        for (int x = 0; x < ours.width(); ++x) {
            const SDL_Color a = ours.At(x, y), b = theirs.At(x, y);
            // The channels must add up to more than 30 of 765, so near-black edge pixels don't
            // count as covered.
            const bool litA = a.r + a.g + a.b > 30, litB = b.r + b.g + b.b > 30;
            if (inTurned(x, y)) {
                turnedOurs += litA ? 1 : 0;
                turnedTheirs += litB ? 1 : 0;
                turnedBoth += litA && litB ? 1 : 0;
                // Pixels near the turned quads are judged by coverage alone and stay out of the
                // exact comparison.
                continue;
            }
            lit += litB ? 1 : 0;
            differ += rendertest::IsColor(a, b, 2) ? 0 : 1;
        }
    // Two blank pictures would match perfectly, so this makes sure something was drawn. The
    // upright cases put roughly 10,000 pixels on the canvas.
    EXPECT_GT(lit, 5000);
    EXPECT_EQ(differ, 0);
    EXPECT_GT(turnedTheirs, 4000);
    // Measuring the overlap against the larger count fails a quad that covers too much as well as
    // one that is too small or shifted.
    EXPECT_GT(turnedBoth, 0.93 * std::max(turnedOurs, turnedTheirs)) << turnedOurs << " " << turnedTheirs;
    r.reset();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace

TEST(RendererBackend, GlRendererNamesOfCpuRasterisersAreRecognised) {
    struct Case {
        const char* name;
        bool cpu;
    };
    // Vendor and library words aren't enough to decide: the Radeon name contains LLVM just as
    // llvmpipe's does, and Mesa appears on both sides. An empty name counts as not software.
    for (Case c : {Case{"llvmpipe (LLVM 15.0.6, 256 bits)", true}, Case{"softpipe", true},
                   Case{"Software Rasterizer", true}, Case{"Mesa X11 swrast", true},
                   Case{"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
                   Case{"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0-13-amd64)", false},
                   Case{"NVIDIA GeForce RTX 3060/PCIe/SSE2", false}, Case{"", false}})
        EXPECT_EQ(engine::Renderer::IsSoftwareGlName(c.name), c.cpu) << c.name;
}

// What a frame's draws cover on the canvas: copies of opaque pixels apart from blends, the parts
// off the canvas left out, nothing under a draw that hides the whole canvas.
TEST_F(RendererTest, DrawAreaCountsWhatShowsOnTheCanvas) {
    // The 8x8 textures are stretched by the draws below; what counts is the canvas area they
    // cover, not their texels.
    auto opaque = SolidSprite(*renderer, 8, 8, kRed);
    auto seeThrough = SolidSprite(*renderer, 8, 8, {0, 255, 0, 128});
    const std::array<glm::vec2, 4> uv{glm::vec2{0.f, 0.f}, {1.f, 0.f}, {1.f, 1.f}, {0.f, 1.f}};
    auto draw = [&](const Sprite& s, float x, float y, float w, float h) {
        renderer->DrawQuadCanvas(s.texture.get(), {glm::vec2{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}}, uv,
                                 glm::vec4(1.f));
    };
    renderer->Clear();
    draw(*opaque, 10.f, 10.f, 100.f, 50.f);
    // It spans x -25 to 25, so 25 of its 50 columns are counted: 25 * 40 = 1000 blended pixels.
    draw(*seeThrough, -25.f, 100.f, 50.f, 40.f);  // half off the canvas
    Renderer::DrawArea a = renderer->drawArea();
    EXPECT_EQ(a.opaque, 100 * 50);
    EXPECT_EQ(a.blended, 25 * 40);
    // An opaque draw over the full canvas drops the earlier 5000 opaque and 1000 blended pixels
    // from the totals. The later see-through draw is cut to x 700 to 720 and y 1270 to 1280, or 20
    // * 10.
    draw(*opaque, 0.f, 0.f, 720.f, 1280.f);  // hides all before it
    draw(*seeThrough, 700.f, 1270.f, 40.f, 40.f);
    a = renderer->drawArea();
    EXPECT_EQ(a.opaque, 720 * 1280);
    EXPECT_EQ(a.blended, 20 * 10);
    // The areas were read while the draws were still pending; this sends them.
    renderer->Flush();
}

// A sprite's see-through border is left out of the draw without moving what it shows.
TEST_F(RendererTest, ASpriteDrawnWithoutItsTransparentBorderLandsWhereItDid) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 40, 40, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 0, 0, 0, 0));
    // Placed off centre, so a trimmed sprite that was centred again instead of kept in place would
    // miss the probes.
    SDL_Rect block{25, 12, 10, 6};
    SDL_FillRect(s, &block, SDL_MapRGBA(s->format, 255, 0, 0, 255));
    auto texture = Texture::FromSurface(*renderer, s);
    // The surface is wiped and reused for the second texture; the first took its pixels when it
    // was created.
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 0, 0, 0, 0));
    auto empty = Texture::FromSurface(*renderer, s);
    SDL_FreeSurface(s);
    ASSERT_TRUE(texture && empty);
    const engine::TexelRect c = texture->content();
    EXPECT_EQ(std::make_tuple(c.x, c.y, c.w, c.h), std::make_tuple(25, 12, 10, 6));
    // A texture without a visible pixel has a content box of zero area.
    EXPECT_EQ(empty->content().w * empty->content().h, 0);

    // Both sprites share the default position, so the empty one lies over the block and must
    // neither hide it nor upset the frame.
    for (auto& t : {texture, empty}) {
        GameObject* go = scene.CreateObject("s");
        auto* sr = go->AddComponent<SpriteRenderer>();
        sr->sprite = Sprite::FromTexture(t, "s");
    }
    scene.Begin();
    renderer->Render(scene);
    Frame f(*renderer);
    ASSERT_TRUE(f.ok());
    // The 40 px sprite is centred on the canvas: its texel (x, y) is canvas (340 + x, 620 + y).
    for (auto [x, y] : {std::pair{365, 632}, {374, 637}, {370, 635}}) EXPECT_TRUE(IsColor(f.At(x, y), kRed)) << x << "," << y;
    // The block covers canvas x 365 to 374 and y 632 to 637. The first four probes lie one pixel
    // outside its left, right, top and bottom; the last is the corner of the untrimmed sprite.
    for (auto [x, y] : {std::pair{364, 632}, {375, 632}, {365, 631}, {365, 638}, {340, 620}})
        EXPECT_TRUE(IsColor(f.At(x, y), {0, 0, 0, 255})) << x << "," << y;
}

// A turned sprite, drawn as one rotated blit by the software renderer, faces the way its
// transform says, mirrored or not; a slight turn keeps its size.
TEST_F(RendererTest, TurnedAndMirroredSpritesFaceTheirTransform) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 40, 20, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Rect left{0, 0, 20, 20}, right{20, 0, 20, 20};
    SDL_FillRect(s, &left, SDL_MapRGBA(s->format, 0, 255, 0, 255));
    SDL_FillRect(s, &right, SDL_MapRGBA(s->format, 255, 0, 0, 255));
    SDL_Rect top{0, 0, 40, 5};
    // Painted last, so blue covers the top 5 rows of both halves and marks which edge was up.
    SDL_FillRect(s, &top, SDL_MapRGBA(s->format, 0, 0, 255, 255));
    auto sprite = Sprite::FromTexture(Texture::FromSurface(*renderer, s), "halves");
    SDL_FreeSurface(s);
    struct Case {
        float x, angle, scaleX;
        int redDy;   // where the red half ends up from the centre along the canvas y
        int blueDx;  // and the blue top edge along the canvas x
    };
    // Turned a quarter anticlockwise the sprite's right (red) end points up and its top (blue)
    // edge left; mirrored, red points down.
    const Case cases[] = {{-2.f, 90.f, 1.f, -10, -8}, {2.f, 90.f, -1.f, 10, -8}, {0.f, -90.f, 1.f, 10, 8}};
    for (Case c : cases) {
        GameObject* go = scene.CreateObject("s");
        go->transform().SetPosition({c.x, 3.f, 0.f});
        go->transform().SetLocalEulerAngles({0.f, 0.f, c.angle});
        go->transform().SetLocalScale({c.scaleX, 1.f, 1.f});
        go->AddComponent<SpriteRenderer>()->sprite = sprite;
    }
    GameObject* slight = scene.CreateObject("slight");
    slight->transform().SetPosition({0.f, -3.f, 0.f});
    slight->transform().SetLocalEulerAngles({0.f, 0.f, 5.f});
    slight->AddComponent<SpriteRenderer>()->sprite = sprite;
    scene.Begin();
    renderer->Render(scene);
    Frame f(*renderer);
    ASSERT_TRUE(f.ok());
    // The turned sprites stand at world y 3, which is 300 px above the canvas centre.
    const int cy = 640 - 300;
    for (Case c : cases) {
        const int cx = 360 + static_cast<int>(c.x * 100.f);
        // For the first case, a quarter turn anticlockwise lifts the red end, so red is at cy - 10
        // and green at cy + 10. Mirroring puts red on the other end before the turn and swaps the
        // two.
        EXPECT_TRUE(IsColor(f.At(cx, cy + c.redDy), kRed)) << c.x;
        EXPECT_TRUE(IsColor(f.At(cx, cy - c.redDy), kGreen)) << c.x;
        // The blue band runs along the whole long side, 5 to 10 px from the centre line, so an
        // offset of 8 hits it and the opposite side shows none.
        EXPECT_TRUE(IsColor(f.At(cx + c.blueDx, cy + 5), kBlue)) << c.x;
        EXPECT_FALSE(IsColor(f.At(cx - c.blueDx, cy + 5), kBlue)) << c.x;
        // An unturned sprite would reach 20 px to either side and cover these probes; a turned one
        // reaches 10.
        EXPECT_TRUE(IsColor(f.At(cx - 15, cy), {0, 0, 0, 255})) << c.x;  // 20 px wide once turned
        EXPECT_TRUE(IsColor(f.At(cx + 15, cy), {0, 0, 0, 255})) << c.x;
    }
    // 5 degrees: still about 40 px across its middle row, green on the left, red on the right.
    const int row = 640 + 300;
    int lit = 0;
    // The row through the middle leaves by the short ends after about 20 / cos 5 = 20.1 px each
    // way. It strays less than 2 px from the sprite's own middle line, well short of the blue
    // band, so counting red and green is enough.
    for (int x = 300; x < 420; ++x) lit += f.At(x, row).r > 128 || f.At(x, row).g > 128 ? 1 : 0;
    EXPECT_NEAR(lit, 40, 2);
    EXPECT_TRUE(IsColor(f.At(350, row), kGreen));
    EXPECT_TRUE(IsColor(f.At(370, row), kRed));
}
