#pragma once
#include <glm/vec2.hpp>
#include <array>
#include <cstddef>
#include <glm/vec3.hpp>
#include <initializer_list>

#include "levels/InfoEnemy.h"

namespace game {

// The points an enemy flies through into its slot: at most kMax, held in place, so an enemy's
// entry (made and copied once per spawn) never reaches the heap.
class FlightPath {
public:
    static constexpr std::size_t kMax = 7;
    FlightPath() = default;
    FlightPath(std::initializer_list<glm::vec3> points) {
        for (const glm::vec3& p : points)
            if (count_ < kMax) points_[count_++] = p;
    }
    std::size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    const glm::vec3& operator[](std::size_t i) const { return points_[i]; }
    const glm::vec3& front() const { return points_[0]; }
    const glm::vec3& back() const { return points_[count_ - 1]; }
    const glm::vec3* begin() const { return points_.data(); }
    const glm::vec3* end() const { return points_.data() + count_; }

private:
    std::array<glm::vec3, kMax> points_{};
    std::size_t count_ = 0;
};

// Formation geometry: grid slots, meteor grid points and the entry paths that fly an enemy
// into its slot. Points are in the formation container's local frame (z = 0). Pure functions
// of their arguments; the wave loader supplies its shared width and distance.
class Formation {
public:
    // Slot of an enemy: x = (dx - width / 2) * dis (real half-width), y = -dy * dis.
    static glm::vec3 GridToVector(float dx, float dy, float dis, int width);
    // Grid point of a meteor: x = dx - width / 2 (whole-number half, not scaled), y = dy * dis.
    static glm::vec3 GridToVector2(float dx, float dy, float dis, int width);
    // Offset added to a meteor's grid point by wave kind: 0 for 1, +12 for 2, -12 otherwise.
    static float MeteorOffset(int idThienThach);
    // Unit direction of travel of a meteor by wave kind.
    static glm::vec3 MeteorDirection(int idThienThach);

    // Entry shape 0: `containerPos` is the formation container's world position.
    static FlightPath MovePath0(glm::vec2 posStart, const InfoEnemy& info, glm::vec3 containerPos,
                                            float distance, int width);
    static FlightPath MovePath1(glm::vec2 posStart, const InfoEnemy& info, float distance, int width);
    static FlightPath MovePath2(int dx, int dy, glm::vec2 posStart, float distance, int width);
    static FlightPath MoveDontSort(int dx, int dy, float distance, int width);
    // The entry path for a wave's TypeSort (0, 1, 2, anything else).
    static FlightPath EntryPath(int typeSort, glm::vec2 posStart, const InfoEnemy& info,
                                            glm::vec3 containerPos, float distance, int width);
};

}  // namespace game
