/*
 * Ties a popup's active state to PopupManager: enabling asks for the mask, then the stacking
 * depth, then plays the pop-in, and disabling gives the depth back.
 */
#include "shell/BasePopup.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"
#include "shell/PopupManager.h"

namespace game {

void BasePopup::OnEnable() {
    if (auto* pm = PopupManager::instance()) {
        pm->ShowMask(this);
        pm->ShowDepthPopup(this);
    }
    if (!NoScale && bgPopup) {
        // Pop-in in real time, so it also plays over a paused game.
        bgPopup->SetLocalScale(glm::vec3(0.6f));
        // Grows from 0.6 to 1; OutBack overshoots the target briefly before settling.
        engine::Tweens::Scale(*bgPopup, 1.f, duationScale).SetEase(engine::Ease::OutBack).SetUpdate(true);
    }
}

void BasePopup::OnDisable() {
    if (auto* pm = PopupManager::instance()) pm->HideDepthPopup(this);
}

void BasePopup::Hide() {
    if (HideIsDestroy)
        engine::Destroy(&gameObject());
    else
        gameObject().SetActive(false);
}

}  // namespace game
