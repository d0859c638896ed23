/*
 * Computes where enemies and meteors stand and the points an enemy passes on its way in. EntryPath
 * picks one of four shapes by the wave's sort type, and each shape ends exactly on the slot that
 * GridToVector gives.
 */
#include "levels/Formation.h"

#include <glm/geometric.hpp>

namespace game {

// With width 9 and dis 0.5, column 0 lies at x = -2.25.
glm::vec3 Formation::GridToVector(float dx, float dy, float dis, int width) {
    return {(dx - static_cast<float>(width) * 0.5f) * dis, -dy * dis, 0.f};
}

// The division drops the remainder: with width 9, column 0 lies at x = -4.
glm::vec3 Formation::GridToVector2(float dx, float dy, float dis, int width) {
    return {dx - static_cast<float>(width / 2), dy * dis, 0.f};
}

float Formation::MeteorOffset(int idThienThach) {
    if (idThienThach == 1) return 0.f;
    if (idThienThach == 2) return 12.f;
    return -12.f;
}

// Pairs with MeteorOffset: kind 2 is shifted 12 to the right and flies down to the left, about
// (-0.42, -0.91).
glm::vec3 Formation::MeteorDirection(int idThienThach) {
    if (idThienThach == 1) return {0.f, -1.f, 0.f};
    if (idThienThach == 2) return glm::normalize(glm::vec3(-3.f, -6.4f, 0.f));
    return glm::normalize(glm::vec3(3.f, -6.4f, 0.f));
}

FlightPath Formation::MovePath0(glm::vec2 posStart, const InfoEnemy& info, glm::vec3 containerPos,
                                            float distance, int width) {
    const glm::vec3 g = GridToVector(static_cast<float>(info.dx), static_cast<float>(info.dy), distance, width);
    // World start made relative to the container, as the slot is.
    const glm::vec2 v = posStart - glm::vec2(containerPos);
    const float a = static_cast<float>(info.Arrow);
    // Across to x = 3 or -3 by the sign of Arrow, along to the slot's row, then in.
    return {{v.x * a, v.y, 0.f}, {3.f * a, v.y, 0.f}, {3.f * a, g.y, 0.f}, g};
}

FlightPath Formation::MovePath1(glm::vec2 posStart, const InfoEnemy& info, float distance, int width) {
    const glm::vec3 g = GridToVector(static_cast<float>(info.dx), static_cast<float>(info.dy), distance, width);
    glm::vec3 p(posStart, 0.f);
    if (info.Arrow == -1) p.x = -p.x;
    // Tenths of the way to the slot. The -3 * b point swings away from it first.
    const float a = (g.x - p.x) / 10.f, b = (g.y - p.y) / 10.f;
    // Uses all seven points of FlightPath; an eighth would be dropped, losing the slot.
    return {p,
            p + glm::vec3(2 * a, -3 * b, 0.f),
            p + glm::vec3(5 * a, 0.f, 0.f),
            p + glm::vec3(7 * a, b, 0.f),
            g - glm::vec3(a, 6 * b, 0.f),
            g - glm::vec3(0.5f * a, 4 * b, 0.f),
            g};
}

FlightPath Formation::MovePath2(int dx, int dy, glm::vec2 posStart, float distance, int width) {
    const glm::vec3 g = GridToVector(static_cast<float>(dx), static_cast<float>(dy), distance, width);
    glm::vec3 p(posStart, 0.f);
    // Columns from the middle rightwards start from the mirrored side.
    if (dx >= width / 2) p.x = -p.x;
    const float a = (g.x - p.x) / 10.f, b = (g.y - p.y) / 10.f;
    return {p,
            p + glm::vec3(2 * a, -3 * b, 0.f),
            p + glm::vec3(5 * a, 0.f, 0.f),
            p + glm::vec3(7 * a, 3 * b, 0.f),
            p + glm::vec3(10 * a, 6 * b, 0.f),
            p + glm::vec3(10 * a, 8 * b, 0.f),
            g};
}

FlightPath Formation::MoveDontSort(int dx, int dy, float distance, int width) {
    const glm::vec3 g = GridToVector(static_cast<float>(dx), static_cast<float>(dy), distance, width);
    const float fdy = static_cast<float>(dy);
    glm::vec3 start;
    // Starts three columns outside the nearer edge; the exact middle counts as left.
    if (static_cast<float>(width) * 0.5f >= static_cast<float>(dx))
        start = GridToVector(0.f, fdy, distance, width) - glm::vec3(3.f * distance, 0.f, 0.f);
    else
        start = GridToVector(static_cast<float>(width - 1), fdy, distance, width) + glm::vec3(3.f * distance, 0.f, 0.f);
    return {start, g};
}

FlightPath Formation::EntryPath(int typeSort, glm::vec2 posStart, const InfoEnemy& info,
                                            glm::vec3 containerPos, float distance, int width) {
    // Only shape 0 needs containerPos.
    switch (typeSort) {
        case 0: return MovePath0(posStart, info, containerPos, distance, width);
        case 1: return MovePath1(posStart, info, distance, width);
        case 2: return MovePath2(info.dx, info.dy, posStart, distance, width);
        default: return MoveDontSort(info.dx, info.dy, distance, width);
    }
}

}  // namespace game
