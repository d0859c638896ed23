/*
 * Builds the common controls of the screens by handing a definition struct to the engine's UI
 * builder and then adjusting the component that comes back. Text and Icon are the small pieces
 * that the composite controls reuse for their captions and pictures. Definitions arrive by value
 * and their strings and callbacks are moved out, so a moved field must not be read again later in
 * the function. Several controls fall back to a flat colour when their sprite did not load.
 */
#include "kit/Widgets.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Modal.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace game::kit {

using engine::UiBuilder;

std::string UiSprite(std::string_view name) { return "Sprites/ui/" + std::string(name); }

namespace {
// The component's object must have a RectTransform, as the lookup is not checked.
glm::vec2 SizeOf(const engine::Component* c) { return c->gameObject().GetComponent<engine::RectTransform>()->size(); }
}  // namespace

engine::Text* Text(Parent parent, TextDef d) {
    engine::Text* t =
        UiBuilder::MakeText(parent, std::move(d.name), d.rect, std::move(d.text), d.size, d.look.font, d.align);
    t->color = d.colour;
    t->outline = d.look.outline;
    t->outlineWidth = d.look.outlineWidth;
    t->outlineColor = d.look.outlineColour;
    t->shadow = d.look.shadow;
    t->wrap = d.wrap;
    t->args = std::move(d.args);
    // An explicit minimum size wins over the look's shrink flag. With shrink alone, a text of size
    // 40 may go down to 20.
    if (d.minSize > 0)
        t->minFontSize = d.minSize;
    else if (d.look.shrink)
        t->minFontSize = t->fontSize / 2;
    return t;
}

engine::Image* Icon(Parent parent, IconDef d) {
    engine::Image* img = UiBuilder::MakeImage(parent, std::move(d.name), d.rect, d.sprite, d.colour);
    img->preserveAspect = true;
    // An icon takes no pointer input, so a press on it can reach the control it decorates.
    img->raycastTarget = false;
    return img;
}

engine::Button* Button(Parent parent, ButtonDef d) {
    return UiBuilder::MakeButton(parent, std::move(d.name), std::move(d.label), UiBuilder::LoadSprite(d.sprite), d.rect,
                                 std::move(d.onClick));
}

engine::Button* RoundButton(Parent parent, RoundButtonDef d) {
    engine::Button* b = UiBuilder::MakeIconButton(parent, std::move(d.name), UiBuilder::LoadSprite(d.base),
                                                  UiBuilder::LoadSprite(d.icon), d.rect, std::move(d.onClick),
                                                  d.iconScale, std::move(d.iconName));
    auto* img = b->gameObject().GetComponent<engine::Image>();
    if (!img->sprite) img->color = colour::kFlatRound;
    if (d.sliced) {
        // A sliced base stretches to its rect, so the aspect ratio is released as well.
        img->type = engine::Image::Type::Sliced;
        img->preserveAspect = false;
    }
    if (!d.caption.empty()) {
        // The caption box is 40 px wider than the button, so a 100 px button gets a 140 px
        // caption, set 16 px past its bottom edge.
        const glm::vec2 size = SizeOf(b);
        Text(b, {.name = "Caption",
                 .rect = UiRect::Bottom(-16.f, size.x + 40.f, 30.f),
                 .text = std::move(d.caption),
                 .size = 22,
                 .look = {.outlineWidth = 2.5f}});
    }
    return b;
}

// The three layouts differ in who builds the contents: Face and Shop add their own icon and text
// to an empty button, while Panel leaves both to the builder. A textSize of zero or less selects
// the layout's default size.
Pill IconPill(Parent parent, PillDef d) {
    Pill p;
    switch (d.layout) {
        case PillLayout::Face: {
            p.button = UiBuilder::MakeButton(parent, std::move(d.name), "", UiBuilder::LoadSprite(d.sprite), d.rect,
                                             std::move(d.onClick));
            const glm::vec2 size = SizeOf(p.button);
            // For a button 120 px high the face is 100 and the icon side 80. The icon's centre
            // then lies at x 68 and y 52, the text starts at x 116, and the default text size is
            // 55.
            const float face = size.y - 20.f;  // the face above the base lip
            const float side = face * 0.8f;
            Icon(p.button, {.name = "Icon",
                            .rect = UiRect::At(28.f + side * 0.5f, face * 0.5f + 2.f, side, side),
                            .sprite = d.icon});
            p.label =
                Text(p.button, {.name = "Text",
                                .rect = UiRect::Fill(36.f + side, 6.f, 30.f, 22.f),
                                .text = std::move(d.label),
                                .size = d.textSize > 0 ? d.textSize : static_cast<int>(face * 0.55f),
                                .look = {.outlineWidth = 3.f, .outlineColour = colour::kOutline, .shadow = true}});
            break;
        }
        case PillLayout::Shop: {
            p.button = UiBuilder::MakeButton(parent, std::move(d.name), "", UiBuilder::LoadSprite(d.sprite), d.rect,
                                             std::move(d.onClick));
            // The icon sits 6 px above the middle to allow for the base lip: at a height of 100
            // its centre is at 44.
            const float h = SizeOf(p.button).y;
            Icon(p.button,
                 {.name = "icon", .rect = UiRect::TopLeft(24.f + 32.f, h * 0.5f - 6.f, 58.f, 58.f), .sprite = d.icon});
            p.label = Text(p.button, {.name = "Text",
                                      .rect = UiRect::Fill(92.f, 8.f, 22.f, 20.f),
                                      .text = std::move(d.label),
                                      .size = d.textSize > 0 ? d.textSize : 42,
                                      .look = look::kNumber});
            break;
        }
        case PillLayout::Panel: {
            p.button = UiBuilder::MakePillButton(parent, std::move(d.name), d.rect, UiBuilder::LoadSprite(d.sprite),
                                                 std::move(d.label), UiBuilder::LoadSprite(d.icon),
                                                 d.textSize > 0 ? d.textSize : 40, std::move(d.onClick));
            // The builder made the label itself, so it is fetched by its child name; if there is
            // no such child, p.label is not set here.
            if (engine::Transform* t = p.button->transform().Find("txt"))
                p.label = t->gameObject().GetComponent<engine::Text>();
            break;
        }
    }
    return p;
}

