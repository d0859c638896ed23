#pragma once
#include "engine/core/Behaviour.h"

namespace game {

class Enemy;

// The idle life of an enemy's picture: a soft squash and bob, with its own pace per enemy.
// With `attackEvery` > 0 it is also the animation that fires Enemy9Attack: every that many
// bobs while its enemy sits in formation.
class EnemyIdle : public engine::Behaviour {
public:
    float squash = 0.06f;
    float bob = 0.05f;
    int attackEvery = 0;

    void OnEnable() override;
    void OnDisable() override;

private:
    void OnBob();
    int bobs_ = 0;
};

}  // namespace game
