#pragma once

#include "engine/core/Behaviour.h"

namespace engine {
class Transform;
}

namespace game {

// Base of the dialog boxes. Enabling one gives it its mask and stacks it above the open popups.
class BasePopup : public engine::Behaviour {
public:
    bool AddMask = true;
    bool HideIsDestroy = false;
    bool NoScale = false;
    engine::Transform* bgPopup = nullptr;
    float duationScale = 0.25f;

    virtual void Init() {}
    // Destroys the popup when HideIsDestroy, otherwise deactivates it.
    virtual void Hide();

    // Derived popups that override these call the base first.
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace game
