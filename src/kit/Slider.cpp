/*
 * Maps a whole number in a range to a horizontal track and back. Pointer and key input both go
 * through Change, which clamps, redraws and calls onChange only when the value really differs;
 * onCommit follows on release or after a key step. SetValue redraws without either callback.
 * MakeSlider builds the card, links its parts to the Slider and sets the first value last.
 */
#include "kit/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/PointerEvent.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace game::kit {

using engine::UiBuilder;

namespace {
constexpr float kTrackHeight = 28.f;
constexpr float kKnob = 56.f;
constexpr float kInset = 34.f;  // the track's ends from the card's sides
}  // namespace

// std::clamp needs a lower bound that is not above the upper one, so a range with max below min
// collapses to min.
int Slider::Clamp(int v) const { return std::clamp(v, min, std::max(min, max)); }

void Slider::SetValue(int v) {
    value_ = Clamp(v);
    Show();
}

void Slider::Show() {
    // In a range of 0 to 100, a value of 30 on a track 400 px wide gives a share of 0.3 and puts
    // the knob at -200 + 120 = -80. An empty range gives 0 instead of dividing by zero.
    const float share = max > min ? static_cast<float>(value_ - min) / static_cast<float>(max - min) : 0.f;
    if (fill) fill->fillAmount = share;
    if (knob && track) {
        const float w = track->size().x;
        knob->SetAnchoredPosition({-w * 0.5f + w * share, 0.f});
    }
    if (valueText) valueText->SetText(std::to_string(value_) + suffix);
}

// On a track from x 100 to 500, a press at 220 gives a share of 0.3, so 30 in a range of 0 to 100;
// the result is not rounded to step. A press past an end gives min or max, and a track without
// width keeps the current value.
int Slider::ValueAt(float canvasX) const {
    if (!track) return value_;
    const engine::CanvasRect r = track->rect();
    if (r.w <= 0.f) return value_;
    const float share = std::clamp((canvasX - r.x) / r.w, 0.f, 1.f);
    return Clamp(min + static_cast<int>(std::lround(share * static_cast<float>(max - min))));
}

void Slider::Change(int v) {
    v = Clamp(v);
    if (v == value_) return;
    value_ = v;
    Show();
    if (onChange) onChange(value_);
}

void Slider::OnPointerDown(const engine::PointerEvent& e) {
    Selectable::OnPointerDown(e);
    // A key press on the focused slider is no touch on its track: it leaves the value alone.
    if (e.fromNavigation || !IsInteractable()) return;
    dragging_ = true;
    // Taken before Change, so that OnPointerUp can tell a press that ends on its old value from
    // one that altered it.
    pressedAt_ = value_;
    Change(ValueAt(e.canvasPosition.x));
}

void Slider::OnDrag(const engine::PointerEvent& e) {
    if (dragging_ && IsInteractable()) Change(ValueAt(e.canvasPosition.x));
}

void Slider::OnPointerUp(const engine::PointerEvent& e) {
    Selectable::OnPointerUp(e);
    if (!dragging_) return;
    dragging_ = false;
    if (value_ != pressedAt_ && onCommit) onCommit(value_);
}

bool Slider::OnNavigate(glm::vec2 dir) {
    if (dir.x == 0.f || std::abs(dir.y) > std::abs(dir.x)) return false;
    if (!IsInteractable()) return true;  // the key still belongs to it: no jump to a neighbour
    const int before = value_;
    // From between two steps the first press lands on a step.
    const int stepped = dir.x > 0.f ? (value_ - min) / step * step + min + step
                                    : (value_ - min + step - 1) / step * step + min - step;
    // With min 0 and step 10, 37 goes right to 40 or left to 30, and 40 goes to 50 or 30. Change
    // clamps a step beyond the range.
    Change(stepped);
    if (value_ != before && onCommit) onCommit(value_);
    return true;
}

Slider* MakeSlider(Parent parent, SliderDef d) {
    const float height = std::max(d.rect.sizeDelta.y, UiBuilder::style().minButtonHeight);
    d.rect.sizeDelta.y = height;
    engine::Image* card = UiBuilder::MakePanel(parent, std::move(d.name), d.rect,
                                               UiBuilder::LoadSprite(UiSprite("panel_light")));
    card->raycastTarget = true;
    auto* s = card->gameObject().AddComponent<Slider>();
    s->SetTargetGraphic(card);
    const float width = d.rect.sizeDelta.x;
    Text(card, {.name = "Caption",
                .rect = UiRect::TopLeft(kInset + (width * 0.62f) * 0.5f - 10.f, 28.f, width * 0.62f, 38.f),
                .text = std::move(d.caption),
                .size = 30,
                .align = Align::Left,
                .look = look::kCaption});
    s->valueText = Text(card, {.name = "Value",
                               .rect = UiRect::TopRight(kInset + 60.f - 10.f, 28.f, 120.f, 38.f),
                               .text = "",
                               .size = 30,
                               .colour = colour::kTitle,
                               .align = Align::Right,
                               .look = look::kNumber});
    // At a height of 88, insets of 88 - 18 - 28 = 42 above and 18 below leave the track its 28 px.
    engine::Image* trough = UiBuilder::MakeImage(card, "Track", UiRect::Fill(kInset, height - 18.f - kTrackHeight, kInset, 18.f),
                                                 UiBuilder::LoadSprite(UiSprite("bar_bg")));
    trough->type = engine::Image::Type::Sliced;
    trough->raycastTarget = false;
    if (!trough->sprite) trough->color = colour::kOutline;
    s->track = &trough->rectTransform();
    s->fill = UiBuilder::MakeImage(trough, "Fill", UiRect::Fill(), UiBuilder::LoadSprite(UiSprite("slider_fill")));
    s->fill->type = engine::Image::Type::Filled;
    s->fill->fillMethod = engine::Image::FillMethod::Horizontal;
    s->fill->raycastTarget = false;
    if (!s->fill->sprite) s->fill->color = colour::kSky;
    engine::Image* knob =
        UiBuilder::MakeImage(trough, "Knob", UiRect::Centered(kKnob, kKnob), UiBuilder::LoadSprite(UiSprite("slider_knob")));
    knob->raycastTarget = false;
    knob->preserveAspect = true;
    if (!knob->sprite) knob->color = colour::kWhite;
    s->knob = &knob->rectTransform();
    s->onChange = std::move(d.onChange);
    s->onCommit = std::move(d.onCommit);
    // This clamps to the default range of 0 to 100; a caller that sets another min or max
    // afterwards must call SetValue again to redraw.
    s->SetValue(d.value);
    return s;
}

}  // namespace game::kit
