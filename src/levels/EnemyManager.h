#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/render/Sprite.h"

namespace game {

// The enemies' manager: pickup pictures and templates, attack ticks, drops.
// (Minimal for now: the pickups read their pictures here.)
class EnemyManager : public engine::Behaviour {
public:
    static EnemyManager* Instance() { return s_instance.get(); }

    std::vector<engine::SpritePtr> spriteItems;    // [0] the egg
    std::vector<engine::SpritePtr> spriteBullets;  // bonus pickup picture by TypeBullet value

    void Awake() override;
    void OnDestroy() override;

private:
    static inline engine::Ref<EnemyManager> s_instance;
};

}  // namespace game
