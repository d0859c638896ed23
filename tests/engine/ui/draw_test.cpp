/*
 * Checks UI drawing by its pixels: a test places widgets, renders the scene offscreen and samples
 * the captured frame. The canvas is 720 by 1280 with its centre at (360, 640), and y grows
 * downwards in the capture. Render advances one frame before drawing, so changes made to a widget
 * show in the next capture. Shapes are plain red on black, which lets loose colour thresholds
 * decide whether a point is covered.
 */
#include <gtest/gtest.h>

#include <memory>

#include "UiFixture.h"
#include "engine/render/Font.h"
#include "engine/render/Renderer.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"

using namespace engine;
using uitest::UiFixture;

namespace {

// Renders the fixture's scene offscreen and reads pixels back.
class DrawTest : public UiFixture {
protected:
    void SetUp() override {
        // If this fails, the test body is skipped but TearDown still runs, hence its null check on
        // frame.
        renderer = Renderer::CreateOffscreen();
        ASSERT_NE(renderer, nullptr);
        renderer->clearColor = {0.f, 0.f, 0.f, 1.f};
        UiFixture::SetUp();
    }
    void TearDown() override {
        if (frame) SDL_FreeSurface(frame);
        UiFixture::TearDown();
        Font::ShutdownAll();
    }
    void Render() {
        Frames(1);
        renderer->Render(scene);
        // The fixture owns the captured surface, and a test may render several times, so the old
        // one is released before it is replaced.
        if (frame) SDL_FreeSurface(frame);
        frame = renderer->CaptureFrame();
        ASSERT_NE(frame, nullptr);
    }
    glm::ivec4 Pixel(int x, int y) const {
        Uint8 r, g, b, a;
        // Pitch is in bytes and may include row padding; divided by 4 it becomes the row stride in
        // 32-bit pixels. The surface's own format then sorts out the channel order.
        Uint32 px = static_cast<const Uint32*>(frame->pixels)[y * frame->pitch / 4 + x];
        SDL_GetRGBA(px, frame->format, &r, &g, &b, &a);
        return {r, g, b, a};
    }
    bool IsRed(int x, int y) const {
        // The margins accept slight blending but reject a half-faded red of about 128.
        glm::ivec4 p = Pixel(x, y);
        return p.r > 200 && p.g < 40 && p.b < 40;
    }
    bool IsBlack(int x, int y) const {
        glm::ivec4 p = Pixel(x, y);
        return p.r < 20 && p.g < 20 && p.b < 20;
    }
    Image* RedBox(Transform* parent, const UiRect& r) {
        // With an empty sprite the image is a flat rectangle in the given colour.
        return UiBuilder::MakeImage(parent, "Red", r, SpritePtr{}, {1.f, 0.f, 0.f, 1.f});
    }

