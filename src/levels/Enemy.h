#pragma once
#include <glm/vec3.hpp>
#include <string>

#include "common/GameTypes.h"
#include "engine/core/Behaviour.h"
#include "levels/EnemyTraits.h"
#include "levels/InfoEnemy.h"
#include "levels/LevelHost.h"
#include "shell/Subscription.h"

namespace engine {
class GameObject;
class ParticleSystem;
}  // namespace engine

namespace game {

class Item;
class PathFollower;

// An enemy of the formation, pooled under the formation container: enters along its entry path
// or a named waypoint path, sits in the swaying formation, drops projectiles, dives at the ship,
// takes damage and, when destroyed, drops its bonus and loot. Base of the enemy kinds.
// The template's first child is the body (picture and the collider tagged "Enemy"); it is hidden
// at death and shown again when the enemy is taken from the pool.
class Enemy : public engine::Behaviour {
public:
    static constexpr float kDeathDelay = 0.3f;

    float Health = 10.f;
    float MaxHealth = 10.f;
    engine::ParticleSystem* Eff = nullptr;
    TypeEnemy typeEnemy = TypeEnemy::Enemy1;
    bool isDone = false;
    bool isMove = false;
    TypeBullet idBonus = TypeBullet::None;
    bool isDie = false;
    glm::vec3 posInit{0.f};
    TypeItem typeItem = TypeItem::Trung;
    EnemyTraits traits;
    // The front plate (child of the body) while `traits.shield` > 0; its health left.
    engine::GameObject* goShield = nullptr;
    float shieldHealth = 0.f;

    // Grid entry: fly `entry.path` into the slot (its last point) in 2 x time x info.Speed s.
    void Init(const EnemyEntry& entry);
    // Path entry: follow the named waypoint path.
    void SetPath(const std::string& name, const InfoEnemy& info, float speed, bool rotation);
    void SetBonus(TypeBullet bonus) { idBonus = bonus; }
    void Attack();
    void Enemy9Attack();
    void MoveAttack();
    virtual void OnHit(float damage);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnMessage(engine::Msg name, const engine::MsgArg& arg) override;

protected:
    // The body (first child), or null.
    engine::GameObject* Body();
    // Plays the explosion and starts the death routine (tweens killed, hidden 0.3 s later).
    void StartDeath();
    void KillTweens();

private:
    engine::Routine Load1(EnemyEntry entry);
    void SetHealth(int authored);
    // Side-to-side motion of the body: the zig-zag of the entry, then the sway in formation.
    void StartSway();
    void Fire(Item* first, glm::vec3 from);
    void Split(glm::vec3 at);
    engine::Routine Load2(std::string name, InfoEnemy info, float speed, bool rotation);
    engine::Routine Disable();
    void Show();

    Subscription onDisable_;
};

}  // namespace game
