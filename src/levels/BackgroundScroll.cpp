#include "levels/BackgroundScroll.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/BackgroundQuad.h"

namespace game {

void BackgroundScroll::Update() {
    auto* quad = gameObject().GetComponent<engine::BackgroundQuad>();
    if (!quad) return;
    glm::vec2 o = quad->GetTextureOffset() + speed * engine::Time::deltaTime;
    // Keep the offset small; the texture wraps, so whole turns change nothing.
    o.x -= std::floor(o.x);
    o.y -= std::floor(o.y);
    quad->SetTextureOffset(o);
}

}  // namespace game
