#include "UiFixture.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Modal.h"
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

// Whether some popup shows follows its activation, its Modal's own switch and its end.
TEST_F(NavigationTest, AnyOpenModalIsKnownWhileItShows) {
    EXPECT_FALSE(Modal::anyOpen());
    Image* overlay = UiBuilder::MakeOverlay(canvas, "Popup");
    overlay->gameObject().AddComponent<Modal>();
    Frames();
    EXPECT_TRUE(Modal::anyOpen());
    overlay->gameObject().SetActive(false);
    EXPECT_FALSE(Modal::anyOpen());
    overlay->gameObject().SetActive(true);
    EXPECT_TRUE(Modal::anyOpen());
    overlay->gameObject().GetComponent<Modal>()->SetEnabled(false);
    EXPECT_FALSE(Modal::anyOpen());
    overlay->gameObject().GetComponent<Modal>()->SetEnabled(true);
    EXPECT_TRUE(Modal::anyOpen());
    scene.Destroy(&overlay->gameObject());
    Frames();
    EXPECT_FALSE(Modal::anyOpen());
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

// A modal keeps the focus among its own controls: not onto the screen beneath, nor onto a
// banner drawn above it on a canvas of its own. It opens on its primary control, a control that
// only passes presses on is no stop of its own, and closing it gives the focus back.
TEST_F(NavigationTest, AModalKeepsTheFocusInsideOpensOnItsPrimaryAndGivesItBack) {
    Press(KeyCode::Down);
    Press(KeyCode::Down);
    ASSERT_EQ(Focused(), &left->gameObject());
    Canvas* above = UiBuilder::MakeCanvas(scene, "Ads", 50);
    int adClicks = 0;
    auto* banner = UiBuilder::MakeButton(above, "Banner", "AD", nullptr, UiRect::Bottom(0.f, 720.f, 64.f), [&] { ++adClicks; });
    Image* dialog = UiBuilder::MakeOverlay(canvas, "Dialog");
    dialog->gameObject().SetActive(false);
    int yes = 0, no = 0;
    auto* bNo = UiBuilder::MakeButton(dialog, "No", "NO", nullptr, UiRect::Centered(200.f, 100.f, -150.f, 100.f), [&] { ++no; });
    auto* bYes = UiBuilder::MakeButton(dialog, "Yes", "YES", nullptr, UiRect::Centered(200.f, 100.f, 150.f, 100.f), [&] { ++yes; });
    auto* icon = UiBuilder::MakeButton(bNo, "Icon", "", nullptr, UiRect::Centered(40.f, 40.f, -60.f, 0.f));
    icon->navigable = false;
    dialog->gameObject().AddComponent<Modal>()->primary = &bYes->gameObject();
    dialog->gameObject().SetActive(true);
    Frames();
    EXPECT_EQ(Focused(), &bYes->gameObject()) << "a modal opens on its primary control";
    const std::pair<KeyCode, Button*> path[] = {
        {KeyCode::Down, bYes}, {KeyCode::Left, bNo}, {KeyCode::Down, bNo}, {KeyCode::Left, bNo}, {KeyCode::Up, bNo},
    };
    for (auto [key, want] : path) {
        Press(key);
        EXPECT_EQ(Focused(), &want->gameObject()) << Input::KeyName(key) << " should stay on " << want->gameObject().name();
    }
    Press(KeyCode::Submit);
    EXPECT_EQ(no, 1);
    EXPECT_EQ(adClicks, 0);
    dialog->gameObject().SetActive(false);
    Frames();
    EXPECT_EQ(Focused(), &left->gameObject()) << "closing gives the focus back";
    // Without a modal the banner is a control like any other.
    Press(KeyCode::Down);
    EXPECT_EQ(Focused(), &banner->gameObject());
    // With the ring hidden (a pointer user), the first key in a modal lands on its primary.
    Tap({30.f, 30.f});
    dialog->gameObject().SetActive(true);
    Frames();
    EXPECT_EQ(Focused(), nullptr);
    Press(KeyCode::Right);
    EXPECT_EQ(Focused(), &bYes->gameObject());
    EXPECT_EQ(yes, 0);
}

}  // namespace
