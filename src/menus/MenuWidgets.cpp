/*
 * Assembles the shared menu pieces from UiBuilder primitives and returns the part a caller goes on
 * to use. Sizes are derived from the resolved rectangle of the outer element, so that element is
 * made first and its children are measured from it. Decorative images give up raycasts to let
 * presses reach what lies beneath them. Some pieces fall back to a flat colour when their sprite
 * did not load.
 */
#include "menus/MenuWidgets.h"

#include "data/BalanceText.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace game::menus {

using engine::UiBuilder;
using engine::UiRect;

// The icon is 10 px taller than the pill and overhangs it. For a height of 60 the icon is 70 wide,
// centred at x = 31.5, so it ends at 66.5, which is also where the text area begins; the font size
// is 33.
engine::Text* MakeCoinPill(Parent parent, std::string name, const UiRect& rect) {
    engine::Image* pill = UiBuilder::MakePanel(parent, std::move(name), rect);
    pill->raycastTarget = false;
    const glm::vec2 size = pill->rectTransform().size();
    const float icon = size.y + 10.f;
    engine::Image* coin = UiBuilder::MakeImage(pill, "imgCoin", UiRect::At(icon * 0.45f, size.y * 0.5f, icon, icon),
                                               "Sprites/ui/icon_coin");
    coin->preserveAspect = true;
    coin->raycastTarget = false;
    engine::Text* txt = UiBuilder::MakeText(pill, "txtCoin", UiRect::Fill(icon * 0.95f, 6.f, 20.f, 6.f), "0",
                                            static_cast<int>(size.y * 0.56f), engine::Text::FontKind::Display,
                                            engine::Text::HAlign::Center);
    txt->color = {1.f, 0.93f, 0.6f, 1.f};
    txt->outline = true;
    auto* balance = txt->gameObject().AddComponent<BalanceText>();
    balance->text = txt;
    balance->SetType(BalanceType::GOLD);
    return txt;
}

engine::Button* MakeRoundButton(Parent parent, std::string name, std::string_view icon, const UiRect& rect,
                                std::string caption, std::function<void()> onClick) {
    engine::Button* b =
        UiBuilder::MakeIconButton(parent, std::move(name), UiBuilder::LoadSprite("Sprites/ui/btn_round"),
                                  UiBuilder::LoadSprite(icon), rect, std::move(onClick));
    // Without the round sprite the button would have no face of its own, so it gets a plain blue.
    if (!b->gameObject().GetComponent<engine::Image>()->sprite)
        b->gameObject().GetComponent<engine::Image>()->color = {0.2f, 0.45f, 0.9f, 1.f};
    if (!caption.empty()) {
        const glm::vec2 size = b->gameObject().GetComponent<engine::RectTransform>()->size();
        // The negative offset hangs the caption below the button, and the extra 40 px of width
        // lets it run past both sides.
        engine::Text* t = UiBuilder::MakeText(b, "Caption", UiRect::Bottom(-16.f, size.x + 40.f, 30.f),
                                              std::move(caption), 22, engine::Text::FontKind::Display);
        t->outline = true;
        t->outlineWidth = 2.5f;
    }
    return b;
}

engine::Button* MakeIconPill(Parent parent, std::string name, std::string label, std::string_view sprite,
                             std::string_view icon, const UiRect& rect, int textSize) {
    engine::Button* b = UiBuilder::MakeButton(parent, std::move(name), "", UiBuilder::LoadSprite(sprite), rect);
    const glm::vec2 size = b->gameObject().GetComponent<engine::RectTransform>()->size();
    // Icon and label are fitted to the face, not the full height. At a height of 120 the face is
    // 100 and the icon 80, spanning x 28 to 108; the label starts at 116 with font size 55 unless
    // textSize is above 0.
    const float face = size.y - 20.f;  // the face above the base lip
    const float side = face * 0.8f;
    engine::Image* ic =
        UiBuilder::MakeImage(b, "Icon", UiRect::At(28.f + side * 0.5f, face * 0.5f + 2.f, side, side), icon);
    ic->preserveAspect = true;
    ic->raycastTarget = false;
    engine::Text* t =
        UiBuilder::MakeText(b, "Text", UiRect::Fill(36.f + side, 6.f, 30.f, 22.f), std::move(label),
                            textSize > 0 ? textSize : static_cast<int>(face * 0.55f), engine::Text::FontKind::Display);
    t->outline = true;
    t->outlineWidth = 3.f;
    t->outlineColor = UiBuilder::style().outlineColor;
    t->shadow = true;
    return b;
}

engine::Image* MakeDialog(Parent parent, const std::string& title, float width, float height) {
    // The dim is made before the panel so that it lies under it. Both are children of parent, so
    // hiding the returned panel alone leaves the dim up and still taking presses.
    UiBuilder::MakeOverlay(parent, "Dim", {0.f, 0.f, 0.02f, 0.72f});
    engine::Image* panel = UiBuilder::MakePanel(parent, "Panel", UiRect::Centered(width, height, 0.f, 20.f));
    engine::Image* ribbon =
        UiBuilder::MakeImage(panel, "Header", UiRect::Top(0.f, 480.f, 100.f), "Sprites/ui/panel_header");
    ribbon->raycastTarget = false;
    if (!ribbon->sprite) ribbon->color = {0.6f, 0.15f, 0.55f, 1.f};
    // The title sits in the ribbon's band (y 14..72 of its 100 px).
    engine::Text* t = UiBuilder::MakeTitle(ribbon, "Title", UiRect::At(240.f, 43.f, 320.f, 56.f), title, 42);
    t->color = {1.f, 1.f, 1.f, 1.f};
    return panel;
}

engine::Image* MakeBadge(Parent button, float size) {
    engine::Image* dot = UiBuilder::MakeImage(
        button, "redPoint", UiRect::TopRight(size * 0.45f, size * 0.45f, size, size), "Sprites/ui/red_dot");
    if (!dot->sprite) dot->color = {0.9f, 0.15f, 0.2f, 1.f};
    dot->raycastTarget = false;
    // The badge starts inactive; a caller shows it by activating the returned image's object.
    dot->gameObject().SetActive(false);
    return dot;
}

}  // namespace game::menus
