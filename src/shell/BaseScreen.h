#pragma once

#include <any>
#include <vector>

#include "engine/core/Behaviour.h"

namespace engine {
class CanvasGroup;
}

namespace game {

// Base of the overlay screens opened by name (lucky spin, purchase shop).
class BaseScreen : public engine::Behaviour {
public:
    bool NoTransition = false;
    engine::CanvasGroup* canvasGroup = nullptr;
    float alphaValue = 0.f;
    float durationTransition = 1.f;

    virtual void Init() {}
    virtual void Init(const std::vector<std::any>& /*para*/) {}
    // Handlers of enable, disable and creation; derived overlays override them.
    virtual void OnShow() {}
    virtual void OnHide() {}
    virtual void OnCreate() {}

    float RunTransition() const { return alphaValue; }
    void SetRunTransition(float value);

    void Awake() override { OnCreate(); }
    void OnEnable() override { OnShow(); }
    void OnDisable() override { OnHide(); }
};

}  // namespace game
