#pragma once
#include <vector>
#include <functional>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/PointerEvent.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"

namespace engine {

class Collider2D;

class Graphic;

// Turns the primary pointer (Input) into pointer events, once per frame in the pointer phase
// (so it works at time scale 0):
// - a press goes to the topmost UI raycast target under the pointer (canvases by sorting key,
//   later siblings above earlier ones, canvas groups that do not block skipped), delivered to
//   the nearest object from the hit upward with a PointerHandler (a button), else to the hit
//   object; the release goes to the same object, and a click follows when it is released over
//   that same handler;
// - the nearest DragHandler above the hit gets the drag once the pointer moves past
//   dragThreshold, which cancels the press (no click);
// - a press that no UI takes goes to the world object whose collider is under the pointer:
//   OnPointerDown, OnDrag while it moves, OnPointerUp (wherever the release is), and
//   OnPointerClick when released over the same collider.
class EventSystem final : public SceneSystem {
public:
    explicit EventSystem(Scene& scene);

    bool enabled = true;
    float dragThreshold = 10.f;  // canvas px
    // World hit test (canvas point already mapped to world); defaults to the physics query.
    std::function<GameObject*(glm::vec2 worldPoint)> worldHitTest;

    void PointerPhase() override;

    // The topmost UI raycast target under the point, or null.
    Graphic* RaycastUi(glm::vec2 canvasPoint) const;
    // The object a press at the point would be delivered to (UI handler or world collider).
    GameObject* PressTargetAt(glm::vec2 canvasPoint) const;
    bool IsPointerOverUi(glm::vec2 canvasPoint) const { return RaycastUi(canvasPoint) != nullptr; }
    // The current pointer is over a UI raycast target.
    bool IsPointerOverGameObject() const;

    GameObject* pressedObject() const { return press_.get(); }
    GameObject* pressedWorldObject() const { return worldPress_.get(); }
    bool dragging() const { return dragging_; }

private:
    GameObject* UiPressHandler(GameObject* hit) const;
    GameObject* UiDragHandler(GameObject* hit) const;
    GameObject* WorldHit(glm::vec2 canvasPoint) const;
    PointerEvent MakeEvent(glm::vec2 canvasPoint, glm::vec2 delta) const;
    void Press(glm::vec2 p);
    void Move(glm::vec2 p, glm::vec2 delta);
    void Release(glm::vec2 p, glm::vec2 delta);

    Scene& scene_;
    Ref<GameObject> press_;       // UI object that took the press
    Ref<GameObject> dragTarget_;  // UI object with the drag handler
    Ref<GameObject> worldPress_;  // world object that took the press
    bool uiPress_ = false;        // the press landed on UI (even on a graphic without a handler)
    bool eligibleForClick_ = false;
    bool dragging_ = false;
    glm::vec2 pressPosition_{0.f};
    std::vector<Collider2D*> hits_;  // scratch for the world hit test
};

}  // namespace engine
