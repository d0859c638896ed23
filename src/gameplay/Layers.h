// Physics layers of the player's side. Enemies and everything else stay on the default layer;
// the beam and the stream hit whatever is not on one of these.
#pragma once

#include <cstdint>

#include "engine/physics/Physics2D.h"

namespace game {

struct Layers {
    static constexpr int Default = 0;
    static constexpr int Player = 8;      // the ship and its shield
    static constexpr int PlayerShot = 9;  // volley bullets, pet shots, rockets
    static constexpr int Pickup = 10;     // pickups and the enemy shots that travel as pickups
    static constexpr int Bounds = 11;     // ground line and absorbers

    static constexpr std::uint32_t PlayerSide = engine::Physics2D::LayerBit(Player) |
                                                engine::Physics2D::LayerBit(PlayerShot) |
                                                engine::Physics2D::LayerBit(Pickup) |
                                                engine::Physics2D::LayerBit(Bounds);
    // What the laser and the particle stream can hit.
    static constexpr std::uint32_t EnemyMask = ~PlayerSide;

    // The game's collision matrix: falling loot (and the enemy shots that travel as loot) passes
    // enemies, player shots and other loot; it only meets the ship and the bounds. Player shots
    // only answer to enemies and the bounds, so they pass each other and the ship (a volley's
    // overlapping shots would otherwise keep dozens of contacts nothing reads).
    static void SetUpCollisions() {
        engine::Physics2D::ResetLayerCollisions();
        for (int other : {Default, PlayerShot, Pickup}) engine::Physics2D::IgnoreLayerCollision(Pickup, other);
        for (int other : {PlayerShot, Player}) engine::Physics2D::IgnoreLayerCollision(PlayerShot, other);
    }
};

}  // namespace game
