/*
 * Turns a control's state into a tint on its target graphic. The pointer handlers just flip a
 * flag; LateUpdate reads it together with the interactable state and eases the shown tint towards
 * the matching colour. SnapTransition skips the easing and is used on enabling and on a change of
 * target. Disabling or retargeting hands the old graphic back untinted.
 */
#include "engine/ui/Selectable.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"

namespace engine {

bool Selectable::IsInteractable() const {
    if (!interactable) return false;
    for (Transform* t = &transform(); t; t = t->parent()) {
        if (auto* g = t->gameObject().GetComponent<CanvasGroup>(); g && g->enabled()) {
            // A group's own flag is tested before ignoreParentGroups, so a group that cuts off its
            // ancestors can still block the control itself.
            if (!g->interactable) return false;
            if (g->ignoreParentGroups) break;
        }
    }
    return true;
}

void Selectable::SetTargetGraphic(Graphic* g) {
    if (Graphic* old = target_.get(); old && old != g) {
        old->transitionTint = glm::vec4(1.f);
        old->transitionGrey = false;
    }
    target_ = g;
    SnapTransition();
}

void Selectable::Awake() {
    if (!target_) target_ = gameObject().GetComponent<Graphic>();
}

void Selectable::OnEnable() {
    if (!target_) target_ = gameObject().GetComponent<Graphic>();
    pressed_ = false;
    SnapTransition();
}

void Selectable::OnDisable() {
    pressed_ = false;
    if (Graphic* g = target_.get()) {
        g->transitionTint = glm::vec4(1.f);
        g->transitionGrey = false;
    }
}

glm::vec4 Selectable::TargetTint() const {
    // Disabled wins over pressed: a control switched off while held shows the disabled colour.
    if (!IsInteractable()) return colors.disabled;
    if (pressed_) return colors.pressed;
    return colors.normal;
}

void Selectable::SnapTransition() {
    tint_ = TargetTint();
    if (Graphic* g = target_.get()) {
        g->transitionTint = tint_;
        g->transitionGrey = greyWhenDisabled && !IsInteractable();
    }
}

void Selectable::LateUpdate() {
    Graphic* g = target_.get();
    if (!g) return;
    glm::vec4 want = TargetTint();
    if (colors.fadeDuration <= 0.f) {
        tint_ = want;
    } else {
        // Covers a share of the remaining gap, so the fade slows as it nears the target: a 0.016 s
        // frame with a 0.08 s fade closes a fifth of it. The clamp keeps a long frame from
        // overshooting.
        float k = std::clamp(Time::unscaledDeltaTime / colors.fadeDuration, 0.f, 1.f);
        tint_ += (want - tint_) * k;
    }
    g->transitionTint = tint_;
    g->transitionGrey = greyWhenDisabled && !IsInteractable();
}

void Selectable::OnPointerDown(const PointerEvent&) { pressed_ = true; }
void Selectable::OnPointerUp(const PointerEvent&) { pressed_ = false; }

}  // namespace engine
