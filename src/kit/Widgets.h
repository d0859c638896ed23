// The widgets every screen is built from, each made from a small description:
//   kit::Text(card, {.name = "txtScore", .rect = r, .text = "Score: 0", .size = 46, .look = kit::look::kPlay});
// Fields left out take the house defaults of kit/Style.h.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "engine/core/Catalogue.h"
#include "engine/ui/UiBuilder.h"
#include "engine/ui/UiRect.h"
#include "kit/Style.h"

namespace engine {
class Button;
class Image;
class RectTransform;
}  // namespace engine

namespace game::kit {

using Parent = engine::UiBuilder::Parent;
using engine::UiRect;

struct TextDef {
    std::string name;
    UiRect rect;
    std::string text;
    int size = 32;
    glm::vec4 colour = colour::kWhite;
    Align align = Align::Center;
    TextLook look = look::kPlain;
    int minSize = 0;  // the smallest size it shrinks to; 0: the look's
    bool wrap = false;  // breaks into lines at the box's width
    engine::Catalogue::Args args = {};  // the values of the text's placeholders ("LEVEL {level}")
};
engine::Text* Text(Parent parent, TextDef def);

// A picture that keeps its aspect and takes no presses.
struct IconDef {
    std::string name;
    UiRect rect;
    std::string sprite;  // full path; kit::UiSprite for the ui sheet
    glm::vec4 colour = colour::kWhite;
};
engine::Image* Icon(Parent parent, IconDef def);

// A sliced button with an optional centred caption (child "Text"); heights under the house
// minimum are raised to it.
struct ButtonDef {
    std::string name;
    UiRect rect;
    std::string label;
    std::string sprite = UiSprite("btn_green");
    std::function<void()> onClick = {};
};
engine::Button* Button(Parent parent, ButtonDef def);

// A round glossy button with an icon and, when caption is not empty, a small caption under it.
struct RoundButtonDef {
    std::string name;
    UiRect rect;
    std::string icon;  // full path
    std::string caption = {};
    float iconScale = 0.62f;  // of the button's shorter side
    std::string iconName = "Icon";
    std::string base = UiSprite("btn_round");
    // The base stretches over the rect (a sliced pill) instead of keeping its aspect.
    bool sliced = false;
    std::function<void()> onClick = {};
};
engine::Button* RoundButton(Parent parent, RoundButtonDef def);

// A pill button with an icon left of its label. The layouts differ in where the icon sits:
//   Face  - icon sized to the face above the base lip, label beside it ("Icon", "Text");
//   Shop  - a 58 px icon near the left end, label in a number look ("icon", "Text");
//   Panel - a 64 px icon at the left, label a play-screen label ("icon", "txt").
enum class PillLayout { Face, Shop, Panel };
struct PillDef {
    std::string name;
    UiRect rect;
    std::string sprite;  // full path
    std::string icon;    // full path
    std::string label;
    int textSize = 0;  // 0: the layout's own
    PillLayout layout = PillLayout::Face;
    std::function<void()> onClick = {};
};
struct Pill {
    engine::Button* button = nullptr;
    engine::Text* label = nullptr;
};
Pill IconPill(Parent parent, PillDef def);

// A title on the magenta ribbon; returns the title.
struct RibbonDef {
    std::string name = "Header";
    UiRect rect = UiRect::Top(0.f, 480.f, 100.f);
    std::string title;
    int size = 42;
    glm::vec4 colour = colour::kWhite;
    TextLook look = look::kTitle;
    // Where the title sits on the band; by default the band's 320 px middle at the height of
    // its lettering (y 43 of 100).
    std::optional<UiRect> titleRect = {};
    std::string titleName = "Title";
    bool sliced = false;
};
engine::Text* Ribbon(Parent parent, RibbonDef def);

// A centred dialog: a full-screen dim ("Dim") that takes presses, the panel ("Panel") and a
// ribbon title over its top edge; `parent` becomes modal (the focus stays inside). Returns the
// panel (children go inside it).
struct DialogDef {
    std::string title;
    float width = 560.f;
    float height = 560.f;
};
engine::Image* Dialog(Parent parent, DialogDef def);

// The play screen's modal card: over the whole parent a dim ("goBg") that takes every press,
// a card ("card", centred, its top `top` px below the parent's top) and a title ribbon
// ("header" with "txtTitle") across the card's top edge.
struct CardDef {
    std::string name;
    float top = 0.f;
    float height = 600.f;
    std::string title;
    float width = 580.f;
};
engine::UiBuilder::Dialog Card(Parent parent, CardDef def);

// The coin balance: a dark pill with the coin icon and the count, or a light box with the
// icon and a gold count. Returns the count's label (the caller keeps it current).
struct CoinBoxDef {
    std::string name = "Coin";
    UiRect rect;
    bool light = false;
};
struct CoinBox {
    engine::Image* box = nullptr;
    engine::Text* count = nullptr;
};
CoinBox Coins(Parent parent, CoinBoxDef def);

// A red badge at the top-right corner of a button (hidden).
engine::Image* Badge(Parent button, float size = 34.f);

}  // namespace game::kit
