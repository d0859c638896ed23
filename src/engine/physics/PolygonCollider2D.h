#pragma once
#include <vector>

#include "engine/physics/Collider2D.h"

namespace engine {

// An outline of points in the object's frame (shifted by `offset`), convex or not; outlines
// that are concave or have more than 8 points are split into convex pieces.
class PolygonCollider2D final : public Collider2D {
public:
    PolygonCollider2D();

    const std::vector<glm::vec2>& points() const { return points_; }
    // An outline without area is refused with a warning; the collider then has no shape.
    void SetPoints(std::vector<glm::vec2> points);

protected:
    void BuildShapes(const ColliderShapes::Frame& frame, ColliderShapes& out) const override;

private:
    std::vector<glm::vec2> points_;
};

}  // namespace engine
