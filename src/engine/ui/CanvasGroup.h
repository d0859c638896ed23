#pragma once
#include "engine/core/Behaviour.h"

namespace engine {

// Fades and gates a UI subtree: alpha multiplies every graphic below it; interactable false
// disables the selectables below; blocksRaycasts false lets presses through to what is behind.
class CanvasGroup : public Behaviour {
public:
    float alpha = 1.f;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    float GetAlpha() const { return alpha; }
    void SetAlpha(float a) { alpha = a; }
};

}  // namespace engine
