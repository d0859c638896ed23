/*
 * Supplies one circle piece that stays round under uneven scale: radius 0.5 at scale (2, -3)
 * becomes 1.5. Negative radii are stored as 0.
 */
#include "engine/physics/CircleCollider2D.h"

#include <algorithm>
#include <cmath>

namespace engine {

void CircleCollider2D::SetRadius(float radius) {
    radius_ = std::max(radius, 0.f);
    ShapeChanged();
}

void CircleCollider2D::BuildShapes(const ColliderShapes::Frame& frame, ColliderShapes& out) const {
    const float s = std::max(std::abs(frame.scale.x), std::abs(frame.scale.y));
    out.AddCircle(frame.Apply(offset()), radius_ * s);
}

}  // namespace engine
