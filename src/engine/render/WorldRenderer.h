#pragma once
#include "engine/core/Behaviour.h"

namespace engine {

class Renderer;

// Base of everything drawn in world space. Registered with the scene's RenderList while enabled
// and active; subclasses overriding OnEnable/OnDisable must call these.
class WorldRenderer : public Behaviour {
public:
    int sortingLayer = 0;
    int sortingOrder = 0;

    void OnEnable() override;
    void OnDisable() override;

    virtual void Draw(Renderer& renderer) = 0;
    // Background quads draw before every other world renderer.
    virtual bool isBackground() const { return false; }

    // Registration sequence (ties between equal sorting keys draw in this order).
    unsigned long long drawSequence() const { return sequence_; }

private:
    friend class RenderList;
    unsigned long long sequence_ = 0;
};

}  // namespace engine
