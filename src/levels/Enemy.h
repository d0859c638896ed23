#pragma once
#include <glm/vec3.hpp>
#include <string>

#include "engine/core/Behaviour.h"
#include "levels/InfoEnemy.h"
#include "levels/LevelHost.h"
#include "shell/GameTypes.h"

namespace game {

// An enemy of the formation: base of the enemy kinds. (Entry points used by the wave loader;
// the enemy's flight, attacks and death belong here too.)
class Enemy : public engine::Behaviour {
public:
    float Health = 10.f;
    float MaxHealth = 10.f;
    TypeEnemy typeEnemy = TypeEnemy::Enemy1;
    bool isDone = false;
    bool isMove = false;
    TypeBullet idBonus = TypeBullet::None;
    bool isDie = false;
    glm::vec3 posInit{0.f};
    TypeItem typeItem = TypeItem::Trung;

    // Grid entry: fly `entry.path` into the slot (its last point).
    void Init(const EnemyEntry& entry);
    // Path entry: follow the named waypoint path.
    void SetPath(const std::string& name, const InfoEnemy& info, float speed, bool rotation);
    void SetBonus(TypeBullet bonus) { idBonus = bonus; }
    void OnMessage(engine::Msg name, const engine::MsgArg& arg) override;
};

}  // namespace game