    std::unique_ptr<Renderer> renderer;
    SDL_Surface* frame = nullptr;
};

TEST_F(DrawTest, ImageDrawsInItsRectAfterTheWorld) {
    // The first two numbers are the centre, so the box covers 50 to 150 on both axes.
    RedBox(&canvas->transform(), UiRect::At(100.f, 100.f, 100.f, 100.f));
    Render();
    EXPECT_TRUE(IsRed(100, 100));
    EXPECT_TRUE(IsRed(52, 52));
    EXPECT_TRUE(IsBlack(40, 100));
    EXPECT_TRUE(IsBlack(160, 100));
}

TEST_F(DrawTest, CanvasGroupAlphaFadesAndZeroHides) {
    Image* img = RedBox(&canvas->transform(), UiRect::Centered(100.f, 100.f));
    auto* group = img->gameObject().AddComponent<CanvasGroup>();
    group->alpha = 0.5f;
    Render();
    // Red at alpha 0.5 over black: 255 * 0.5 is about 128.
    EXPECT_NEAR(Pixel(360, 640).r, 128, 3);
    group->alpha = 0.f;
    Render();
    EXPECT_TRUE(IsBlack(360, 640));
}

TEST_F(DrawTest, RadialFillSweepsClockwiseFromTheTop) {
    Image* img = RedBox(&canvas->transform(), UiRect::Centered(200.f, 200.f));
    img->type = Image::Type::Filled;
    img->fillMethod = Image::FillMethod::Radial360;
    img->fillOrigin = static_cast<int>(Image::Origin360::Top);
    img->fillAmount = 0.25f;
    Render();
    EXPECT_TRUE(IsRed(360 + 50, 640 - 50));   // top-right quarter
    // The sweep fills the rectangle out to its corners; a round wedge of radius 100 would miss
    // this point, about 134 px from the centre.
    EXPECT_TRUE(IsRed(360 + 95, 640 - 95));   // right up into its corner
    EXPECT_TRUE(IsBlack(360 - 50, 640 - 50));  // top-left
    EXPECT_TRUE(IsBlack(360 + 50, 640 + 50));  // bottom-right
    // 270 degrees clockwise from the top leaves just the top-left quarter empty.
    img->fillAmount = 0.75f;
    Render();
    EXPECT_TRUE(IsRed(360 + 50, 640 + 50));
    EXPECT_TRUE(IsRed(360 - 50, 640 + 50));
    EXPECT_TRUE(IsBlack(360 - 50, 640 - 50));
}

TEST_F(DrawTest, HorizontalFillShowsTheLeftPart) {
    Image* img = RedBox(&canvas->transform(), UiRect::Centered(200.f, 100.f));
    img->type = Image::Type::Filled;
    // The box spans x 260 to 460, so 0.3 fills 60 px, up to 320: 270 is lit and 330 is not.
    img->fillAmount = 0.3f;
    Render();
    EXPECT_TRUE(IsRed(360 - 90, 640));
    EXPECT_TRUE(IsBlack(360 - 30, 640));
}

TEST_F(DrawTest, GreyDesaturatesAFlatColour) {
    Image* img = RedBox(&canvas->transform(), UiRect::Centered(100.f, 100.f));
    img->SetGrey(true);
    Render();
    glm::ivec4 p = Pixel(360, 640);
    EXPECT_NEAR(p.r, p.g, 2);
    EXPECT_NEAR(p.g, p.b, 2);
    // Equal channels alone would also pass for black, so the grey must be visibly lit.
    EXPECT_GT(p.r, 20);
}

TEST_F(DrawTest, ScrollViewClipsItsContent) {
    // The view spans y 440 to 840, while the content is 1000 px tall and starts at the view's top.
    ScrollRect* s = UiBuilder::MakeScrollView(canvas, "View", UiRect::Centered(400.f, 400.f), 1000.f);
    RedBox(&s->content()->transform(), UiRect::Fill());
    Render();
    EXPECT_TRUE(IsRed(360, 640));
    EXPECT_TRUE(IsRed(360, 640 - 195));
    EXPECT_TRUE(IsBlack(360, 640 + 210));  // content continues below, clipped
    EXPECT_TRUE(IsBlack(360, 640 - 210));
}

TEST_F(DrawTest, TextDrawsInsideItsRect) {
    Text* t = UiBuilder::MakeTitle(canvas, "Title", UiRect::Top(100.f, 600.f, 120.f), "VEXAR RAID");
    t->color = {1.f, 0.f, 0.f, 1.f};
    // Leaves the glyph fill as the only thing drawn, so the red count measures the letters.
    t->outline = t->shadow = false;
    Render();
    int red = 0;
    for (int y = 40; y < 160; ++y)
        for (int x = 60; x < 660; ++x) red += IsRed(x, y) ? 1 : 0;
    EXPECT_GT(red, 500);
    // A sparse row well below the title catches text that spills out or lands in the wrong place.
    for (int x = 0; x < 720; x += 4) ASSERT_TRUE(IsBlack(x, 300));
}

TEST_F(DrawTest, BestFitShrinksLongTextToTheRect) {
    Text* t = UiBuilder::MakeText(canvas, "Caption", UiRect::Centered(200.f, 60.f),
                                  "Increase the spacecraft's power by upgrading", 40);
    ASSERT_TRUE(t->bestFit);
    int size = t->EffectiveFontSize();
    EXPECT_LT(size, 40);
    EXPECT_GE(size, t->minFontSize);
    Font* f = t->ResolveFont(size);
    ASSERT_NE(f, nullptr);
    // At the minimum size the text may still be too wide, so the width can be checked only above
    // it.
    if (size > t->minFontSize) {
        EXPECT_LE(f->Measure(t->text).x, 200);
    }
    t->text = "OK";
    // The size follows the current text: a short one goes back to the requested 40, which is the
    // upper limit.
    EXPECT_EQ(t->EffectiveFontSize(), 40);
}

// Each wrapped line sits by the alignment on its own: a short last line is centred (or
// right-aligned) under the long first one, not left-aligned.
TEST_F(DrawTest, WrappedLinesAreEachAligned) {
    struct Case {
        Text::HAlign align;
        float expectedCentre;  // of the short line, canvas px
    };
    // The rect spans x 160..560.
    const Case cases[] = {{Text::HAlign::Center, 360.f}, {Text::HAlign::Right, 560.f}, {Text::HAlign::Left, 160.f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.align));
        // A first line that nearly fills the width, then a short word that must wrap.
        Font* f = Font::Body(40);
        ASSERT_NE(f, nullptr);
        // Grows the word until one more M would pass 390 px, so a space and two more cannot fit in
        // the 400 px rect and have to wrap.
        std::string longWord = "M";
        while (f->Measure(longWord + "M").x <= 390) longWord += "M";
        Text* t = UiBuilder::MakeText(canvas, "Tip", UiRect::Centered(400.f, 300.f), longWord + " MM", 40,
                                      Text::FontKind::Body, c.align);
        t->wrap = true;
        t->bestFit = false;
        t->color = {1.f, 0.f, 0.f, 1.f};
        Render();
        // The rows of the second line: find the lit columns under the first line's rows.
        int firstRow = -1, lastRow = -1;
        // One lit pixel is enough to mark a row, so the inner loop stops there. The rows found run
        // from the top of the first line to the bottom of the second.
        for (int y = 490; y < 790; ++y)
            for (int x = 150; x < 570; ++x)
                if (IsRed(x, y)) {
                    if (firstRow < 0) firstRow = y;
                    lastRow = y;
                    break;
                }
        ASSERT_GT(firstRow, 0);
        const int mid = (firstRow + lastRow) / 2;
        int minX = 10000, maxX = -1;
        // Starting a little below the middle keeps the first line's pixels out of the measurement.
        for (int y = mid + 4; y <= lastRow; ++y)
            for (int x = 150; x < 570; ++x)
                if (IsRed(x, y)) {
                    minX = std::min(minX, x);
                    maxX = std::max(maxX, x);
                }
        ASSERT_GE(maxX, 0) << "no second line";
        // Guards the measurement itself: a wide span would mean that the scan had caught the long
        // line.
        ASSERT_LT(maxX - minX, 120) << "the second line should be the short one";
        // Compares the side that the alignment pins: left edge, right edge or midpoint.
        const float edge = c.align == Text::HAlign::Left ? static_cast<float>(minX)
                           : c.align == Text::HAlign::Right ? static_cast<float>(maxX)
                                                           : 0.5f * static_cast<float>(minX + maxX);
        EXPECT_NEAR(edge, c.expectedCentre, 12.f);
        // Hides this text, or the next case would draw over it and measure both.
        t->gameObject().SetActive(false);
    }
}

}  // namespace
