// What a player shot reads from the rest of the game when it is fired: the weapon in use and its
// level, the boost, the equipped ship's power, the muzzle. Every read has a neutral answer when
// its owner is not in the scene (tests, tools).
#pragma once

#include <glm/vec3.hpp>

#include "common/GameTypes.h"

namespace engine {
class GameObject;
}

namespace game {

class WeaponState {
public:
    // The equipped ship's strength at its power level (1 without a data store).
    static float PowerValue();
    // The equipped ship's power level itself (1 without a data store).
    static int PowerLevel();
    // The weapon level (1 without a gameplay manager).
    static int Level();
    static TypeBullet Type();
    static bool Boost();
    static StateGame State();
    // World position of the muzzle (the origin without a ship).
    static glm::vec3 Muzzle();
    // The ship's object, or null.
    static engine::GameObject* Ship();
    // True for a collider object that belongs to the ship (its own colliders and shield).
    static bool IsShipPart(const engine::GameObject& go);
    static bool TutorialRunning();
};

}  // namespace game
