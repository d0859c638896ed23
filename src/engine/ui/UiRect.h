#pragma once
#include <glm/vec2.hpp>

namespace engine {

class RectTransform;

// Where a builder places an element in its parent, written the way screens are laid out:
// canvas px, x right, y DOWN, sizes in px. Apply() turns it into anchors/pivot/position.
struct UiRect {
    glm::vec2 anchorMin{0.5f, 0.5f};
    glm::vec2 anchorMax{0.5f, 0.5f};
    glm::vec2 pivot{0.5f, 0.5f};
    glm::vec2 anchoredPosition{0.f, 0.f};  // y up, as RectTransform takes it
    glm::vec2 sizeDelta{0.f, 0.f};

    // Centre at (x, y) from the parent's top-left corner.
    static UiRect At(float x, float y, float w, float h);
    // Centred on the parent's centre, moved by (dx, dy).
    static UiRect Centered(float w, float h, float dx = 0.f, float dy = 0.f);
    // Horizontally centred (moved by dx), centre y px below the parent's top edge.
    static UiRect Top(float y, float w, float h, float dx = 0.f);
    // Horizontally centred (moved by dx), centre y px above the parent's bottom edge.
    static UiRect Bottom(float y, float w, float h, float dx = 0.f);
    // Centre (x, y) px in from the parent's top-left / top-right corner.
    static UiRect TopLeft(float x, float y, float w, float h);
    static UiRect TopRight(float x, float y, float w, float h);
    // Stretched over the parent, inset by the margins.
    static UiRect Fill(float left = 0.f, float top = 0.f, float right = 0.f, float bottom = 0.f);
    // Full width of the parent (inset left/right), h tall, its centre y px below the top.
    static UiRect TopStretch(float y, float h, float left = 0.f, float right = 0.f);

    void Apply(RectTransform& rt) const;
};

}  // namespace engine
