#pragma once

namespace engine {
class Scene;
class Transform;
}  // namespace engine

namespace game {

class LoadMap;

// World position of the formation container: rows hang down from here, the boss flies in to
// 5 units below it.
inline constexpr float kFormationY = 4.6f;

// Builds under the gameplay world root: "Background" (the space backdrop whose material the
// loader picks per level, and two star layers drifting at parallax speeds) and the formation
// container "LoadMap" carrying the wave loader. Returns the loader.
LoadMap* BuildLevelWorld(engine::Scene& scene, engine::Transform* gamePlayRoot);

}  // namespace game
