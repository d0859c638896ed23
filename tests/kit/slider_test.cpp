#include "kit/Slider.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiNavigator.h"

using engine::Input;
using engine::KeyCode;
using engine::TouchPhase;
using engine::UiRect;

namespace {

// A slider of 0..100 (steps of 10) over a button, on a canvas with pointer and key navigation.
struct SliderTest : ::testing::Test {
    engine::Scene scene{"Slider"};
    engine::UiNavigator* nav = nullptr;
    game::kit::Slider* slider = nullptr;
    engine::GameObject* below = nullptr;
    std::vector<int> changes, commits;

    void SetUp() override {
        engine::Time::Reset();
        Input::Reset();
        scene.RequireSystem<engine::EventSystem>();
        nav = &scene.RequireSystem<engine::UiNavigator>();
        engine::Canvas* canvas = engine::UiBuilder::MakeCanvas(scene, "Canvas");
        slider = game::kit::MakeSlider(canvas, {.name = "sld",
                                                .rect = UiRect::Centered(460.f, 100.f),
                                                .caption = "VOLUME",
                                                .value = 50,
                                                .onChange = [this](int v) { changes.push_back(v); },
                                                .onCommit = [this](int v) { commits.push_back(v); }});
        below = &game::kit::Button(canvas, {.name = "btn", .rect = UiRect::Centered(300.f, 100.f, 0.f, 200.f)})
                     ->gameObject();
        scene.Begin();
        Frames(1);
    }
    void TearDown() override {
        engine::Time::Reset();
        Input::Reset();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) scene.Step(1.f / 60.f);
    }
    void Key(KeyCode k) {
        Input::InjectKey(k, true);
        Frames(1);
        Input::InjectKey(k, false);
        Frames(1);
    }
    // The canvas x of a share of the track.
    float TrackX(float share) const {
        const engine::CanvasRect r = slider->track->rect();
        return r.x + r.w * share;
    }
    float TrackY() const {
        const engine::CanvasRect r = slider->track->rect();
        return r.y + r.h * 0.5f;
    }
};

// A press sets the value where it lands on the track, a drag follows the finger (past either end
// it stays at the end), and letting go commits once; the fill and the value's text show it.
TEST_F(SliderTest, PressAndDragSetTheValueAlongTheTrackAndCommitOnRelease) {
    Input::InjectPointer(TouchPhase::Began, {TrackX(0.2f), TrackY()});
    Frames(1);
    EXPECT_EQ(slider->value(), 20);
    struct Step {
        float share;
        int value;
    };
    for (Step s : {Step{0.75f, 75}, Step{1.4f, 100}, Step{-0.3f, 0}, Step{0.33f, 33}}) {
        Input::InjectPointer(TouchPhase::Moved, {TrackX(s.share), TrackY() + 60.f});  // off the card still drags
        Frames(1);
        EXPECT_EQ(slider->value(), s.value) << "dragged to " << s.share;
    }
    EXPECT_TRUE(commits.empty()) << "nothing is kept while the finger is down";
    Input::InjectPointer(TouchPhase::Ended, {TrackX(0.33f), TrackY() + 60.f});
    Frames(2);
    EXPECT_EQ(changes, (std::vector<int>{20, 75, 100, 0, 33}));
    EXPECT_EQ(commits, std::vector<int>{33});
    EXPECT_FLOAT_EQ(slider->fill->fillAmount, 0.33f);
    EXPECT_EQ(slider->valueText->GetText(), "33%");

    // A press that ends where it began keeps nothing new.
    Input::InjectPointer(TouchPhase::Began, {TrackX(0.33f), TrackY()});
    Input::InjectPointer(TouchPhase::Ended, {TrackX(0.33f), TrackY()});
    Frames(3);
    EXPECT_EQ(commits, std::vector<int>{33});
}

// With the focus on it, Left and Right step the value (from between steps to the next step) and
// commit each step, the ends hold, Enter changes nothing, and Up and Down still move the focus.
TEST_F(SliderTest, FocusedLeftAndRightStepTheValueAndOtherKeysNavigate) {
    slider->SetValue(47);
    nav->Focus(&slider->gameObject());
    struct Press {
        KeyCode key;
        int value;
    };
    for (Press p : {Press{KeyCode::Right, 50}, Press{KeyCode::Right, 60}, Press{KeyCode::Left, 50},
                    Press{KeyCode::Submit, 50}, Press{KeyCode::Right, 60}, Press{KeyCode::Right, 70},
                    Press{KeyCode::Right, 80}, Press{KeyCode::Right, 90}, Press{KeyCode::Right, 100},
                    Press{KeyCode::Right, 100}}) {
        Key(p.key);
        EXPECT_EQ(slider->value(), p.value) << "after " << Input::KeyName(p.key);
        EXPECT_EQ(nav->focused(), &slider->gameObject()) << "the slider keeps the focus";
    }
    EXPECT_EQ(commits, (std::vector<int>{50, 60, 50, 60, 70, 80, 90, 100}));
    slider->SetValue(3);
    Key(KeyCode::Left);
    EXPECT_EQ(slider->value(), 0);
    Key(KeyCode::Down);
    EXPECT_EQ(nav->focused(), below);
    Key(KeyCode::Left);
    EXPECT_EQ(slider->value(), 0) << "the slider steps only while it has the focus";
}

// A slider that takes no input keeps its value and its focus: no jump to a neighbour.
TEST_F(SliderTest, ANonInteractableSliderIgnoresPressesAndKeys) {
    slider->SetInteractable(false);
    Input::InjectPointer(TouchPhase::Began, {TrackX(0.9f), TrackY()});
    Input::InjectPointer(TouchPhase::Ended, {TrackX(0.9f), TrackY()});
    Frames(3);
    nav->Focus(&slider->gameObject());
    Key(KeyCode::Right);
    EXPECT_EQ(slider->value(), 50);
    EXPECT_TRUE(changes.empty());
    EXPECT_TRUE(commits.empty());
}

}  // namespace
