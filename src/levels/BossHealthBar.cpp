/*
 * Moves a boss's health bar after the frame's updates, so it follows the boss's latest position.
 */
#include "levels/BossHealthBar.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace game {

glm::vec3 BossHealthBar::Place(glm::vec3 centre) {
    // The centre's limits are 3.6 - 1.5 - 0.12 = 1.98 sideways and 5.3 - 0.14 - 0.12 = 5.04
    // upward; downward it is free.
    const float maxX = kFieldHalfWidth - kHalfWidth - kMargin;
    const float maxY = kHudBottom - kHalfHeight - kMargin;
    centre.x = std::clamp(centre.x, -maxX, maxX);
    centre.y = std::min(centre.y, maxY);
    return centre;
}

void BossHealthBar::LateUpdate() {
    engine::Transform* boss = transform().parent();
    if (!boss) return;
    transform().SetPosition(Place(boss->position() + offset));
}

}  // namespace game
