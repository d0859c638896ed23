#pragma once

#include <glm/vec3.hpp>
#include <span>

#include "common/GameTypes.h"
#include "engine/core/Behaviour.h"
#include "engine/render/Sprite.h"
#include "shell/Subscription.h"

namespace engine {
class GameObject;
class Rigidbody2D;
class SpriteRenderer;
}  // namespace engine

namespace game {

// What touching the ship does for one kind of pickup on one contact path.
struct ItemPayout {
    bool shipHit = false;  // ask the ship to take a hit
    int score = 0;
    int mana = 0;
    bool bonus = false;        // bonus sound and the Bullet event with the item's weapon
    bool bonusEffect = false;  // also the ship's bonus effect
};

// Everything small that falls through the field: coins, food, weapon bonuses and the enemies'
// projectiles that travel as pickups. Pooled under the enemy manager; the spawner sets typeItem
// and calls Init.
class Item : public engine::Behaviour {
public:
    static constexpr float kFieldHalfWidth = 3.6f;
    static constexpr float kFieldHalfHeight = 6.4f;
    static constexpr float kRestSpeedSquared = 1e-10f;

    // The payout of a pickup touching the ship: trigger contact (shield up) or solid collision.
    static constexpr ItemPayout Payout(TypeItem type, bool trigger) {
        switch (type) {
            case TypeItem::Trung:
            case TypeItem::Shit:
            case TypeItem::BulletSpace: return {.shipHit = true};
            case TypeItem::BulletEnemy9: return {.shipHit = trigger};
            case TypeItem::DuiGa: return {.score = 3, .mana = 1};
            case TypeItem::Gold: return {.score = trigger ? 2 : 15};
            case TypeItem::Silver: return {.score = trigger ? 1 : 10};
            case TypeItem::ThitGa1:
            case TypeItem::ThitGa2: return {.score = 5, .mana = 5};
            case TypeItem::Hamberger: return {.mana = trigger ? 7 : 0};
            case TypeItem::BonusBullet: return {.bonus = true, .bonusEffect = trigger};
        }
        return {};
    }
    // Rewards fall under gravity, bounce on the ground and vanish once at rest.
    static constexpr bool IsReward(TypeItem t) {
        return t == TypeItem::DuiGa || t == TypeItem::Gold || t == TypeItem::Silver || t == TypeItem::ThitGa1 ||
               t == TypeItem::ThitGa2;
    }
    // The enemy shots a rocket's BulletEnemy event removes inside the field.
    static constexpr bool IsEnemyShot(TypeItem t) {
        return t == TypeItem::Trung || t == TypeItem::Shit || t == TypeItem::BulletSpace || t == TypeItem::BulletEnemy9;
    }

    TypeItem typeItem = TypeItem::Gold;
    TypeBullet typeBullet = TypeBullet::None;
    float speed = 0.f;
    glm::vec3 arrow{0.f, -1.f, 0.f};
    engine::Rigidbody2D* rigid2D = nullptr;
    engine::SpriteRenderer* render = nullptr;  // the picture (on this object or a child)

    void Init(glm::vec3 pos, TypeBullet type);
    bool checkTypes(std::span<const TypeItem> types) const;
    void Disable();

    // Pictures: the enemy manager's when it has them, else the pickup art (null: keep the
    // template's own picture).
    static engine::SpritePtr BonusSprite(TypeBullet t);
    static engine::SpritePtr EggSprite();

    void Awake() override;
    void Start() override;
    void OnDisable() override;
    void Update() override;
    void OnTriggerEnter2D(engine::Collider2D* other) override;
    void OnCollisionEnter2D(const engine::Collision2D& collision) override;

private:
    void TouchPlayer(engine::GameObject& ship, bool trigger);
    void CollectBonus(bool withEffect);
    void Ground(bool solid);
    engine::Routine RestWatch();

    Subscription onBulletEnemy_;
    Subscription onDisable_;
    bool resting_ = false;
};

}  // namespace game
