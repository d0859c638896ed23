/*
 * Checks how anchors, pivot, anchored position and size delta turn into canvas rectangles, and how
 * these stay in step with the world Transform. Canvas pixels count from the top-left with y down,
 * whereas anchors, pivots, anchored positions and world space have y up. The canvas is 720x1280
 * px, centred on the world origin at 100 px to a unit, so the expected numbers can be worked out
 * by hand. The tests build rects under the fixture's canvas and compare rect() through ExpectRect.
 */
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "engine/ui/UiRect.h"

using namespace engine;
using uitest::UiFixture;

namespace {

void ExpectRect(const CanvasRect& r, float x, float y, float w, float h) {
    EXPECT_NEAR(r.x, x, 1e-3f);
    EXPECT_NEAR(r.y, y, 1e-3f);
    EXPECT_NEAR(r.w, w, 1e-3f);
    EXPECT_NEAR(r.h, h, 1e-3f);
}

class LayoutTest : public UiFixture {};

TEST_F(LayoutTest, RootCanvasFillsTheCanvasOnTheWorldOrigin) {
    auto* rt = canvas->gameObject().GetComponent<RectTransform>();
    ExpectRect(rt->rect(), 0.f, 0.f, 720.f, 1280.f);
    EXPECT_EQ(canvas->transform().position(), glm::vec3(0.f));
}

struct AnchorCase {
    const char* what;
    glm::vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    CanvasRect expected;  // canvas px inside a 400x200 parent whose top-left is at (160, 540)
};

TEST_F(LayoutTest, AnchorsPivotAndSizeInAParent) {
    RectTransform* parent = UiBuilder::MakeRect(canvas, "Parent", UiRect::Centered(400.f, 200.f));
    // Second row traced: the parent's centre is (360, 640), moving 20 right and 30 up gives (380,
    // 610), and taking off half of 100x50 leaves (330, 585). With stretched anchors sizeDelta is
    // added to the parent's size, so -20 turns 400 into 380.
    const AnchorCase cases[] = {
        {"centre", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.f, 0.f}, {100.f, 50.f}, {310.f, 615.f, 100.f, 50.f}},
        {"centre moved up-right", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {20.f, 30.f}, {100.f, 50.f},
         {330.f, 585.f, 100.f, 50.f}},
        {"top-left corner, pivot top-left", {0.f, 1.f}, {0.f, 1.f}, {0.f, 1.f}, {10.f, -10.f}, {80.f, 40.f},
         {170.f, 550.f, 80.f, 40.f}},
        {"bottom-right, pivot bottom-right", {1.f, 0.f}, {1.f, 0.f}, {1.f, 0.f}, {0.f, 0.f}, {60.f, 60.f},
         {500.f, 680.f, 60.f, 60.f}},
        {"stretch with 10 px margins", {0.f, 0.f}, {1.f, 1.f}, {0.5f, 0.5f}, {0.f, 0.f}, {-20.f, -20.f},
         {170.f, 550.f, 380.f, 180.f}},
        {"top band", {0.f, 1.f}, {1.f, 1.f}, {0.5f, 1.f}, {0.f, 0.f}, {0.f, 50.f}, {160.f, 540.f, 400.f, 50.f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RectTransform* rt = UiBuilder::MakeRect(parent, c.what, UiRect{});
        rt->Set(c.anchorMin, c.anchorMax, c.pivot, c.anchoredPosition, c.sizeDelta);
        ExpectRect(rt->rect(), c.expected.x, c.expected.y, c.expected.w, c.expected.h);
        // The Transform follows: its world position is the pivot's point on the canvas.
        glm::vec2 pivotCanvas{c.expected.x + c.expected.w * c.pivot.x, c.expected.y + c.expected.h * (1.f - c.pivot.y)};
        // Pivot y counts from the bottom and rect y from the top, hence the 1 - pivot.y: pivot (0,
        // 1) maps to the rect's own top-left corner.
        glm::vec2 w = RectTransform::CanvasToWorld(pivotCanvas);
        EXPECT_NEAR(rt->transform().position().x, w.x, 1e-4f);
        EXPECT_NEAR(rt->transform().position().y, w.y, 1e-4f);
    }
}

TEST_F(LayoutTest, ChildrenFollowTheirParentsSize) {
    RectTransform* parent = UiBuilder::MakeRect(canvas, "Parent", UiRect::Centered(400.f, 200.f));
    RectTransform* corner = UiBuilder::MakeRect(parent, "Corner", UiRect::TopRight(20.f, 20.f, 40.f, 40.f));
    // The parent spans x 160 to 560, so a centre 20 px in from its right edge puts the 40 px box
    // at 520. At 600 px wide that edge is at 660 and the box at 620.
    ExpectRect(corner->rect(), 520.f, 540.f, 40.f, 40.f);
    parent->SetSizeDelta({600.f, 200.f});
    ExpectRect(corner->rect(), 620.f, 540.f, 40.f, 40.f);
}

TEST_F(LayoutTest, TransformMovesAreTakenBackIntoTheLayout) {
    RectTransform* rt = UiBuilder::MakeRect(canvas, "Box", UiRect::Centered(100.f, 100.f));
    // What a world-space move tween does: set the Transform.
    rt->transform().SetPosition({1.f, -2.f, 0.f});
    // Anchored y is up, so -2 units become -200 px, while the canvas rect moves down: 640 + 200 -
    // 50 = 790.
    EXPECT_NEAR(rt->anchoredPosition().x, 100.f, 1e-3f);
    EXPECT_NEAR(rt->anchoredPosition().y, -200.f, 1e-3f);
    ExpectRect(rt->rect(), 410.f, 790.f, 100.f, 100.f);
    rt->SetAnchoredPosition({0.f, 0.f});
    EXPECT_EQ(rt->transform().position(), glm::vec3(0.f));
}

TEST_F(LayoutTest, ContainsHonoursWorldScale) {
    RectTransform* rt = UiBuilder::MakeRect(canvas, "Box", UiRect::Centered(100.f, 100.f));
    // 53 px lies between the half width of 50 and the 55 that a scale of 1.1 gives, so the scale
    // alone decides the answer.
    const glm::vec2 justOutside{360.f + 53.f, 640.f};
    EXPECT_TRUE(rt->Contains({360.f + 49.f, 640.f}));
    EXPECT_FALSE(rt->Contains(justOutside));
    rt->transform().SetLocalScale(glm::vec3(1.1f));
    EXPECT_TRUE(rt->Contains(justOutside));
    ExpectRect(rt->rect(), 305.f, 585.f, 110.f, 110.f);
    rt->transform().SetLocalScale(glm::vec3(0.f));
    EXPECT_FALSE(rt->Contains({360.f, 640.f}));
}

TEST_F(LayoutTest, BuilderRectsUseCanvasDirections) {
    struct Case {
        const char* what;
        UiRect rect;
        CanvasRect expected;
    };
    // Offsets run to the box's centre with y down: Bottom at 100 gives 1280 - 100 - 44 = 1136.
    // Fill takes left, top, right and bottom margins, so its width is 720 - 10 - 30 = 680.
    const Case cases[] = {
        {"At", UiRect::At(100.f, 200.f, 50.f, 40.f), {75.f, 180.f, 50.f, 40.f}},
        {"Top", UiRect::Top(100.f, 200.f, 88.f), {260.f, 56.f, 200.f, 88.f}},
        {"Bottom", UiRect::Bottom(100.f, 200.f, 88.f), {260.f, 1136.f, 200.f, 88.f}},
        {"TopRight", UiRect::TopRight(60.f, 60.f, 80.f, 80.f), {620.f, 20.f, 80.f, 80.f}},
        {"Fill", UiRect::Fill(10.f, 20.f, 30.f, 40.f), {10.f, 20.f, 680.f, 1220.f}},
        {"Centered", UiRect::Centered(100.f, 100.f, 10.f, 20.f), {320.f, 610.f, 100.f, 100.f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RectTransform* rt = UiBuilder::MakeRect(canvas, c.what, c.rect);
        ExpectRect(rt->rect(), c.expected.x, c.expected.y, c.expected.w, c.expected.h);
    }
}

}  // namespace
