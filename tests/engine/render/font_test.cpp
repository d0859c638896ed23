#include <gtest/gtest.h>

#include "RenderTestUtil.h"
#include "engine/render/Font.h"

using namespace engine;

namespace {

class FontTest : public ::testing::Test {
protected:
    void SetUp() override {
        rendertest::UseHeadlessDrivers();
        renderer = Renderer::CreateOffscreen();
        ASSERT_NE(renderer, nullptr);
        font = Font::Body(32);
        ASSERT_NE(font, nullptr);
        font->ClearCache();
    }
    std::unique_ptr<Renderer> renderer;
    Font* font = nullptr;
};

TEST_F(FontTest, SameTextIsACacheHit) {
    auto a = font->Render(*renderer, "SCORE 100");
    ASSERT_NE(a.texture, nullptr);
    long long misses = font->cacheMisses();
    auto b = font->Render(*renderer, "SCORE 100");
    EXPECT_EQ(a.texture, b.texture);
    EXPECT_EQ(font->cacheMisses(), misses);
    EXPECT_GE(font->cacheHits(), 1);
    EXPECT_EQ(font->cachedCount(), 1u);
}

TEST_F(FontTest, LeastRecentlyUsedIsEvicted) {
    font->SetCapacity(2);
    font->Render(*renderer, "one");
    font->Render(*renderer, "two");
    font->Render(*renderer, "one");    // "two" is now the oldest
    font->Render(*renderer, "three");  // evicts "two"
    EXPECT_EQ(font->cachedCount(), 2u);
    long long misses = font->cacheMisses();
    font->Render(*renderer, "one");
    EXPECT_EQ(font->cacheMisses(), misses);
    font->Render(*renderer, "two");
    EXPECT_EQ(font->cacheMisses(), misses + 1);
    font->SetCapacity(Font::kDefaultCacheCapacity);
}

TEST_F(FontTest, MeasureMatchesTheRenderedSize) {
    glm::ivec2 m = font->Measure("Hello");
    auto r = font->Render(*renderer, "Hello");
    EXPECT_GT(m.x, 0);
    EXPECT_EQ(m.x, r.width);
    EXPECT_EQ(m.y, r.height);
    EXPECT_GT(font->Measure("Hello world").x, m.x);
    glm::ivec2 wrapped = font->MeasureWrapped("one two three four five six", 120);
    EXPECT_LE(wrapped.x, 120);
    EXPECT_GE(wrapped.y, 3 * font->lineHeight());
    EXPECT_EQ(font->MeasureWrapped("a\nb", 0).y, 2 * font->lineHeight());
}

TEST_F(FontTest, MissingFontFallsBackToABuiltInFace) {
    Font* f = Font::Get("/nonexistent/Nope.ttf", 20);
    ASSERT_NE(f, nullptr);
    EXPECT_NE(f->path(), "/nonexistent/Nope.ttf");
    EXPECT_GT(f->Measure("x").x, 0);
    EXPECT_EQ(Font::Get("/nonexistent/Nope.ttf", 20), f);  // cached, so the error is logged once
}

TEST_F(FontTest, DrawTextTintsAndAligns) {
    renderer->clearColor = {0.f, 0.f, 0.f, 1.f};
    renderer->Clear();
    glm::vec2 size = renderer->DrawText(*Font::Display(64), "MMMM", {360.f, 640.f}, {1.f, 0.f, 0.f, 1.f}, {0.5f, 0.5f});
    EXPECT_GT(size.x, 0.f);
    rendertest::Frame f(*renderer);
    int reds = 0, others = 0;
    for (int y = 600; y < 680; ++y)
        for (int x = 0; x < 720; ++x) {
            SDL_Color c = f.At(x, y);
            reds += c.r > 128;
            others += (c.g > 40 || c.b > 40);
        }
    EXPECT_GT(reds, 100);
    EXPECT_EQ(others, 0);
    // Centred: as much ink left of the centre as right of it.
    int left = 0, right = 0;
    for (int x = 0; x < 720; ++x) (x < 360 ? left : right) += f.At(x, 640).r > 128;
    EXPECT_NEAR(left, right, 6);
}

}  // namespace
