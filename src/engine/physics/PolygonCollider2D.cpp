/*
 * Turns an outline of points into convex collision shapes. SetPoints stores the outline and calls
 * ShapeChanged; BuildShapes moves each point into the given frame and emits either the whole
 * outline or its triangles.
 */
#include "engine/physics/PolygonCollider2D.h"

#include <spdlog/spdlog.h>

#include "engine/core/GameObject.h"

namespace engine {

namespace {
// Compares the turn direction at each corner through the cross product of its two edges: mixed
// signs mean a dent. Straight corners give 0 and are skipped. The default square gives 1 four
// times.
bool IsConvex(const std::vector<glm::vec2>& p) {
    int sign = 0;
    for (size_t i = 0, n = p.size(); i < n; ++i) {
        const glm::vec2 e0 = p[(i + 1) % n] - p[i], e1 = p[(i + 2) % n] - p[(i + 1) % n];
        const float c = e0.x * e1.y - e0.y * e1.x;
        if (c == 0.f) continue;
        const int s = c > 0.f ? 1 : -1;
        if (sign != 0 && s != sign) return false;
        sign = s;
    }
    return true;
}
}  // namespace

PolygonCollider2D::PolygonCollider2D() : points_{{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}} {}

void PolygonCollider2D::SetPoints(std::vector<glm::vec2> points) {
    std::vector<glm::vec2> outline = points, tris;
    // A trial run for the warning; its triangles are discarded. The points are stored either way.
    if (!ColliderShapes::Triangulate(outline, tris))
        spdlog::warn("PolygonCollider2D on '{}': the {} points enclose no area; the collider has no shape",
                     gameObject().name(), points.size());
    points_ = std::move(points);
    ShapeChanged();
}

void PolygonCollider2D::BuildShapes(const ColliderShapes::Frame& frame, ColliderShapes& out) const {
    thread_local std::vector<glm::vec2> outline, tris;
    outline.clear();
    for (const glm::vec2& p : points_) outline.push_back(frame.Apply(offset() + p));
    if (outline.size() >= 3 && outline.size() <= static_cast<size_t>(b2_maxPolygonVertices) && IsConvex(outline)) {
        out.AddConvex(outline.data(), static_cast<int>(outline.size()));
        return;
    }
    if (!ColliderShapes::Triangulate(outline, tris)) return;
    // Three entries form one triangle, so 6 entries give two pieces.
    for (size_t i = 0; i + 2 < tris.size(); i += 3) out.AddConvex(&tris[i], 3);
}

}  // namespace engine
