// The house look in one table: the colours, the text looks and the sprite names every screen
// draws with (menus, the play screen, the platform's own views).
#pragma once

#include <glm/vec4.hpp>
#include <string>
#include <string_view>

#include "engine/ui/Text.h"

namespace game::kit {

using Font = engine::Text::FontKind;
using Align = engine::Text::HAlign;

namespace colour {
inline constexpr glm::vec4 kWhite{1.f, 1.f, 1.f, 1.f};
// Coin counts and prices, the wave caption.
inline constexpr glm::vec4 kGold{1.f, 0.84f, 0.3f, 1.f};
// Titles on panels and the values beside a name.
inline constexpr glm::vec4 kTitle{1.f, 0.92f, 0.55f, 1.f};
// The coin pill's count.
inline constexpr glm::vec4 kCream{1.f, 0.93f, 0.6f, 1.f};
// A prize's amount.
inline constexpr glm::vec4 kPrize{1.f, 0.9f, 0.45f, 1.f};
// Gains, owned counts, "equipped".
inline constexpr glm::vec4 kLime{0.62f, 1.f, 0.35f, 1.f};
// Second-rank captions.
inline constexpr glm::vec4 kPale{0.78f, 0.86f, 1.f, 1.f};
// The map number and high scores on the play screen.
inline constexpr glm::vec4 kCyan{0.55f, 0.95f, 1.f, 1.f};
// The tagline and countdowns.
inline constexpr glm::vec4 kSky{0.55f, 0.9f, 1.f, 1.f};
// A warning the player must read.
inline constexpr glm::vec4 kWarning{1.f, 0.86f, 0.45f, 1.f};
// Small print.
inline constexpr glm::vec4 kNote{0.7f, 0.85f, 1.f, 1.f};
// The dark rim round display lettering.
inline constexpr glm::vec4 kOutline{0.07f, 0.055f, 0.18f, 0.95f};
// The lighter rim an engine label keeps.
inline constexpr glm::vec4 kSoftOutline{0.07f, 0.055f, 0.18f, 0.9f};
// Stand-ins when a sprite cannot be loaded.
inline constexpr glm::vec4 kFlatRound{0.2f, 0.45f, 0.9f, 1.f};
inline constexpr glm::vec4 kFlatRibbon{0.6f, 0.15f, 0.55f, 1.f};
inline constexpr glm::vec4 kFlatBadge{0.9f, 0.15f, 0.2f, 1.f};
// The high-visibility outline of enemy shots, a pink ring in a black one: the pink stays apart
// from every colour of the player's shots in the red-green and blue-yellow colour-blind views as
// in the normal one, the pair stands out from the backgrounds (the palette test holds both).
inline constexpr glm::vec4 kShotRing{1.f, 90.f / 255.f, 150.f / 255.f, 1.f};
inline constexpr glm::vec4 kShotRingDark{0.f, 0.f, 0.f, 1.f};
// Dims behind dialogs.
inline constexpr glm::vec4 kDialogDim{0.f, 0.f, 0.02f, 0.72f};
}  // namespace colour

// "btn_round" -> "Sprites/ui/btn_round".
std::string UiSprite(std::string_view name);

// How a text is drawn, apart from its size, colour and alignment.
struct TextLook {
    Font font = Font::Display;
    bool outline = true;
    float outlineWidth = 2.f;
    glm::vec4 outlineColour = colour::kSoftOutline;
    bool shadow = false;
    // Shrinks down to half its size to fit (every text shrinks to fit its box; this lets it go lower).
    bool shrink = false;
};

namespace look {
// Display lettering with the light rim: captions, names, counts on menus.
inline constexpr TextLook kPlain{};
// Body text with the light rim.
inline constexpr TextLook kBody{.font = Font::Body};
// Body text as it comes, no rim.
inline constexpr TextLook kBare{.font = Font::Body, .outline = false};
// A number or name in display lettering with the dark rim and a shadow; shrinks further to fit.
inline constexpr TextLook kNumber{.outlineColour = colour::kOutline, .shadow = true, .shrink = true};
// A label of the play screen: the light rim and a shadow; shrinks further to fit.
inline constexpr TextLook kPlay{.shadow = true, .shrink = true};
// The same in body lettering (no shadow).
inline constexpr TextLook kPlayBody{.font = Font::Body, .shrink = true};
// A title: a thick dark rim and a shadow.
inline constexpr TextLook kTitle{.outlineWidth = 3.f, .outlineColour = colour::kOutline, .shadow = true};
// A button's caption: the dark rim.
inline constexpr TextLook kCaption{.outlineColour = colour::kOutline};
}  // namespace look

}  // namespace game::kit
