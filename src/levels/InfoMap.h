#pragma once
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <string>
#include <vector>

#include "levels/GroupEnemy.h"

namespace game {

// One wave of a level, as authored.
struct InfoMap {
    std::string TextWave;
    int Width = 7;
    int row = 0;
    int column = 0;
    int idThienThach = -1;  // -1: enemy wave; otherwise meteor wave and its direction
    std::vector<glm::vec3> posSafe;
    std::vector<glm::vec3> posUnSafe;
    int TypeSort = 0;
    float Distance = 0.8f;
    std::vector<int> Bonus;  // [min draws, max draws, TypeBullet...]
    float Time = 1.f;
    float Speed = 1.f;
    std::vector<std::string> namePath;
    glm::vec2 posStart{0.f, 0.f};
    bool rotation = false;
    int Count = 0;
    bool Loop = false;
    bool isFreeStyle = false;
    std::vector<GroupEnemy> Grid;

    bool isMeteorWave() const { return idThienThach != -1; }
    bool isPathWave() const { return !isMeteorWave() && !namePath.empty() && !namePath[0].empty(); }
    // The entities of every group in order (ordinal k is entry k - 1).
    std::vector<InfoEnemy> Entities() const;
};

}  // namespace game
