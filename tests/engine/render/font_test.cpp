/*
 * Checks text rendering from the glyph source up to the canvas: the cache of rendered strings,
 * measuring and wrapping, the fallback face, and tinted, aligned and outlined drawing. Fonts come
 * from static lookups as plain pointers that the tests do not own, so cache contents and capacity
 * can carry over from one test to the next and have to be put back. The drawing tests capture a
 * frame and count pixels, since exact glyph shapes depend on the face.
 */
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
        // The font outlives the fixture, so strings cached by an earlier test would upset the
        // counts below.
        font->ClearCache();
    }
    std::unique_ptr<Renderer> renderer;
    Font* font = nullptr;
};

TEST_F(FontTest, SameTextIsACacheHit) {
    auto a = font->Render(*renderer, "SCORE 100");
    ASSERT_NE(a.texture, nullptr);
    // Taken after the first render, so only a second miss for the same text could change it.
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
    // "one" has to be asked for before "two": rendering "two" is a miss that fills the cache again
    // and evicts another entry.
    font->Render(*renderer, "one");
    EXPECT_EQ(font->cacheMisses(), misses);
    font->Render(*renderer, "two");
    EXPECT_EQ(font->cacheMisses(), misses + 1);
    // Put back for later users of the same font, which would otherwise run with room for two
    // strings.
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
    // A width of 0 means no wrapping, so only the newline breaks the text and the height is
    // exactly two lines.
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
    // Row 640 runs through the middle of the letters. Each red pixel is added to the left or right
    // count, split at x 360, the anchor of the centred text.
    for (int x = 0; x < 720; ++x) (x < 360 ? left : right) += f.At(x, 640).r > 128;
    EXPECT_NEAR(left, right, 6);
}

}  // namespace

namespace {

// The composed outline must look like the eight outline copies with the text over them.
TEST(OutlinedText, OneComposedBlitLooksLikeTheNineDraws) {
    rendertest::UseHeadlessDrivers();
    auto renderer = Renderer::CreateOffscreen();
    ASSERT_NE(renderer, nullptr);
    Font* font = Font::Display(48);
    ASSERT_NE(font, nullptr);
    const glm::vec4 text{1.f, 0.85f, 0.2f, 1.f}, outline{0.1f, 0.05f, 0.3f, 1.f};
    const glm::vec2 at{360.f, 200.f}, align{0.5f, 0.5f};
    renderer->clearColor = {0.2f, 0.4f, 0.6f, 1.f};
    // Copies rows 150 to 249 over the full width, 72,000 pixels around the text at y 200, so two
    // frames can be compared after the target has been redrawn.
    auto capture = [&] {
        SDL_Surface* f = renderer->CaptureFrame();
        std::vector<SDL_Color> px;
        for (int y = 150; y < 250; ++y)
            for (int x = 0; x < 720; ++x) {
                const auto* p = static_cast<const Uint8*>(f->pixels) + y * f->pitch + x * 4;
                px.push_back({p[0], p[1], p[2], p[3]});
            }
        SDL_FreeSurface(f);
        return px;
    };
    renderer->Clear();
    // 0.7071 is about 1/sqrt(2), so each diagonal copy is moved 2.12 px on both axes and lies 3 px
    // away, like the straight ones.
    const float w = 3.f, d = w * 0.7071f;
    for (glm::vec2 o : {glm::vec2{w, 0}, {-w, 0}, {0, w}, {0, -w}, {d, d}, {-d, d}, {d, -d}, {-d, -d}})
        renderer->DrawText(*font, "WAVE 1/3", at + o, outline, align);
    const glm::vec2 size = renderer->DrawText(*font, "WAVE 1/3", at, text, align);
    const auto nine = capture();
    renderer->Clear();
    // The size returned is that of the bare text; the outline does not add to it.
    EXPECT_EQ(renderer->DrawTextOutlined(*font, "WAVE 1/3", at, text, outline, w, align), size);
    const auto one = capture();
    EXPECT_EQ(renderer->batchCount(), 1);
    int far = 0, inked = 0;
    for (size_t i = 0; i < nine.size(); ++i) {
        const int diff = std::max({std::abs(nine[i].r - one[i].r), std::abs(nine[i].g - one[i].g), std::abs(nine[i].b - one[i].b)});
        far += diff > 40 ? 1 : 0;  // a diagonal offset may land one pixel over
        // 51, 102, 153 is the clear colour 0.2, 0.4, 0.6 times 255, so anything else counts as
        // ink.
        inked += rendertest::IsColor(nine[i], {51, 102, 153, 255}, 2) ? 0 : 1;
    }
    EXPECT_GT(inked, 1000);
    // Fewer than one inked pixel in fifty may differ clearly: with 5,000 inked, at most 99.
    EXPECT_LT(far, inked / 50);
}

}  // namespace
