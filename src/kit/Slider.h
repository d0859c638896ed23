// A slider for a whole number (a volume in per cent): a card with its caption, the value and a
// track with a knob. A finger or the mouse sets the value where it presses along the track and
// while it drags; with the keyboard or controller focus, Left and Right step it.
#pragma once

#include <functional>
#include <string>

#include "engine/core/Ref.h"
#include "engine/ui/Selectable.h"
#include "kit/Widgets.h"

namespace engine {
class Image;
class RectTransform;
class Text;
}  // namespace engine

namespace game::kit {

class Slider : public engine::Selectable {
public:
    int min = 0;
    int max = 100;
    int step = 10;  // one key press
    std::string suffix = "%";
    // Each change as it happens (a drag calls it at every move).
    std::function<void(int)> onChange;
    // The value to keep: when a drag or press ends with a new value, and at every key step.
    std::function<void(int)> onCommit;

    int value() const { return value_; }
    // Shows a value without calling anyone (the stored one, when its panel opens).
    void SetValue(int v);

    engine::RectTransform* track = nullptr;
    engine::Image* fill = nullptr;
    engine::RectTransform* knob = nullptr;
    engine::Text* valueText = nullptr;

    void OnPointerDown(const engine::PointerEvent& e) override;
    void OnDrag(const engine::PointerEvent& e) override;
    void OnPointerUp(const engine::PointerEvent& e) override;
    bool OnNavigate(glm::vec2 dir) override;

private:
    int Clamp(int v) const;
    int ValueAt(float canvasX) const;
    void Change(int v);
    void Show();
    int value_ = 0;
    int pressedAt_ = 0;  // the value when the press began
    bool dragging_ = false;
};

struct SliderDef {
    std::string name;
    UiRect rect;  // at least 88 px tall
    std::string caption;
    int value = 100;
    std::function<void(int)> onChange = {};
    std::function<void(int)> onCommit = {};
};
Slider* MakeSlider(Parent parent, SliderDef def);

}  // namespace game::kit
