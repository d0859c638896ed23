/*
 * Exercises a vertical scroll view through injected drags, taps and direct positioning. The 400 px
 * view covers canvas y 440 to 840 and holds 1000 px of content, so the content's anchored y runs
 * from 0 at the top to 600 at the bottom, while the normalized position runs the other way, from 1
 * to 0. Drag plays a gesture over several frames, and ContentY reads the result.
 */
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/ScrollRect.h"

using namespace engine;
using uitest::UiFixture;

namespace {

// A 400 px tall view on the canvas centre with 1000 px of content starting at the top.
class ScrollTest : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        scroll = UiBuilder::MakeScrollView(canvas, "Levels", UiRect::Centered(400.f, 400.f), 1000.f);
        content = scroll->content();
    }
    // Each event gets its own frame, steps + 2 in total. The last move lands exactly on the end
    // point, so the release adds no distance; 200 px in 10 steps is 20 px a frame.
    void Drag(glm::vec2 from, glm::vec2 to, int steps) {
        Input::InjectPointer(TouchPhase::Began, from);
        Frames(1);
        for (int i = 1; i <= steps; ++i) {
            Input::InjectPointer(TouchPhase::Moved, from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps)));
            Frames(1);
        }
        Input::InjectPointer(TouchPhase::Ended, to);
        Frames(1);
    }
    float ContentY() const { return content->anchoredPosition().y; }

    ScrollRect* scroll = nullptr;
    RectTransform* content = nullptr;
};

TEST_F(ScrollTest, StartsAtTheTopAndIsClipped) {
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1.f, 1e-4f);
    EXPECT_NE(scroll->gameObject().GetComponent<RectMask>(), nullptr);
}

TEST_F(ScrollTest, DragMovesContentAndInertiaCarriesOn) {
    scroll->inertia = true;
    Drag({360.f, 700.f}, {360.f, 500.f}, 10);  // finger up: content up
    float afterDrag = ContentY();
    EXPECT_GT(afterDrag, 150.f);
    Frames(30);
    EXPECT_GT(ContentY(), afterDrag);  // kept gliding after release
    // Ten seconds of frames let the glide end. The velocity is compared with exact zero, so it has
    // to stop, not merely fade.
    Frames(600);
    EXPECT_EQ(scroll->velocity(), glm::vec2(0.f));
    EXPECT_LE(ContentY(), 600.f + 0.5f);  // never past the bottom end
}

TEST_F(ScrollTest, ElasticPullsBackInsideTheEnds) {
    Drag({360.f, 500.f}, {360.f, 800.f}, 10);  // past the top end
    float stretched = ContentY();
    EXPECT_LT(stretched, 0.f);
    EXPECT_GT(stretched, -300.f);  // rubber band: less than the finger moved
    Frames(120);
    EXPECT_NEAR(ContentY(), 0.f, 0.5f);
}

TEST_F(ScrollTest, ClampedNeverLeavesTheEnds) {
    scroll->movementType = ScrollRect::MovementType::Clamped;
    Drag({360.f, 500.f}, {360.f, 800.f}, 10);
    EXPECT_NEAR(ContentY(), 0.f, 1e-3f);
    // 800 px of finger travel is more than the 600 px of range, so the content has to stop at the
    // bottom end.
    Drag({360.f, 800.f}, {360.f, 0.f}, 10);
    Frames(300);
    EXPECT_NEAR(ContentY(), 600.f, 1e-3f);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0.f, 1e-4f);
}

TEST_F(ScrollTest, NormalizedPositionScrollsTheContent) {
    // Position n puts the content at (1 - n) * 600: 0 gives 600 and 0.5 gives 300.
    scroll->SetVerticalNormalizedPosition(0.f);
    EXPECT_NEAR(ContentY(), 600.f, 1e-3f);
    scroll->SetVerticalNormalizedPosition(0.5f);
    EXPECT_NEAR(ContentY(), 300.f, 1e-3f);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0.5f, 1e-4f);
}

TEST_F(ScrollTest, DraggingFromAButtonScrollsInsteadOfClicking) {
    int clicks = 0;
    auto* b = UiBuilder::MakeButton(content, "Level1", "1", nullptr, UiRect::Top(100.f, 200.f, 100.f),
                                    [&] { ++clicks; });
    // Taken while the content is at the top: (360, 440 + 100). Scrolling moves the button away
    // from c, so the view must return to the top before the tap below can hit it.
    glm::vec2 c = b->gameObject().GetComponent<RectTransform>()->canvasCenter();
    Drag(c, c - glm::vec2(0.f, 100.f), 5);
    EXPECT_EQ(clicks, 0);
    EXPECT_GT(ContentY(), 50.f);
    scroll->SetVerticalNormalizedPosition(1.f);
    Tap(c);
    EXPECT_EQ(clicks, 1);
}

TEST_F(ScrollTest, ContentOutsideTheViewIsNotPressable) {
    int clicks = 0;
    // 700 px down the content: below the 400 px view.
    auto* b = UiBuilder::MakeButton(content, "Level9", "9", nullptr, UiRect::Top(700.f, 200.f, 100.f),
                                    [&] { ++clicks; });
    // The centre is at y = 440 + 700 = 1140, past the view's lower edge at 840 but still on the
    // 1280 px canvas, so it is the view's clipping that has to block the tap.
    glm::vec2 c = b->gameObject().GetComponent<RectTransform>()->canvasCenter();
    Tap(c);
    EXPECT_EQ(clicks, 0);
}

}  // namespace
