#pragma once
#include <array>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>

#include "engine/core/Behaviour.h"
#include "engine/render/RenderTypes.h"

namespace engine {

// A rectangle in an element's own space: canvas px, relative to its pivot, y up.
struct LocalRect {
    float x = 0.f, y = 0.f, width = 0.f, height = 0.f;
    glm::vec2 min() const { return {x, y}; }
    glm::vec2 max() const { return {x + width, y + height}; }
    glm::vec2 size() const { return {width, height}; }
    glm::vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    bool Contains(glm::vec2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
};

// Rect layout of a UI element inside its parent's rect, in canvas px with y up:
//   size            = (anchorMax - anchorMin) * parentSize + sizeDelta
//   pivot position  = lerp(anchorMin, anchorMax, pivot) in the parent rect + anchoredPosition
// The object's Transform localPosition follows (world units: px / 100, y up), so transform
// tweens and world positions of UI elements work; a move made on the Transform is taken back
// into anchoredPosition at the next query. Anchors (0,0) are the parent's bottom-left.
// An element with no parent lays out in the full 720x1280 canvas centred on the world origin;
// one under a non-UI object in a zero-size rect at that object's origin.
class RectTransform : public Behaviour {
public:
    static constexpr float kPixelsPerUnit = 100.f;

    glm::vec2 anchorMin() const { return anchorMin_; }
    glm::vec2 anchorMax() const { return anchorMax_; }
    glm::vec2 pivot() const { return pivot_; }
    glm::vec2 sizeDelta() const { return sizeDelta_; }
    glm::vec2 anchoredPosition() const;

    void SetAnchorMin(glm::vec2 v);
    void SetAnchorMax(glm::vec2 v);
    void SetAnchors(glm::vec2 min, glm::vec2 max);
    void SetPivot(glm::vec2 v);
    void SetSizeDelta(glm::vec2 v);
    void SetAnchoredPosition(glm::vec2 v);
    // Sets sizeDelta so that the rect gets this size under the current anchors.
    void SetSize(glm::vec2 sizePx);
    // Anchors, pivot, position and size in one go.
    void Set(glm::vec2 anchorMin, glm::vec2 anchorMax, glm::vec2 pivot, glm::vec2 anchoredPosition,
             glm::vec2 sizeDelta);

    glm::vec2 size() const;         // px, before the object's scale
    LocalRect localRect() const;    // px around the pivot, y up
    // Axis-aligned bounds on the canvas as drawn (world scale and rotation included):
    // canvas px, origin top-left, y down.
    CanvasRect rect() const;
    glm::vec2 canvasCenter() const;
    // Corners as drawn: top-left, top-right, bottom-right, bottom-left (canvas px).
    std::array<glm::vec2, 4> CanvasCorners() const;
    glm::vec2 LocalToCanvas(glm::vec2 localPx) const;
    glm::vec2 CanvasToLocal(glm::vec2 canvasPx) const;
    // True when the canvas point lies in the rect as drawn (a button scaled to 1.1 grows).
    bool Contains(glm::vec2 canvasPoint) const;

    // The parent element's rect transform, or null.
    RectTransform* parentRect() const;
    // Lays this element out against its parent now (queries do it on their own).
    void Refresh() const;

    // Canvas px <-> world units of the UI (the canvas is fixed on the world origin).
    static glm::vec2 CanvasToWorld(glm::vec2 canvas);
    static glm::vec2 WorldToCanvas(glm::vec2 world);

    // Local px -> canvas px for many points (drawing).
    struct CanvasMap {
        glm::mat4 m{1.f};
        glm::vec2 operator()(glm::vec2 localPx) const;
    };
    CanvasMap canvasMap() const;

private:
    struct Frame {
        glm::vec2 anchorRef{0.f};
        glm::vec2 size{0.f};
    };
    Frame ComputeFrame() const;

    glm::vec2 anchorMin_{0.5f, 0.5f};
    glm::vec2 anchorMax_{0.5f, 0.5f};
    glm::vec2 pivot_{0.5f, 0.5f};
    glm::vec2 sizeDelta_{100.f, 100.f};
    mutable glm::vec2 anchoredPosition_{0.f, 0.f};
    // Layout state as last written to the Transform, to tell our writes from outside moves.
    mutable bool synced_ = false;
    mutable glm::vec2 written_{0.f};
    mutable glm::vec2 lastRef_{0.f};
    mutable glm::vec2 size_{0.f};
    mutable const void* lastParent_ = nullptr;
};

}  // namespace engine
