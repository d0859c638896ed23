#pragma once
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Behaviour.h"

namespace engine {

class Renderer;
class RectTransform;

// Something drawn on a UI canvas, in its object's rect. Drawn by the canvas in hierarchy order
// (later siblings on top) and hit by the event system when raycastTarget is set (whatever its
// alpha: a clear full-screen image still blocks presses).
class Graphic : public Behaviour {
public:
    glm::vec4 color{1.f, 1.f, 1.f, 1.f};
    bool raycastTarget = true;

    // Set by a button's transition; multiplied into color / drawn desaturated.
    glm::vec4 transitionTint{1.f, 1.f, 1.f, 1.f};
    bool transitionGrey = false;

    float alpha() const { return color.a; }
    void SetAlpha(float a) { color.a = a; }
    glm::vec4 GetColor() const { return color; }
    void SetColor(const glm::vec4& c) { color = c; }

    // The object's rect transform (added if missing).
    RectTransform& rectTransform() const;

    void Awake() override;
    // groupAlpha: the product of the canvas groups above it.
    virtual void Draw(Renderer& renderer, float groupAlpha) = 0;
    // Hit test in canvas px; the rect as drawn by default.
    virtual bool RaycastContains(glm::vec2 canvasPoint) const;

protected:
    glm::vec4 DrawColor(float groupAlpha) const;
};

}  // namespace engine
