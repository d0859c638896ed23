#pragma once
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace engine {

// A press (down and up over the same button) runs onClick while the button is interactable.
class Button : public Selectable {
public:
    UiEvent onClick;

    void OnPointerClick(const PointerEvent& e) override;
};

}  // namespace engine
