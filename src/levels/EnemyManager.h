#pragma once

#include <glm/vec3.hpp>
#include <span>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Prefab.h"
#include "engine/core/Ref.h"
#include "engine/render/Sprite.h"
#include "common/GameTypes.h"
#include "levels/MapData.h"

namespace engine {
class Transform;
}

namespace game {

class Enemy;
class Item;

// The enemies' manager: pickup pictures and templates, the drop rule, pooled pickups and enemy
// projectiles, the boss eggs, the homing-missile launcher, the playfield in which enemies can be
// hit, and the attack and dive ticks of the whole formation. Pickups are pooled under it.
class EnemyManager : public engine::Behaviour {
public:
    static EnemyManager* Instance() { return s_instance.get(); }

    std::vector<engine::SpritePtr> spriteItems;      // [0] the egg
    std::vector<engine::SpritePtr> spriteBullets;    // bonus pickup picture by TypeBullet value
    std::vector<engine::SpritePtr> spriteEffBullet;  // read by the pickups

    engine::Prefab goBonus, goTrung, goDuiGa, goShit, goGold, goSilver, goThitGa1, goThitGa2, goBulletEnemy9,
        goHamberger;
    engine::Prefab bullet12;
    engine::Transform* trnBullet12 = nullptr;

    // Timing of the ticks.
    static constexpr float kFirstTickWait = 3.f;

    // Binds the pickup templates from the resources registry ("Items/..."), where not set.
    void BindTemplates();
    // The template for a pickup kind (null for BulletSpace and kinds without one).
    const engine::Prefab* TemplateFor(TypeItem type) const;

    // A pooled pickup of one of `types`, active, or null (no drop).
    Item* InstanceItem(std::span<const TypeItem> types);
    Item* InstanceItem(std::initializer_list<TypeItem> types) {
        return InstanceItem(std::span<const TypeItem>(types.begin(), types.size()));
    }
    Item* GetPool(TypeItem type, const engine::Prefab& templ);
    // Makes pooled copies of a kind up to `count` hidden ones, so that play does not allocate.
    void Prewarm(TypeItem type, int count);
    Item* InstanceBulletBoss1(glm::vec3 position);
    void InstanceBullet12(glm::vec3 position);
    static bool isEnableOnHit(glm::vec3 position);
    static bool checkRandomItem();

    void InitAttack();
    void InitMoveAttack();
    // The fire and dive ticks start again from their first wait: each attempt at a level begins
    // its pressure afresh, drawn from the level's own stream whatever was played before it.
    void RestartTicks();
    // The level's fire and dive pressure (the defaults without a level).
    static Pressure LevelPressure();

    // Shared reads of the rest of the game.
    static bool LoadingShown();
    static bool ShipPosition(glm::vec3& out);
    static engine::Transform* Formation();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    bool firstAttack_ = true;
    std::vector<Enemy*> scratch_;
    static inline engine::Ref<EnemyManager> s_instance;
};

}  // namespace game
