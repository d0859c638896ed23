/*
 * Gives the object a Canvas on Awake unless it already carries one.
 */
#include "engine/ui/GraphicRaycaster.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"

namespace engine {

void GraphicRaycaster::Awake() {
    if (!gameObject().GetComponent<Canvas>()) gameObject().AddComponent<Canvas>();
}

}  // namespace engine
