/*
 * Ties a graphic to its object's RectTransform, adding one when missing, and works out its final
 * colour.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace engine {

RectTransform& Graphic::rectTransform() const {
    GameObject& go = gameObject();
    if (auto* rt = go.GetComponent<RectTransform>()) return *rt;
    return *go.AddComponent<RectTransform>();
}

void Graphic::Awake() { rectTransform(); }

bool Graphic::RaycastContains(glm::vec2 p) const { return rectTransform().Contains(p); }

// The group affects alpha only: colour alpha 0.5, tint alpha 1 and groupAlpha 0.5 give 0.25.
glm::vec4 Graphic::DrawColor(float groupAlpha) const {
    glm::vec4 c = color * transitionTint;
    c.a *= groupAlpha;
    return c;
}

}  // namespace engine
