/*
 * Sends pointer input through the scene's event system and checks which object ends up with it: a
 * UI control, a world collider or whatever lies in front. The tests queue touch phases, directly
 * or with Tap, and step frames so that they are dispatched, then read a click counter or a
 * PointerLog. Overlapping targets with separate counters show where a press landed, not only that
 * it was blocked. Positions are in units of a 720 x 1280 canvas with y growing downwards.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "UiFixture.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiQuery.h"

using namespace engine;
using uitest::PointerLog;
using uitest::UiFixture;

namespace {

// The middle of the canvas, which a UiRect::Centered rectangle without offsets covers.
const glm::vec2 kCentre{360.f, 640.f};

class EventsTest : public UiFixture {
protected:
    // A world object with a 2x2 box collider on the world origin (under the canvas centre).
    PointerLog* WorldTarget() {
        GameObject* go = scene.CreateObject("Ship");
        go->AddComponent<BoxCollider2D>()->SetSize({2.f, 2.f});
        return go->AddComponent<PointerLog>();
    }
};

TEST_F(EventsTest, ButtonClicksOnPressAndReleaseOverIt) {
    int clicks = 0;
    CountingButton("Play", UiRect::Centered(300.f, 100.f), &clicks);
    Tap(kCentre);
    EXPECT_EQ(clicks, 1);
    // Pressed on the button, released elsewhere: no click.
    Input::InjectPointer(TouchPhase::Began, kCentre);
    Input::InjectPointer(TouchPhase::Ended, {50.f, 50.f});
    // Both phases were queued before a frame ran; the frames are what deliver them.
    Frames(2);
    EXPECT_EQ(clicks, 1);
}

TEST_F(EventsTest, UiAboveAWorldColliderTakesThePress) {
    PointerLog* world = WorldTarget();
    int clicks = 0;
    CountingButton("Pause", UiRect::Centered(120.f, 120.f), &clicks);
    Tap(kCentre);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(world->total(), 0);

    // Off the button but on the collider: the world object gets the press.
    const glm::vec2 onShipOnly{360.f + 80.f, 640.f};
    // The button is 120 wide and spans x 300 to 420, so x = 440 is 20 past its edge while still
    // over the box.
    Input::InjectPointer(TouchPhase::Began, onShipOnly);
    Frames(1);
    Input::InjectPointer(TouchPhase::Moved, onShipOnly + glm::vec2(5.f, 0.f));
    Frames(1);
    Input::InjectPointer(TouchPhase::Ended, {700.f, 100.f});  // released away from it
    Frames(1);
    // The object that took the press keeps the pointer until release: it gets the drags and the up
    // even though the pointer ends elsewhere. Only the click depends on where the release happens.
    EXPECT_EQ(world->down, 1);
    EXPECT_EQ(world->drag, 2);  // the release frame moved too
    EXPECT_EQ(world->up, 1);
    EXPECT_EQ(world->click, 0);
    EXPECT_EQ(clicks, 1);
}

TEST_F(EventsTest, DisabledButtonBlocksButDoesNotClick) {
    PointerLog* world = WorldTarget();
    int clicks = 0;
    Button* b = CountingButton("Buy", UiRect::Centered(300.f, 100.f), &clicks);
    b->interactable = false;
    Tap(kCentre);
    EXPECT_EQ(clicks, 0);
    // An empty log shows that the disabled button absorbed the press instead of letting it through
    // to the collider behind.
    EXPECT_EQ(world->total(), 0);
    // And it looks disabled: tinted and greyed.
    auto* img = b->gameObject().GetComponent<Image>();
    EXPECT_TRUE(img->transitionGrey);
    EXPECT_LT(img->transitionTint.r, 1.f);
    b->interactable = true;
    // The look follows the flag when a frame runs, so step one before reading it.
    Frames(1);
    EXPECT_FALSE(img->transitionGrey);
    Tap(kCentre);
    EXPECT_EQ(clicks, 1);
}

TEST_F(EventsTest, ClickWorksWhileTimeIsStopped) {
    Time::timeScale = 0.f;
    int clicks = 0;
    CountingButton("Continue", UiRect::Centered(300.f, 100.f), &clicks);
    Tap(kCentre);
    EXPECT_EQ(clicks, 1);
}

TEST_F(EventsTest, CanvasGroupGatesPressesAndControls) {
    int back = 0, front = 0;
    CountingButton("Back", UiRect::Centered(300.f, 100.f), &back);
    Button* f = CountingButton("Front", UiRect::Centered(300.f, 100.f), &front);
    // Both buttons share one rectangle, so the front one hides the back one completely and the two
    // counters tell where each tap went.
    auto* group = f->gameObject().AddComponent<CanvasGroup>();

    group->blocksRaycasts = false;  // presses pass through to what is behind
    Tap(kCentre);
    EXPECT_EQ(back, 1);
    EXPECT_EQ(front, 0);

    group->blocksRaycasts = true;
    // blocksRaycasts decides whether the press hits the group at all, interactable whether the hit
    // does anything. That is why the back button stays at 1 here.
    group->interactable = false;  // still blocks, does not act
    Tap(kCentre);
    EXPECT_EQ(back, 1);
    EXPECT_EQ(front, 0);
    // The button's own flag was never touched; IsInteractable also takes the group into account.
    EXPECT_FALSE(f->IsInteractable());

    group->interactable = true;
    Tap(kCentre);
    EXPECT_EQ(front, 1);
}

TEST_F(EventsTest, LaterSiblingsAndInactiveObjects) {
    int under = 0, over = 0;
    CountingButton("Under", UiRect::Centered(300.f, 100.f), &under);
    Button* o = CountingButton("Over", UiRect::Centered(300.f, 100.f), &over);
    Tap(kCentre);
    EXPECT_EQ(over, 1);
    o->transform().SetAsFirstSibling();  // now drawn below
    Tap(kCentre);
    EXPECT_EQ(under, 1);
    // Put back on top first, so that being inactive, not the sibling order, is what lets the press
    // through.
    o->transform().SetAsLastSibling();
    o->gameObject().SetActive(false);
    Tap(kCentre);
    EXPECT_EQ(under, 2);
    EXPECT_EQ(over, 1);
}

TEST_F(EventsTest, PressOnAChildGraphicBubblesToTheButton) {
    int clicks = 0;
    Button* b = CountingButton("Shop", UiRect::Centered(300.f, 100.f), &clicks);
    Image* icon = UiBuilder::MakeImage(b, "Icon", UiRect::Centered(60.f, 60.f), SpritePtr{});
    // The tap must hit the icon for this test to mean anything; if the icon were no raycast
    // target, the press would reach the button directly.
    ASSERT_TRUE(icon->raycastTarget);
    auto* iconLog = icon->gameObject().AddComponent<PointerLog>();
    Tap(kCentre);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(iconLog->total(), 0);
}

TEST_F(EventsTest, SortingOverrideLiftsATargetAboveAnOverlay) {
    int clicks = 0;
    Button* target = CountingButton("Daily", UiRect::Centered(200.f, 100.f), &clicks);
    Canvas* overlayCanvas = UiBuilder::MakeCanvas(scene, "TutCanvas", 10);
    UiBuilder::MakeOverlay(overlayCanvas, "BgTut");

    Tap(kCentre);
    EXPECT_EQ(clicks, 0);  // the overlay takes it
    auto visible = UiQuery::FindByName(scene, "Daily");
    ASSERT_TRUE(visible);
    // An element covered by another is still listed as visible; reachable is what tells that a
    // press would not get to it.
    EXPECT_FALSE(visible->reachable);

    // What the tutorial does: a click receiver, whose canvas overrides the sorting.
    target->gameObject().AddComponent<GraphicRaycaster>();
    auto* lift = target->gameObject().GetComponent<Canvas>();
    // Only a GraphicRaycaster was added, but the lift needs a Canvas on the same object.
    ASSERT_NE(lift, nullptr);
    // With the override on, the button sorts by its own layer and order instead of with its parent
    // canvas, which lies under the overlay.
    lift->overrideSorting = true;
    lift->SetSortingLayerName("Tut");
    lift->sortingOrder = 100;
    Tap(kCentre);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(UiQuery::FindByName(scene, "Daily")->reachable);
    // Elsewhere the overlay still blocks everything.
    EXPECT_EQ(scene.GetSystem<EventSystem>()->PressTargetAt({50.f, 50.f})->name(), "BgTut");

    // Removing the lift puts it back under the overlay.
    scene.DestroyImmediate(target->gameObject().GetComponent<GraphicRaycaster>());
    scene.DestroyImmediate(lift);
    Tap(kCentre);
    EXPECT_EQ(clicks, 1);
}

TEST_F(EventsTest, UiQueryClickGoesThroughTheEventSystem) {
    int play = 0;
    Button* b = CountingButton("btnPlay", UiRect::Bottom(200.f, 300.f, 100.f), &play);
    auto all = UiQuery::VisibleElements(scene);
    auto it = std::find_if(all.begin(), all.end(), [](const UiElementInfo& e) { return e.name == "btnPlay"; });
    ASSERT_NE(it, all.end());
    EXPECT_EQ(it->path, "Canvas/btnPlay");
    EXPECT_EQ(it->text, "btnPlay");
    EXPECT_TRUE(it->interactable);
    EXPECT_TRUE(it->reachable);
    // y counts from the top: 1280 minus the bottom offset of 200 minus half the height of 100
    // gives 1030.
    EXPECT_NEAR(it->rect.y, 1280.f - 200.f - 50.f, 1e-3f);

    std::string error;
    ASSERT_TRUE(UiQuery::Click(scene, b->gameObject(), &error)) << error;
    Frames(2);
    EXPECT_EQ(play, 1);

    // With a popup in front, the popup's panel takes the click.
    UiBuilder::MakePanel(canvas, "Popup", UiRect::Fill());
    // Click returns true although the popup takes the press: success means the click was sent, not
    // that the button received it. The counter after the frames gives the real outcome.
    ASSERT_TRUE(UiQuery::Click(scene, b->gameObject(), &error));
    Frames(2);
    EXPECT_EQ(play, 1);

    b->gameObject().SetActive(false);
    EXPECT_FALSE(UiQuery::Click(scene, b->gameObject(), &error));
    EXPECT_NE(error.find("not active"), std::string::npos);
    auto json = UiQuery::ToJson(UiQuery::VisibleElements(scene));
    // The inactive button drops out of the list, which leaves the panel that fills the 720 wide
    // canvas.
    ASSERT_EQ(json.size(), 1u);
    EXPECT_EQ(json[0]["name"], "Popup");
    EXPECT_EQ(json[0]["rect"]["w"], 720.f);
}

TEST_F(EventsTest, ButtonScaledUpTakesPressesOnItsGrownRect) {
    int clicks = 0;
    Button* b = CountingButton("Grow", UiRect::Centered(100.f, 100.f), &clicks);
    // At scale 1 the button reaches x = 360 + 50 = 410, so 413 misses it. At 1.1 it reaches 415
    // and the same point hits.
    const glm::vec2 edge{360.f + 53.f, 640.f};
    Tap(edge);
    EXPECT_EQ(clicks, 0);
    b->transform().SetLocalScale(glm::vec3(1.1f));
    Tap(edge);
    EXPECT_EQ(clicks, 1);
}

TEST_F(EventsTest, ListenersMayChangeTheListDuringAClick) {
    Button* b = UiBuilder::MakeButton(canvas, "Once", "Once", nullptr, UiRect::Centered(200.f, 100.f));
    int calls = 0;
    b->onClick.AddListener([&] {
        ++calls;
        b->onClick.RemoveAllListeners();
    });
    b->onClick.AddListener([&] { ++calls; });
    Tap(kCentre);
    // The first listener empties the list while it is being called, yet the second still runs in
    // that click, giving 2. The next tap finds no listeners and adds nothing.
    EXPECT_EQ(calls, 2);
    Tap(kCentre);
    EXPECT_EQ(calls, 2);
}

}  // namespace
