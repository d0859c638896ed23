/*
 * Supplies one box piece to the collider's shape list, with half extents taken absolute so a
 * mirrored scale still gives positive sizes.
 */
#include "engine/physics/BoxCollider2D.h"

#include <glm/common.hpp>

namespace engine {

void BoxCollider2D::SetSize(glm::vec2 size) {
    size_ = size;
    ShapeChanged();
}

void BoxCollider2D::BuildShapes(const ColliderShapes::Frame& frame, ColliderShapes& out) const {
    const glm::vec2 half = 0.5f * glm::abs(size_ * frame.scale);
    out.AddBox(frame.Apply(offset()), half, frame.angle);
}

}  // namespace engine
