#pragma once
#include <optional>
#include <vector>

#include "common/GameTypes.h"
#include "engine/core/Behaviour.h"
#include "levels/BossFight.h"
#include "shell/Subscription.h"

namespace engine {
class Collider2D;
class GameObject;
class ParticleSystem;
class Transform;
}  // namespace engine

namespace game {

class NwayShot;

// A boss that drives its n-way shots: the first while it moves to a new spot, the second while it
// holds there, and below a share of its health the third (when it has one) in the hold. The kinds
// (Boss6, Boss7) differ in where and how they move and what they drop, rows of the boss table.
class NwayBoss final : public engine::Behaviour {
public:
    // The fight cycle; every field comes from the kind's row of the boss table.
    struct Style {
        std::optional<float> patrolY;  // a fixed line to roam along; otherwise the upper box
        bool killTweensOnMove = false;
        bool logBomb = false;          // "Bomb explode" on a hit of exactly 15
        int lootMin = 0;
        int lootMax = 0;
        std::vector<TypeItem> loot;
        BossMoves moves;
    };
    Style style;

    std::vector<NwayShot*> lsShotList;
    float Health = 300.f;
    float MaxHealth = 300.f;
    engine::ParticleSystem* Eff = nullptr;
    engine::Transform* spriteHealth = nullptr;
    bool isDie = false;
    NwayShot* shotCtrl = nullptr;
    engine::Collider2D* coll = nullptr;

    void Init();
    void MoveDone();
    void OnHit(float damage);
    void Move();
    void Attack();
    void ShotControl(int index);

    void Awake() override;
    void OnMessage(engine::Msg name, const engine::MsgArg& arg) override;

private:
    float Rage() const { return enraged_ ? style.moves.rageTravel : 1.f; }
    Subscription onDisable_;
    std::size_t step_ = 0;
    bool enraged_ = false;
    bool holding_ = false;
};

}  // namespace game
