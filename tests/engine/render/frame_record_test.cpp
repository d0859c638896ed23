#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "RenderTestUtil.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"

using namespace engine;
using namespace rendertest;

namespace {

std::vector<Uint32> Pixels(Renderer& r) {
    SDL_Surface* f = r.CaptureFrame();
    std::vector<Uint32> out(static_cast<size_t>(f->w) * static_cast<size_t>(f->h));
    for (int y = 0; y < f->h; ++y)
        std::memcpy(out.data() + static_cast<size_t>(y) * static_cast<size_t>(f->w),
                    static_cast<const Uint8*>(f->pixels) + y * f->pitch, static_cast<size_t>(f->w) * 4);
    SDL_FreeSurface(f);
    return out;
}

class FrameRecordTest : public ::testing::Test {
protected:
    void SetUp() override {
        UseHeadlessDrivers();
        renderer = Renderer::CreateOffscreen();
        ASSERT_NE(renderer, nullptr);
    }
    std::unique_ptr<Renderer> renderer;
};

TEST_F(FrameRecordTest, OnlyAChangedFrameIsDrawnAgain) {
    Scene scene;
    GameObject* go = scene.CreateObject("a");
    auto* sr = go->AddComponent<SpriteRenderer>();
    sr->sprite = SolidSprite(*renderer, 50, 50, kRed);
    scene.Begin();
    EXPECT_TRUE(renderer->RenderChanged(&scene));
    const std::vector<Uint32> first = Pixels(*renderer);
    EXPECT_FALSE(renderer->RenderChanged(&scene));
    EXPECT_EQ(Pixels(*renderer), first);  // the target still holds the frame
    sr->color = {1.f, 1.f, 1.f, 0.5f};
    EXPECT_TRUE(renderer->RenderChanged(&scene));
    EXPECT_NE(Pixels(*renderer), first);
    go->transform().SetPosition({0.01f, 0.f, 0.f});
    EXPECT_TRUE(renderer->RenderChanged(&scene));
    EXPECT_FALSE(renderer->RenderChanged(&scene));
    renderer->Invalidate();
    EXPECT_TRUE(renderer->RenderChanged(&scene));
    // The same picture from a new texture counts as a change (a texture can be freed and another
    // made at its address).
    sr->sprite = SolidSprite(*renderer, 50, 50, kRed);
    EXPECT_TRUE(renderer->RenderChanged(&scene));
}

// A still picture over a moving backdrop (a full-screen panel over the scrolling stars) is at rest.
TEST_F(FrameRecordTest, ChangesUnderAnOpaqueFullCanvasLayerAreNoChange) {
    Scene scene;
    GameObject* under = scene.CreateObject("under");
    under->AddComponent<SpriteRenderer>()->sprite = SolidSprite(*renderer, 50, 50, kRed);
    GameObject* cover = scene.CreateObject("cover");
    auto* coverSr = cover->AddComponent<SpriteRenderer>();
    coverSr->sprite = SolidSprite(*renderer, 720, 1280, kBlue);
    coverSr->sortingOrder = 1;
    GameObject* top = scene.CreateObject("top");
    auto* topSr = top->AddComponent<SpriteRenderer>();
    topSr->sprite = SolidSprite(*renderer, 20, 20, kGreen);
    topSr->sortingOrder = 2;
    scene.Begin();
    EXPECT_TRUE(renderer->RenderChanged(&scene));
    under->transform().SetPosition({0.5f, 0.f, 0.f});
    EXPECT_FALSE(renderer->RenderChanged(&scene));
    top->transform().SetPosition({0.5f, 0.f, 0.f});
    EXPECT_TRUE(renderer->RenderChanged(&scene));
    // Once the cover lets the backdrop through, the backdrop's moves show again.
    coverSr->color = {1.f, 1.f, 1.f, 0.5f};
    EXPECT_TRUE(renderer->RenderChanged(&scene));
    under->transform().SetPosition({1.f, 0.f, 0.f});
    EXPECT_TRUE(renderer->RenderChanged(&scene));
}

TEST_F(FrameRecordTest, ATextureFreedBeforeTheFrameIsDrawnStillShows) {
    renderer->clearColor = {0.f, 0.f, 0.f, 1.f};
    renderer->Clear();
    {
        auto sprite = SolidSprite(*renderer, 40, 40, kGreen);
        renderer->DrawSpriteCanvas(*sprite, {10.f, 10.f, 40.f, 40.f}, {1.f, 1.f, 1.f, 1.f});
    }  // the texture goes here, before anything was drawn
    Frame f(*renderer);
    EXPECT_TRUE(IsColor(f.At(30, 30), kGreen));
    EXPECT_TRUE(IsColor(f.At(5, 5), {0, 0, 0, 255}));
}

TEST_F(FrameRecordTest, AnOpaqueFullCanvasLayerHidesWhatIsUnderIt) {
    auto under = SolidSprite(*renderer, 100, 100, kRed);
    auto cover = SolidSprite(*renderer, 720, 1280, kBlue);
    auto top = SolidSprite(*renderer, 20, 20, kGreen);
    renderer->Clear();
    renderer->DrawSpriteCanvas(*under, {0.f, 0.f, 100.f, 100.f}, {1.f, 1.f, 1.f, 1.f});
    renderer->DrawSpriteCanvas(*cover, {0.f, 0.f, 720.f, 1280.f}, {1.f, 1.f, 1.f, 1.f});
    renderer->DrawSpriteCanvas(*top, {0.f, 0.f, 20.f, 20.f}, {1.f, 1.f, 1.f, 1.f});
    Frame f(*renderer);
    EXPECT_EQ(renderer->batchCount(), 2);  // the red square was never sent
    EXPECT_TRUE(IsColor(f.At(50, 50), kBlue));
    EXPECT_TRUE(IsColor(f.At(10, 10), kGreen));
    // A see-through cover hides nothing.
    renderer->Clear();
    renderer->DrawSpriteCanvas(*under, {0.f, 0.f, 100.f, 100.f}, {1.f, 1.f, 1.f, 1.f});
    renderer->DrawSpriteCanvas(*cover, {0.f, 0.f, 720.f, 1280.f}, {1.f, 1.f, 1.f, 0.5f});
    Frame g(*renderer);
    EXPECT_EQ(renderer->batchCount(), 2);
    EXPECT_GT(g.At(50, 50).r, 60);
}

// A large, mostly see-through texture (a star layer) draws only its visible tiles; the picture
// must not change, neither on the blit path nor on the triangle path, scrolled and wrapped.
TEST_F(FrameRecordTest, ASparseLayerLooksTheSameAsTheWholeTexture) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 360, 640, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, 0);
    const SDL_Rect dots[] = {{0, 0, 3, 3}, {100, 37, 5, 4}, {357, 300, 3, 3}, {200, 637, 2, 3}, {31, 16, 1, 1}};
    for (const SDL_Rect& d : dots) SDL_FillRect(s, &d, SDL_MapRGBA(s->format, 255, 240, 200, 200));
    auto sparse = Texture::FromSurface(*renderer, s);
    SDL_FreeSurface(s);
    ASSERT_FALSE(sparse->visibleRects().empty());
    // Blits are exact. Triangles over smaller pieces interpolate texture coordinates with other
    // rounding, so a pixel on a texel edge may take its neighbour: a few edge pixels at most.
    struct Case {
        const char* what;
        std::array<glm::vec2, 4> quad;
        glm::vec2 uvMin, uvMax;
        size_t edgePixels;
    };
    const Case cases[] = {
        {"1:1, scrolled", {glm::vec2{0, 0}, {720, 0}, {720, 1280}, {0, 1280}}, {0.f, -1.73f}, {2.f, 0.27f}, 0},
        {"scaled", {glm::vec2{3, 5}, {700, 5}, {700, 1200}, {3, 1200}}, {0.1f, -0.6f}, {1.4f, 0.9f}, 400},
        {"turned", {glm::vec2{40, 0}, {720, 60}, {680, 1280}, {0, 1220}}, {0.f, 0.f}, {1.f, 1.f}, 400}};
    for (const Case& c : cases) {
        auto draw = [&] {
            renderer->Clear();
            renderer->DrawQuadTiledCanvas(sparse.get(), c.quad, c.uvMin, c.uvMax, {1.f, 1.f, 1.f, 0.9f});
            return Pixels(*renderer);
        };
        const std::vector<Uint32> culled = draw();
        const std::vector<engine::TexelRect> rects = sparse->visibleRects();
        sparse->SetVisibleRects({});
        const std::vector<Uint32> whole = draw();
        sparse->SetVisibleRects(rects);
        size_t differ = 0, first = 0;
        for (size_t i = 0; i < culled.size(); ++i)
            if (culled[i] != whole[i] && differ++ == 0) first = i;
        EXPECT_LE(differ, c.edgePixels) << c.what << ": first at x " << first % 720 << " y " << first / 720 << std::hex
                              << " culled " << culled[first] << " whole " << whole[first];
    }
}

}  // namespace
