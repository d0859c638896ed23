#pragma once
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

class PatternController;

// A boss that drives its pattern controllers: pattern 0 while it moves to a new spot, pattern 1
// while it holds there, and below a share of its health pattern 2 (when it has one) in the hold.
// The kinds (Boss1..Boss5) differ only in the numbers of their fight cycle and the ways they move,
// rows of the boss table.
class PatternBoss final : public engine::Behaviour {
public:
    // The fight cycle; every field comes from the kind's row of the boss table.
    struct Style {
        bool shotOnArrival = false;  // pattern 0 already on arrival
        float firstMoveMin = 0.f;    // delay before the first move, seconds
        float firstMoveMax = 0.f;
        bool firstMoveWholeSeconds = false;
        float roamMinY = 0.f;        // lowest point of the roaming box
        bool killTweensOnMove = false;
        bool logBomb = false;        // "Bomb explode" on a hit of exactly 15
        int lootMin = 0;
        int lootMax = 0;
        std::vector<TypeItem> loot;
        bool patternKeys = false;    // digit keys 1 and 2 switch the pattern
        BossMoves moves;
    };
    Style style;

    std::vector<engine::GameObject*> goShotList;
    float Health = 300.f;
    float MaxHealth = 300.f;
    engine::ParticleSystem* Eff = nullptr;
    engine::Transform* spriteHealth = nullptr;
    bool isDie = false;
    PatternController* shotCtrl = nullptr;
    engine::Collider2D* coll = nullptr;

    void Init();
    void MoveDone();
    void OnHit(float damage);
    void Move();
    void Attack();
    void ShotControl(int index);

    void Awake() override;
    void Update() override;
    void OnMessage(engine::Msg name, const engine::MsgArg& arg) override;

private:
    float Rage() const { return enraged_ ? style.moves.rageTravel : 1.f; }
    Subscription onDisable_;
    std::size_t step_ = 0;
    bool enraged_ = false;
    bool holding_ = false;
};

}  // namespace game
