/*
 * Stores the transition value and mirrors it to canvasGroup when one is set.
 */
#include "shell/BaseScreen.h"

#include "engine/ui/CanvasGroup.h"

namespace game {

void BaseScreen::SetRunTransition(float value) {
    alphaValue = value;
    if (canvasGroup) canvasGroup->SetAlpha(value);
}

}  // namespace game
