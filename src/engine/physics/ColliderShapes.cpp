/*
 * Builds the Box2D shapes of a collider in a reusable list of pieces, and cuts free outlines into
 * triangles. Each Add call tests its input first and takes a slot from Next() only when the shape
 * is usable, so a rejected shape leaves the count unchanged. Clear() resets just that count, which
 * lets the next build reuse the slots. Triangulate does not touch the pieces; it returns a flat
 * list in which three points in a row make one triangle.
 */
#include "engine/physics/ColliderShapes.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
constexpr float kMinExtent = 1e-3f;
constexpr float kMinArea = 1e-5f;

float Cross(glm::vec2 a, glm::vec2 b) { return a.x * b.y - a.y * b.x; }

// Shoelace sum: positive for a counter-clockwise outline, negative for a clockwise one. The square
// (0,0), (1,0), (1,1), (0,1) sums to 2 and gives 1.
float SignedArea(const std::vector<glm::vec2>& p) {
    float a = 0.f;
    for (size_t i = 0, n = p.size(); i < n; ++i) a += Cross(p[i], p[(i + 1) % n]);
    return 0.5f * a;
}

// Needs a counter-clockwise triangle. Points on an edge count as inside.
bool InTriangle(glm::vec2 p, glm::vec2 a, glm::vec2 b, glm::vec2 c) {
    return Cross(b - a, p - a) >= 0.f && Cross(c - b, p - b) >= 0.f && Cross(a - c, p - c) >= 0.f;
}
}  // namespace

glm::vec2 ColliderShapes::Frame::Rotate(glm::vec2 v) const {
    const float c = std::cos(angle), s = std::sin(angle);
    return {c * v.x - s * v.y, s * v.x + c * v.y};
}

// Scale comes first, then the turn, then the shift. With scale (2,1), a quarter turn and origin
// (5,0), the point (1,0) becomes (2,0), then (0,2), then (5,2).
glm::vec2 ColliderShapes::Frame::Apply(glm::vec2 p) const { return origin + Rotate(scale * p); }

// A reused slot still holds its earlier shape, so the caller must set both the type and the
// matching shape. The reference lasts until the list next grows.
ColliderShapes::Piece& ColliderShapes::Next() {
    if (count_ == static_cast<int>(pieces_.size())) pieces_.emplace_back();
    return pieces_[static_cast<size_t>(count_++)];
}

void ColliderShapes::AddBox(glm::vec2 center, glm::vec2 half, float angle) {
    // The negated comparison rejects NaN as well as small extents.
    if (!(half.x > kMinExtent) || !(half.y > kMinExtent)) return;
    Piece& p = Next();
    p.type = b2Shape::e_polygon;
    p.polygon.SetAsBox(half.x, half.y, b2Vec2(center.x, center.y), angle);
}

void ColliderShapes::AddCircle(glm::vec2 center, float radius) {
    if (!(radius > kMinExtent)) return;
    Piece& p = Next();
    p.type = b2Shape::e_circle;
    p.circle.m_p.Set(center.x, center.y);
    p.circle.m_radius = radius;
}

void ColliderShapes::AddConvex(const glm::vec2* pts, int count) {
    if (count < 3 || count > b2_maxPolygonVertices) return;
    // Box2D welds points closer than half a slop and needs a hull with area; check first.
    b2Vec2 v[b2_maxPolygonVertices];
    int n = 0;
    for (int i = 0; i < count; ++i) {
        bool dup = false;
        for (int j = 0; j < n; ++j)
            if (std::hypot(v[j].x - pts[i].x, v[j].y - pts[i].y) < b2_linearSlop) dup = true;
        if (!dup) v[n++].Set(pts[i].x, pts[i].y);
    }
    if (n < 3) return;
    // Sums a fan of triangles from the first point. The sign is ignored because either winding is
    // accepted.
    float area = 0.f;
    for (int i = 1; i + 1 < n; ++i)
        area += 0.5f * Cross({v[i].x - v[0].x, v[i].y - v[0].y}, {v[i + 1].x - v[0].x, v[i + 1].y - v[0].y});
    if (!(std::abs(area) > kMinArea)) return;
    Piece& p = Next();
    p.type = b2Shape::e_polygon;
    p.polygon.Set(v, n);
}

bool ColliderShapes::Triangulate(std::vector<glm::vec2>& poly, std::vector<glm::vec2>& tris) {
    tris.clear();
    // Drop repeated points, including a closing point equal to the first.
    poly.erase(std::unique(poly.begin(), poly.end()), poly.end());
    while (poly.size() > 1 && poly.front() == poly.back()) poly.pop_back();
    if (poly.size() < 3) return false;
    const float area = SignedArea(poly);
    if (!(std::abs(area) > kMinArea)) return false;
    // The corner and ear tests below rely on counter-clockwise order. The caller's outline is
    // changed by this and by the removal of repeats.
    if (area < 0.f) std::reverse(poly.begin(), poly.end());

    std::vector<glm::vec2> ring = poly;
    size_t guard = ring.size() * ring.size() + 8;
    while (ring.size() > 3 && guard-- > 0) {
        const size_t n = ring.size();
        bool clipped = false;
        for (size_t i = 0; i < n; ++i) {
            glm::vec2 a = ring[(i + n - 1) % n], b = ring[i], c = ring[(i + 1) % n];
            const float turn = Cross(b - a, c - b);
            if (turn <= 0.f) {
                if (turn == 0.f) {  // collinear: the middle point adds nothing
                    ring.erase(ring.begin() + static_cast<long>(i));
                    clipped = true;
                    break;
                }
                continue;  // reflex corner
            }
            bool ear = true;
            for (size_t j = 0; j < n && ear; ++j) {
                if (j == i || j == (i + 1) % n || j == (i + n - 1) % n) continue;
                if (InTriangle(ring[j], a, b, c)) ear = false;
            }
            if (!ear) continue;
            // Cutting off corner b makes a and c neighbours. A square loses one corner here, and
            // its other three points form the second triangle after the loop.
            tris.insert(tris.end(), {a, b, c});
            ring.erase(ring.begin() + static_cast<long>(i));
            clipped = true;
            break;
        }
        if (!clipped) break;  // self-intersecting outline: keep what was clipped so far
    }
    if (ring.size() == 3) tris.insert(tris.end(), {ring[0], ring[1], ring[2]});
    return !tris.empty();
}

}  // namespace engine
