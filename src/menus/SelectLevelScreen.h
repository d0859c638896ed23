// Builder of the level select screen.
#pragma once

namespace engine {
class GameObject;
class Scene;
}  // namespace engine

namespace game {

class SelectLevelManager;

// Fills the level select root (a full-screen element): the scrollable map with one button per
// level, joined by a path, with planets about it; the back button, the title and the coins on
// top. levelCount < 0: one level per level asset.
SelectLevelManager* BuildSelectLevelScreen(engine::Scene& scene, engine::GameObject* root, int levelCount = -1);

}  // namespace game
