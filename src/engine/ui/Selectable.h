#pragma once
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/PointerHandler.h"

namespace engine {

class Graphic;

// A control that takes presses. Tints its target graphic by state (normal, pressed while held,
// disabled) in real time, so it reacts at time scale 0. A non-interactable control still takes
// the press (nothing behind it gets it) but does nothing with it.
class Selectable : public Behaviour, public PointerHandler {
public:
    struct ColorBlock {
        glm::vec4 normal{1.f, 1.f, 1.f, 1.f};
        glm::vec4 pressed{0.78f, 0.78f, 0.78f, 1.f};
        glm::vec4 disabled{0.7f, 0.7f, 0.7f, 0.75f};
        float fadeDuration = 0.08f;  // real seconds
    };

    bool interactable = true;
    ColorBlock colors;
    bool greyWhenDisabled = true;  // the target image is also drawn desaturated
    // A focus stop of its own for the keyboard and controller; false for a part of a larger
    // control that passes its presses on (the icon of a settings row).
    bool navigable = true;

    bool GetInteractable() const { return interactable; }
    void SetInteractable(bool on) { interactable = on; }
    // Its own flag and every canvas group above it.
    bool IsInteractable() const;
    bool isPressed() const { return pressed_; }

    Graphic* targetGraphic() const { return target_.get(); }
    void SetTargetGraphic(Graphic* g);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;
    void OnPointerDown(const PointerEvent& e) override;
    void OnPointerUp(const PointerEvent& e) override;

    // A direction key while this control has the keyboard or controller focus (dir: canvas axes,
    // y down). A control that steps a value with it (a slider) answers true and keeps the focus;
    // false lets the focus move on.
    virtual bool OnNavigate(glm::vec2 /*dir*/) { return false; }

    // Applies the current state's tint at once (no fade).
    void SnapTransition();

private:
    glm::vec4 TargetTint() const;
    Ref<Graphic> target_;
    bool pressed_ = false;
    glm::vec4 tint_{1.f};
};

}  // namespace engine
