#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {

class GameObject;

// Marks a popup, panel, dialog or overlay. While it is the topmost one drawn, the keyboard and
// controller focus moves only among the controls under it: never onto what lies beneath, nor
// onto anything drawn above it that is not part of it (an ad banner). It opens with the focus on
// `primary` (or, without one, on its largest control); when it closes the focus goes back to
// where it was before it opened.
class Modal final : public Behaviour {
public:
    Ref<GameObject> primary;
};

}  // namespace engine