// Returns the title text, not the band, so that a caller can change the wording later. The default
// title box leaves 80 px free on each side: a band of 600 gets a box 440 wide centred at 300. The
// width comes from sizeDelta, so a stretched rect needs its own titleRect.
engine::Text* Ribbon(Parent parent, RibbonDef d) {
    engine::Image* band = UiBuilder::MakeImage(parent, std::move(d.name), d.rect, UiSprite("panel_header"));
    band->raycastTarget = false;
    if (d.sliced) band->type = engine::Image::Type::Sliced;
    if (!band->sprite) band->color = colour::kFlatRibbon;
    const float w = d.rect.sizeDelta.x;
    return Text(band, {.name = std::move(d.titleName),
                       .rect = d.titleRect ? *d.titleRect : UiRect::At(w * 0.5f, 43.f, w - 160.f, 56.f),
                       .text = std::move(d.title),
                       .size = d.size,
                       .colour = d.colour,
                       .look = d.look});
}

// The Modal goes on the parent object itself, so the parent should be the dialog's own root. The
// dim is created before the panel to lie behind it, and callers add their content to the returned
// panel.
engine::Image* Dialog(Parent parent, DialogDef d) {
    parent.t->gameObject().AddComponent<engine::Modal>();  // the dialog drawn under it
    UiBuilder::MakeOverlay(parent, "Dim", colour::kDialogDim);
    engine::Image* panel = UiBuilder::MakePanel(parent, "Panel", UiRect::Centered(d.width, d.height, 0.f, 20.f));
    Ribbon(panel, {.title = std::move(d.title)});
    return panel;
}

engine::UiBuilder::Dialog Card(Parent parent, CardDef d) {
    return UiBuilder::MakeDialog(parent, std::move(d.name), d.top, d.height, std::move(d.title), d.width);
}

// The light box uses fixed positions, while the plain one scales its contents with its height.
// Both start at "0", and the caller writes the real count through the returned text.
CoinBox Coins(Parent parent, CoinBoxDef d) {
    CoinBox c;
    if (d.light) {
        c.box = UiBuilder::MakePanel(parent, std::move(d.name), d.rect, UiBuilder::LoadSprite(UiSprite("panel_light")));
        c.box->raycastTarget = false;
        Icon(c.box, {.name = "icon", .rect = UiRect::At(40.f, 40.f, 60.f, 60.f), .sprite = UiSprite("icon_coin")});
        c.count = Text(c.box, {.name = "txtCoin",
                               .rect = UiRect::Fill(76.f, 8.f, 18.f, 10.f),
                               .text = "0",
                               .size = 40,
                               .colour = colour::kGold,
                               .align = Align::Right,
                               .look = look::kNumber});
        return c;
    }
    c.box = UiBuilder::MakePanel(parent, std::move(d.name), d.rect);
    c.box->raycastTarget = false;
    const glm::vec2 size = c.box->rectTransform().size();
    // The coin is 10 px taller than its box: a height of 60 gives an icon of 70 centred at x 31.5,
    // a text inset of 66.5 and a text size of 33.
    const float icon = size.y + 10.f;
    Icon(c.box, {.name = "imgCoin",
                 .rect = UiRect::At(icon * 0.45f, size.y * 0.5f, icon, icon),
                 .sprite = UiSprite("icon_coin")});
    c.count = Text(c.box, {.name = "txtCoin",
                           .rect = UiRect::Fill(icon * 0.95f, 6.f, 20.f, 6.f),
                           .text = "0",
                           .size = static_cast<int>(size.y * 0.56f),
                           .colour = colour::kCream});
    return c;
}

// The dot's centre lies 0.45 of its size in from the corner, so a dot of 40 is centred 18 px in
// and sticks out by 2 px. It starts hidden, and the caller activates its object when there is
// something to show.
engine::Image* Badge(Parent button, float size) {
    engine::Image* dot = UiBuilder::MakeImage(
        button, "redPoint", UiRect::TopRight(size * 0.45f, size * 0.45f, size, size), UiSprite("red_dot"));
    if (!dot->sprite) dot->color = colour::kFlatBadge;
    dot->raycastTarget = false;
    dot->gameObject().SetActive(false);
    return dot;
}

}  // namespace game::kit
