// Templates and scene objects of the player's weapons and of the pickups: volley bullets, pet
// shots, rockets and their blasts, the laser and the particle stream, every pickup kind, and the
// playfield's ground line and bullet absorbers.
#pragma once

#include <string>

#include "common/GameTypes.h"

namespace engine {
class GameObject;
class Scene;
class Transform;
}  // namespace engine

namespace game {

class BulletManager;

// Template paths registered by RegisterPlayerWeaponPrefabs.
struct WeaponPrefabs {
    static constexpr const char* Bullet = "Bullets/Bullet";
    static constexpr const char* Bullet4 = "Bullets/Bullet4";
    static constexpr const char* BulletPet = "Bullets/BulletPet";
    static constexpr const char* Rocket = "Gameplay/Rocket";
    static constexpr const char* RocketBlast = "Effects/RocketBlast";
    static constexpr const char* Laser = "Gameplay/Laser";
    static constexpr const char* Stream = "Gameplay/Bullet5";
    static constexpr const char* Pet = "Gameplay/Pet";
    // "Items/Trung", "Items/Gold", ... named after the TypeItem; the bonus pickup is "Items/Bonus".
    static std::string ItemPath(TypeItem type);
};

// Registers every template above with the resources registry (idempotent).
void RegisterPlayerWeaponPrefabs();

// The ground line ("NenDuoi", solid, along the bottom of the field) and the "BulletManager"
// absorbers above the top and beside the field, under `worldRoot`. Returns their container.
engine::GameObject* BuildPlayfieldBounds(engine::Scene& scene, engine::Transform* worldRoot);

// The bullet pools (BulletManager with its Bullet4 container) under `gamePlayRoot`, the laser and
// the stream on the ship's muzzle with the shield as the "Safe" absorber (when the ship is
// there), and the playfield bounds.
BulletManager* BuildPlayerWeapons(engine::Scene& scene, engine::Transform* gamePlayRoot);

}  // namespace game
