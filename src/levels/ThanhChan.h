#pragma once
#include <vector>

#include "engine/render/Sprite.h"
#include "levels/Enemy.h"

namespace engine {
class SpriteRenderer;
}

namespace game {

// The barrier: a tough enemy that shows its damage (intact, then cracked at half health) and
// drops nothing. It enters, attacks and dives like any enemy.
class ThanhChan : public Enemy {
public:
    std::vector<engine::SpritePtr> sprites;  // intact, damaged
    engine::SpriteRenderer* spriteRender = nullptr;

    void OnEnable() override;
    void OnHit(float damage) override;
};

}  // namespace game
