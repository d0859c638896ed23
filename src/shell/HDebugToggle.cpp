/*
 * Inverts the assigned overlay's enabled flag on an F3 press; without VEXAR_DEV, Update does
 * nothing.
 */
#include "shell/HDebugToggle.h"

#include "engine/input/Input.h"
#include "shell/HDebug.h"

namespace game {

void HDebugToggle::Update() {
#ifdef VEXAR_DEV
    if (overlay && engine::Input::GetKeyDown(engine::KeyCode::F3)) overlay->SetEnabled(!overlay->enabled());
#endif
}

}  // namespace game
