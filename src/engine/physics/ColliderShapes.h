#pragma once
#include <box2d/b2_circle_shape.h>
#include <box2d/b2_polygon_shape.h>

#include <glm/vec2.hpp>
#include <vector>

namespace engine {

// Box2D shapes of one collider, in its body's frame, built before its fixtures are created or
// reshaped. Degenerate pieces (zero scale, slivers) are left out rather than handed to Box2D,
// which would replace them with a default box.
class ColliderShapes {
public:
    struct Piece {
        b2Shape::Type type = b2Shape::e_polygon;
        b2PolygonShape polygon;
        b2CircleShape circle;
        const b2Shape& shape() const {
            return type == b2Shape::e_circle ? static_cast<const b2Shape&>(circle) : polygon;
        }
    };

    // Maps collider-local points (offset included) into the body's frame.
    struct Frame {
        glm::vec2 origin{0.f};
        float angle = 0.f;  // radians
        glm::vec2 scale{1.f};
        glm::vec2 Apply(glm::vec2 p) const;
        glm::vec2 Rotate(glm::vec2 v) const;
    };

    void Clear() { count_ = 0; }
    int size() const { return count_; }
    const Piece& operator[](int i) const { return pieces_[static_cast<size_t>(i)]; }

    // Center and half extents in the body frame; the box turns by `angle` radians.
    void AddBox(glm::vec2 center, glm::vec2 halfExtents, float angle);
    void AddCircle(glm::vec2 center, float radius);
    // A convex outline of up to 8 points in the body frame, any winding.
    void AddConvex(const glm::vec2* points, int count);

    // Splits any simple outline into convex pieces (ear clipping). Returns false when the outline
    // encloses no area.
    static bool Triangulate(std::vector<glm::vec2>& outline, std::vector<glm::vec2>& triangles);

private:
    Piece& Next();
    std::vector<Piece> pieces_;
    int count_ = 0;
};

}  // namespace engine
