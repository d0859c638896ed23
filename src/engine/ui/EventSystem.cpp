/*
 * Carries one press at a time through Press, Move and Release, fed from touch 0 in PointerPhase.
 * Press tries the UI first and the world only when no graphic is hit, then stores the receiver in
 * press_, dragTarget_ or worldPress_. Move and Release follow those refs, whatever lies under the
 * pointer by then. Release tests the point again only to decide on a click, and then clears the
 * state.
 */
#include "engine/ui/EventSystem.h"

#include <vector>

#include "engine/core/ForEachBehaviour.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Camera.h"
#include "engine/ui/CanvasRegistry.h"
#include "engine/ui/DragHandler.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerHandler.h"

namespace engine {

namespace {
// A disabled behaviour does not count, so the searches using this go on to the ancestors.
template <class Iface>
bool HasEnabled(GameObject& go) {
    for (auto& c : go.components()) {
        auto* b = dynamic_cast<Behaviour*>(c.get());
        if (b && b->alive() && b->enabled() && dynamic_cast<Iface*>(b)) return true;
    }
    return false;
}

}  // namespace

EventSystem::EventSystem(Scene& scene) : scene_(scene) {
    // Among the colliders under the point, one whose object takes presses (a PointerHandler on it
    // or an ancestor) wins over shots or shields that merely overlap it.
    worldHitTest = [this](glm::vec2 world) -> GameObject* {
        Physics2D::OverlapPointAll(world, hits_);
        // The fallback when no collider leads to a handler. Otherwise the result is the object
        // holding the handler, which may be an ancestor of the collider's object.
        GameObject* first = nullptr;
        for (Collider2D* c : hits_) {
            GameObject* go = &c->gameObject();
            if (!first) first = go;
            for (Transform* t = &go->transform(); t; t = t->parent())
                if (HasEnabled<PointerHandler>(t->gameObject())) return &t->gameObject();
        }
        return first;
    };
}

Graphic* EventSystem::RaycastUi(glm::vec2 p) const {
    auto* reg = scene_.GetSystem<CanvasRegistry>();
    return reg ? reg->Raycast(p) : nullptr;
}

GameObject* EventSystem::UiPressHandler(GameObject* hit) const {
    for (Transform* t = &hit->transform(); t; t = t->parent())
        if (HasEnabled<PointerHandler>(t->gameObject())) return &t->gameObject();
    return nullptr;
}

GameObject* EventSystem::UiDragHandler(GameObject* hit) const {
    for (Transform* t = &hit->transform(); t; t = t->parent())
        if (HasEnabled<DragHandler>(t->gameObject())) return &t->gameObject();
    return nullptr;
}

GameObject* EventSystem::WorldHit(glm::vec2 canvasPoint) const {
    // Setting worldHitTest to an empty function turns world presses off.
    if (!worldHitTest) return nullptr;
    return worldHitTest(Camera::main().CanvasToWorld(canvasPoint));
}

// Picks the receiver as Press does: a graphic without a handler takes the press itself and hides
// the world behind it.
GameObject* EventSystem::PressTargetAt(glm::vec2 p) const {
    if (Graphic* g = RaycastUi(p)) {
        GameObject* h = UiPressHandler(&g->gameObject());
        return h ? h : &g->gameObject();
    }
    return WorldHit(p);
}

bool EventSystem::IsPointerOverGameObject() const { return IsPointerOverUi(Input::pointerPosition()); }

PointerEvent EventSystem::MakeEvent(glm::vec2 p, glm::vec2 delta) const {
    PointerEvent e;
    e.pointerId = 0;
    e.canvasPosition = p;
    glm::vec2 w = Camera::main().CanvasToWorld(p);
    e.worldPosition = {w.x, w.y, 0.f};
    e.delta = delta;
    // At most one of the two refs is set. Both are empty once a drag has cancelled the press, so
    // pressTarget is then null.
    e.pressTarget = press_.get() ? press_.get() : worldPress_.get();
    return e;
}

void EventSystem::PointerPhase() {
    if (!enabled) return;
    if (Input::touchCount() == 0) return;
    Touch t = Input::GetTouch(0);
    switch (t.phase) {
        case TouchPhase::Began: Press(t.position); break;
        case TouchPhase::Moved: Move(t.position, t.deltaPosition); break;
        case TouchPhase::Stationary: break;
        case TouchPhase::Ended:
            // Movement in the release frame still counts: it may cross the drag threshold and so
            // cancel the click.
            if (t.deltaPosition != glm::vec2(0.f)) Move(t.position, t.deltaPosition);
            Release(t.position, t.deltaPosition);
            break;
    }
}

// Resets everything first, so a press whose release never arrived leaves nothing behind.
void EventSystem::Press(glm::vec2 p) {
    press_.reset();
    dragTarget_.reset();
    worldPress_.reset();
    dragging_ = false;
    eligibleForClick_ = false;
    uiPress_ = false;
    pressPosition_ = p;
    if (Graphic* g = RaycastUi(p)) {
        // Stays set after a drag cancels press_, so the rest of the gesture is not taken for a
        // world press.
        uiPress_ = true;
        GameObject* hit = &g->gameObject();
        GameObject* handler = UiPressHandler(hit);
        press_ = handler ? handler : hit;
        // Both searches start at the hit graphic: for a button inside a scroll view, press_ is the
        // button and dragTarget_ the view.
        dragTarget_ = UiDragHandler(hit);
        eligibleForClick_ = true;
        // press_ must be set before this, as MakeEvent reads pressTarget from it.
        PointerEvent e = MakeEvent(p, {0.f, 0.f});
        ForEachBehaviour(press_.get(), [&](Behaviour& b) { b.OnPointerDown(e); });
        return;
    }
    if (GameObject* w = WorldHit(p)) {
        worldPress_ = w;
        PointerEvent e = MakeEvent(p, {0.f, 0.f});
        ForEachBehaviour(w, [&](Behaviour& b) { b.OnPointerDown(e); });
    }
}

void EventSystem::Move(glm::vec2 p, glm::vec2 delta) {
    if (uiPress_) {
        GameObject* drag = dragTarget_.get();
        // Measured straight from the press point: at threshold 10, going from (100, 100) to (106,
        // 108) is exactly 10 and starts the drag.
        if (drag && !dragging_ && glm::length(p - pressPosition_) >= dragThreshold) {
            dragging_ = true;
            // Reports where the press began, not where the threshold was crossed.
            PointerEvent begin = MakeEvent(pressPosition_, {0.f, 0.f});
            ForEachBehaviour(drag, [&](Behaviour& b) {
                if (auto* d = dynamic_cast<DragHandler*>(&b)) d->OnBeginDrag(begin);
            });
            // An object that takes both the press and the drag keeps its press.
            if (press_.get() != drag) {
                // The drag belongs to a scroll view: the press below it is given up.
                PointerEvent up = MakeEvent(p, delta);
                ForEachBehaviour(press_.get(), [&](Behaviour& b) { b.OnPointerUp(up); });
                press_.reset();
                eligibleForClick_ = false;
            }
        }
        // Built after the cancel above, so pressTarget no longer names a press that was given up.
        PointerEvent e = MakeEvent(p, delta);
        // With a drag target, OnDrag waits for the threshold; without one, the pressed object gets
        // moves from the start.
        if (dragging_)
            ForEachBehaviour(dragTarget_.get(), [&](Behaviour& b) { b.OnDrag(e); });
        else if (!drag)
            ForEachBehaviour(press_.get(), [&](Behaviour& b) { b.OnDrag(e); });
        return;
    }
    if (GameObject* w = worldPress_.get()) {
        PointerEvent e = MakeEvent(p, delta);
        ForEachBehaviour(w, [&](Behaviour& b) { b.OnDrag(e); });
    }
}

// On UI the order is OnPointerUp, OnPointerClick, OnEndDrag.
void EventSystem::Release(glm::vec2 p, glm::vec2 delta) {
    if (uiPress_) {
        GameObject* pressed = press_.get();
        PointerEvent e = MakeEvent(p, delta);
        ForEachBehaviour(pressed, [&](Behaviour& b) { b.OnPointerUp(e); });
        // Checked after OnPointerUp, whose handlers may have deactivated the object; it then gets
        // no click.
        if (pressed && eligibleForClick_ && pressed->activeInHierarchy()) {
            GameObject* now = nullptr;
            // Resolves the handler as Press did, so pressing a button's label and releasing on its
            // background still clicks.
            if (Graphic* g = RaycastUi(p)) {
                GameObject* h = UiPressHandler(&g->gameObject());
                now = h ? h : &g->gameObject();
            }
            if (now == pressed) ForEachBehaviour(pressed, [&](Behaviour& b) { b.OnPointerClick(e); });
        }
        // Sent even when the press was given up, so each begun drag is closed for a target that
        // still exists.
        if (dragging_) {
            ForEachBehaviour(dragTarget_.get(), [&](Behaviour& b) {
                if (auto* d = dynamic_cast<DragHandler*>(&b)) d->OnEndDrag(e);
            });
        }
    } else if (GameObject* w = worldPress_.get()) {
        PointerEvent e = MakeEvent(p, delta);
        ForEachBehaviour(w, [&](Behaviour& b) { b.OnPointerUp(e); });
        // alive() comes first because OnPointerUp may have destroyed the object. Only the world is
        // tested, so UI that now covers the point does not stop the click.
        if (w->alive() && WorldHit(p) == w) ForEachBehaviour(w, [&](Behaviour& b) { b.OnPointerClick(e); });
    }
    // Cleared after the callbacks, so handlers asking pressedObject() or dragging() still see this
    // press.
    press_.reset();
    dragTarget_.reset();
    worldPress_.reset();
    uiPress_ = false;
    dragging_ = false;
    eligibleForClick_ = false;
}

}  // namespace engine
