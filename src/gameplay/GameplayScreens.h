// Builders of the player side's objects in the "Game" scene: the gameplay world (the ship, the
// markers, the containers) and the gameplay HUD with its four panels.
#pragma once

namespace engine {
class Scene;
class Transform;
}  // namespace engine

namespace game {

class GamePlay;
class GamePlayManager;

// Puts the world root's component and the ship on `worldRoot`: either the gameplay world root
// itself (named "gamePlay") or its parent ("World"), under which "gamePlay" is made.
GamePlay* BuildGameplayWorld(engine::Scene& scene, engine::Transform* worldRoot);
// Builds the HUD and the panels under the gameplay screen root ("Canvas/GamePlay").
GamePlayManager* BuildGameplayHud(engine::Scene& scene, engine::Transform* gamePlayScreenRoot);

}  // namespace game
