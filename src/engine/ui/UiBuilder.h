#pragma once
#include <functional>
#include <glm/vec4.hpp>
#include <string>
#include <string_view>

#include "engine/render/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"

namespace engine {

class Button;
class Canvas;
class Component;
class GameObject;
class Image;
class RectTransform;
class Scene;
class ScrollRect;
class Transform;

// Builds the game's screens from code in one consistent look: dark translucent rounded panels
// with a light rim, glossy pill buttons at least 88 px tall with display-font labels,
// outlined titles. Every element gets a RectTransform placed by a UiRect.
class UiBuilder {
public:
    // Anything to build under: a transform, an object or one of its components.
    struct Parent {
        Transform* t = nullptr;
        Parent(Transform* transform) : t(transform) {}
        Parent(GameObject* object);
        Parent(Component* component);
    };

    struct Style {
        std::string panelSprite = "Sprites/ui/panel";
        std::string cardSprite = "Sprites/ui/panel_light";
        std::string buttonSprite = "Sprites/ui/btn_green";
        std::string overlaySprite = "Sprites/ui/mask";
        std::string headerSprite = "Sprites/ui/panel_header";
        std::string barBackSprite = "Sprites/ui/bar_bg";
        std::string barFillSprite = "Sprites/ui/bar_fill";
        glm::vec4 flatPanelColor{0.09f, 0.07f, 0.22f, 0.86f};  // when no sprite can be loaded
        glm::vec4 flatButtonColor{0.24f, 0.72f, 0.32f, 1.f};
        glm::vec4 textColor{1.f, 1.f, 1.f, 1.f};
        glm::vec4 titleColor{1.f, 0.92f, 0.55f, 1.f};
        glm::vec4 outlineColor{0.07f, 0.055f, 0.18f, 0.95f};
        glm::vec4 dialogDimColor{0.02f, 0.01f, 0.08f, 0.72f};
        int textSize = 32;
        int titleSize = 60;
        int buttonTextSize = 44;
        float minButtonHeight = 88.f;
    };
    static Style& style();

    // A root canvas (fills the 720x1280 canvas) with its own object.
    static Canvas* MakeCanvas(Scene& scene, std::string name, int sortingOrder = 0);
    // An empty element (a group to lay others out in).
    static RectTransform* MakeRect(Parent parent, std::string name, const UiRect& rect);
    static Image* MakeImage(Parent parent, std::string name, const UiRect& rect, SpritePtr sprite,
                            glm::vec4 color = {1.f, 1.f, 1.f, 1.f});
    static Image* MakeImage(Parent parent, std::string name, const UiRect& rect, std::string_view spritePath,
                            glm::vec4 color = {1.f, 1.f, 1.f, 1.f});
    // A 9-sliced panel (the style's panel sprite when none is given). Takes presses, so what
    // is behind a dialog is not pressed through it.
    static Image* MakePanel(Parent parent, std::string name, const UiRect& rect, SpritePtr sprite = nullptr);
    // size 0: the style's text size.
    static Text* MakeText(Parent parent, std::string name, const UiRect& rect, std::string text, int size = 0,
                          Text::FontKind font = Text::FontKind::Body,
                          Text::HAlign align = Text::HAlign::Center);
    // Display font, title colour, outlined, shrinks to fit.
    static Text* MakeTitle(Parent parent, std::string name, const UiRect& rect, std::string text, int size = 0);
    // A sliced button (the style's button sprite when none is given) with a child "Text" label.
    // Heights under minButtonHeight are raised to it.
    static Button* MakeButton(Parent parent, std::string name, std::string label, SpritePtr sprite,
                              const UiRect& rect, std::function<void()> onClick = {});
    // An outlined label for play screens (the display font is also shadowed) that shrinks down
    // to half its size to fit.
    static Text* MakeLabel(Parent parent, std::string name, const UiRect& rect, std::string text, int size,
                           glm::vec4 color = {1.f, 1.f, 1.f, 1.f}, Text::FontKind font = Text::FontKind::Display,
                           Text::HAlign align = Text::HAlign::Center);
    // A picture that keeps its aspect and takes no presses.
    static Image* MakeIcon(Parent parent, std::string name, const UiRect& rect, SpritePtr sprite);
    // A button showing a base sprite with an icon (child iconName, iconScale of the button's
    // shorter side) centred on it.
    static Button* MakeIconButton(Parent parent, std::string name, SpritePtr base, SpritePtr icon,
                                  const UiRect& rect, std::function<void()> onClick = {}, float iconScale = 0.62f,
                                  std::string iconName = "Icon");
    // A wide sliced button with a caption (child "txt") and an optional icon left of it
    // (child "icon"). rect is not stretched.
    static Button* MakePillButton(Parent parent, std::string name, const UiRect& rect, SpritePtr sprite,
                                  std::string caption, SpritePtr icon = nullptr, int captionSize = 40,
                                  std::function<void()> onClick = {});

    // A modal dialog over the whole parent: a dim ("goBg") that takes every press, a card
    // ("card", cardWidth wide, centred, its top cardTop px below the parent's top) and a title
    // ribbon ("header" with "txtTitle") across the card's top edge.
    struct Dialog {
        RectTransform* root = nullptr;
        Image* dim = nullptr;
        Image* card = nullptr;
        Image* header = nullptr;
        Text* title = nullptr;
    };
    static Dialog MakeDialog(Parent parent, std::string name, float cardTop, float cardHeight, std::string title,
                             float cardWidth = 580.f);
    // A clipped vertical scroll view; its child "Content" spans the width, is contentHeight
    // tall and starts at the top.
    static ScrollRect* MakeScrollView(Parent parent, std::string name, const UiRect& rect, float contentHeight);
    // A full-screen dim that takes every press behind it.
    static Image* MakeOverlay(Parent parent, std::string name, glm::vec4 color = {0.f, 0.f, 0.f, 0.7f});
    // A progress bar; returns the fill image (Filled, horizontal) whose fillAmount shows the value.
    static Image* MakeBar(Parent parent, std::string name, const UiRect& rect, float fill = 1.f);

    // The sprite at that path, or null when no renderer exists (then drawn as a flat colour).
    static SpritePtr LoadSprite(std::string_view path);
};

}  // namespace engine
