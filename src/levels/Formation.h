#pragma once
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <vector>

#include "levels/InfoEnemy.h"

namespace game {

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
    static std::vector<glm::vec3> MovePath0(glm::vec2 posStart, const InfoEnemy& info, glm::vec3 containerPos,
                                            float distance, int width);
    static std::vector<glm::vec3> MovePath1(glm::vec2 posStart, const InfoEnemy& info, float distance, int width);
    static std::vector<glm::vec3> MovePath2(int dx, int dy, glm::vec2 posStart, float distance, int width);
    static std::vector<glm::vec3> MoveDontSort(int dx, int dy, float distance, int width);
    // The entry path for a wave's TypeSort (0, 1, 2, anything else).
    static std::vector<glm::vec3> EntryPath(int typeSort, glm::vec2 posStart, const InfoEnemy& info,
                                            glm::vec3 containerPos, float distance, int width);
};

}  // namespace game
