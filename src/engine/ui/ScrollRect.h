#pragma once
#include <glm/vec2.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/render/RenderTypes.h"
#include "engine/ui/DragHandler.h"

namespace engine {

class RectTransform;

// Drags a content rect inside a viewport (vertical, optionally horizontal), with inertia after
// release and an elastic pull back past the ends. Runs in real time. The content must be a
// child of the viewport (the viewport defaults to this object); the viewport gets a RectMask
// so the content is clipped to it.
class ScrollRect : public Behaviour, public DragHandler {
public:
    enum class MovementType { Unrestricted, Elastic, Clamped };

    bool horizontal = false;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    float elasticity = 0.1f;        // seconds to settle back
    bool inertia = true;
    float decelerationRate = 0.135f;  // velocity kept after one second

    RectTransform* content() const { return content_.get(); }
    void SetContent(RectTransform* rt) { content_ = rt; }
    RectTransform* viewport() const;
    void SetViewport(RectTransform* rt);

    // px per second in the viewport's space (y up).
    glm::vec2 velocity() const { return velocity_; }
    void SetVelocity(glm::vec2 v) { velocity_ = v; }
    void StopMovement() { velocity_ = glm::vec2(0.f); }
    bool dragging() const { return dragging_; }

    // 0..1 per axis: x 0 = left end shown, y 0 = bottom end shown, 1 = top end shown.
    glm::vec2 normalizedPosition() const;
    void SetNormalizedPosition(glm::vec2 v);
    float verticalNormalizedPosition() const { return normalizedPosition().y; }
    void SetVerticalNormalizedPosition(float v);
    float horizontalNormalizedPosition() const { return normalizedPosition().x; }
    void SetHorizontalNormalizedPosition(float v);
    // Moves the view by a canvas-px delta (y down), stopping at the content's ends; false when it
    // could not move at all.
    bool ScrollView(glm::vec2 canvasDelta);
    // Scrolls just enough for a canvas rect inside the content to lie within the view.
    void Reveal(const CanvasRect& rect);

    void Start() override;
    void LateUpdate() override;
    void OnBeginDrag(const PointerEvent& e) override;
    void OnDrag(const PointerEvent& e) override;
    void OnEndDrag(const PointerEvent& e) override;

private:
    struct Bounds {
        glm::vec2 min{0.f}, max{0.f};
        glm::vec2 size() const { return max - min; }
    };
    void EnsureMask();
    Bounds ViewBounds() const;
    Bounds ContentBounds() const;  // in the viewport's space, padded up to the view size
    glm::vec2 CalculateOffset(glm::vec2 delta) const;
    glm::vec2 ContentPosition() const;
    void SetContentPosition(glm::vec2 p);
    glm::vec2 CanvasDeltaToView(glm::vec2 canvasDelta) const;

    Ref<RectTransform> content_;
    Ref<RectTransform> viewport_;
    glm::vec2 velocity_{0.f};
    bool dragging_ = false;
    glm::vec2 pointerStart_{0.f};
    glm::vec2 contentStart_{0.f};
    glm::vec2 prevPosition_{0.f};
    glm::vec2 settleVelocity_{0.f};
};

}  // namespace engine
