/*
 * Drives keyboard navigation with injected keys and checks which button carries the focus ring and
 * which click counters rise. SetUp lays out five buttons around the canvas centre, Press sends a
 * full key stroke, and Focused reports the target as the player would see it. The navigator keeps
 * its state from one press to the next, so the order of presses within a test matters.
 */
#include "UiFixture.h"

#include "engine/ui/Image.h"
#include "engine/ui/UiNavigator.h"

using namespace engine;
using uitest::UiFixture;

namespace {

class NavigationTest : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        nav = &scene.RequireSystem<UiNavigator>();
        // A main button, two below it (the left one nearer), one above, a disabled one at the bottom.
        play = CountingButton("Play", UiRect::Centered(400.f, 120.f), &playClicks);
        // The last Centered argument is a downward offset, so Left and Right both sit 200 px below
        // Play, 150 and 250 px to the side.
        left = CountingButton("Left", UiRect::Centered(200.f, 100.f, -150.f, 200.f), &otherClicks);
        right = CountingButton("Right", UiRect::Centered(200.f, 100.f, 250.f, 200.f), &otherClicks);
        top = CountingButton("Top", UiRect::Centered(200.f, 100.f, 0.f, -300.f), &otherClicks);
        off = CountingButton("Off", UiRect::Centered(200.f, 100.f, 0.f, 400.f), &otherClicks);
        off->SetInteractable(false);
        Frames();
    }
    // Frames run both while the key is down and after its release, so that a second Press of the
    // same key counts as a new stroke.
    void Press(KeyCode k) {
        Input::InjectKey(k, true);
        Frames();
        Input::InjectKey(k, false);
        Frames();
    }
    // A hidden ring reads as no focus, whatever nav->focused() still holds.
    GameObject* Focused() const { return nav->ringVisible() ? nav->focused() : nullptr; }

    UiNavigator* nav = nullptr;
    int playClicks = 0, otherClicks = 0;
    Button *play = nullptr, *left = nullptr, *right = nullptr, *top = nullptr, *off = nullptr;
};

TEST_F(NavigationTest, ArrowsMoveToTheNearestControlThatWayAndSkipDisabledOnes) {
    EXPECT_EQ(Focused(), nullptr) << "no ring before a navigation key";
    // The steps share one focus, so reordering them changes what later ones should reach. At Top a
    // further Up finds nothing higher and stays.
    const std::pair<KeyCode, Button*> path[] = {
        {KeyCode::Down, play},   // the first key lands on the main control
        {KeyCode::Down, left},   // straight ahead beats far to the side
        {KeyCode::Right, right}, {KeyCode::Down, right},  // only the disabled one below: stay
        {KeyCode::Up, play},     {KeyCode::Up, top},     {KeyCode::Up, top},
    };
    for (auto [key, want] : path) {
        Press(key);
        EXPECT_EQ(Focused(), &want->gameObject()) << Input::KeyName(key) << " should reach " << want->gameObject().name();
    }
}

TEST_F(NavigationTest, SubmitPressesTheFocusedControlOnlyOnceTheRingShows) {
    Press(KeyCode::Submit);
    EXPECT_EQ(Focused(), &play->gameObject());
    EXPECT_EQ(playClicks, 0) << "the first press only shows where the focus is";
    Press(KeyCode::Submit);
    EXPECT_EQ(playClicks, 1);
    Time::timeScale = 0.f;  // works in a paused game too
    Press(KeyCode::Submit);
    EXPECT_EQ(playClicks, 2);
    // timeScale is global state and must be put back; a failed EXPECT does not leave the test
    // early, so this line still runs.
    Time::timeScale = 1.f;
}

TEST_F(NavigationTest, APopupInFrontTakesTheFocusAndClosingItDropsIt) {
    Press(KeyCode::Down);
    ASSERT_EQ(Focused(), &play->gameObject());
    Image* overlay = UiBuilder::MakeOverlay(canvas, "Popup");
    int popupClicks = 0;
    auto* ok = UiBuilder::MakeButton(overlay, "Ok", "OK", nullptr, UiRect::Centered(200.f, 100.f, 0.f, 300.f),
                                     [&] { ++popupClicks; });
    Frames();
    EXPECT_EQ(Focused(), nullptr) << "the control behind the popup is out of reach";
    // With the ring gone, the next key just places the focus whatever its direction, and Ok is the
    // one button within reach.
    Press(KeyCode::Up);
    EXPECT_EQ(Focused(), &ok->gameObject());
    Press(KeyCode::Submit);
    EXPECT_EQ(popupClicks, 1);
    EXPECT_EQ(playClicks, 0);
    overlay->gameObject().SetActive(false);
    Frames();
    EXPECT_EQ(Focused(), nullptr);
}

TEST_F(NavigationTest, ThePointerHidesTheRingAndSuspendedNavigationIgnoresKeys) {
    Press(KeyCode::Down);
    ASSERT_NE(Focused(), nullptr);
    // The point lies outside the five buttons, so it is the tap itself that hides the ring, not a
    // click on a control.
    Tap({30.f, 30.f});  // anywhere
    EXPECT_EQ(Focused(), nullptr);
    // Without suspension these two keys would show the ring on a button and then press it.
    nav->suspended = true;
    Press(KeyCode::Down);
    Press(KeyCode::Submit);
    EXPECT_EQ(Focused(), nullptr);
    EXPECT_EQ(playClicks, 0);
}

}  // namespace
