#include "levels/BackgroundScroll.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/BackgroundQuad.h"
#include "engine/ui/Modal.h"

namespace game {

void BackgroundScroll::Update() {
    // Behind a popup the backdrop holds still, so that a screen with nothing else moving rests.
    if (engine::Modal::anyOpen()) return;
    auto* quad = gameObject().GetComponent<engine::BackgroundQuad>();
    if (!quad) return;
    glm::vec2 o = quad->GetTextureOffset() + speed * engine::Time::deltaTime;
    // Keep the offset small; the texture wraps, so whole turns change nothing.
    o.x -= std::floor(o.x);
    o.y -= std::floor(o.y);
    quad->SetTextureOffset(o);
}

}  // namespace game
