#pragma once

#include <array>
#include <glm/vec3.hpp>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Prefab.h"
#include "engine/render/Sprite.h"

namespace engine {
class GameObject;
class ScrollRect;
}  // namespace engine

namespace game {

class SelectLevelManager;

// The path decoration of the level map: dashes laid along the path (every fourth point), marching
// toward the first level not yet unlocked; the dashes past it are drawn in the second sprite.
class Lines : public engine::Behaviour {
public:
    static constexpr int kStride = 4;
    static constexpr float kReach = 0.5f;  // world units
    static constexpr float kMarch = 0.8f;  // seconds from one dash to the next

    engine::Prefab go;                             // the dash
    std::array<engine::SpritePtr, 2> spriteLines;  // 0 up to the target, 1 beyond it
    std::vector<engine::GameObject*> linesActive;
    std::vector<engine::GameObject*> linesDisable;
    SelectLevelManager* selectLevel = nullptr;
    int max = 0;  // index of the target button
    engine::ScrollRect* scroll = nullptr;
    bool isDone = false;
    std::vector<glm::vec3> pathData;  // local to this object

    void Start() override;
    // Lays the dashes again when the highest unlocked level has changed since they were laid.
    void Refresh();
    // The index of the target button for the stored progress (inside the button list).
    int TargetIndex() const;

private:
    void Build();
    void Clear();
};

}  // namespace game
