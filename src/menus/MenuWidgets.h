// Building blocks shared by the menu screens: the coin pill, round icon buttons with a caption,
// dialog frames with a ribbon title.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/ui/UiBuilder.h"

namespace engine {
class Button;
class Image;
class RectTransform;
class Text;
}  // namespace engine

namespace game::menus {

using Parent = engine::UiBuilder::Parent;

// The coin balance: a dark pill with the coin icon and the count (a live GOLD balance label).
// Returns the count's label.
engine::Text* MakeCoinPill(Parent parent, std::string name, const engine::UiRect& rect);

// A round glossy button with an icon and, when caption is not empty, a small caption under it.
engine::Button* MakeRoundButton(Parent parent, std::string name, std::string_view icon, const engine::UiRect& rect,
                                std::string caption = {}, std::function<void()> onClick = {});

// A pill button with an icon left of its label.
engine::Button* MakeIconPill(Parent parent, std::string name, std::string label, std::string_view sprite,
                             std::string_view icon, const engine::UiRect& rect, int textSize = 0);

// A centred dialog: a full-screen dim that takes presses, the panel and a ribbon title over its
// top edge. Returns the panel (children go inside it).
engine::Image* MakeDialog(Parent parent, const std::string& title, float width, float height);

// A red badge at the top-right corner of a button (hidden).
engine::Image* MakeBadge(Parent button, float size = 34.f);

}  // namespace game::menus
