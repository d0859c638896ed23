#pragma once
#include "engine/core/Behaviour.h"
#include "levels/InfoEnemy.h"
#include "shell/GameTypes.h"

namespace game {

// A meteor of a meteor wave. (Entry point used by the wave loader; the fall, hits and removal
// belong here too.)
class ThienThach : public engine::Behaviour {
public:
    TypeBullet idBonus = TypeBullet::None;
    float HP = 0.f;
    int id = 0;

    void Init(const InfoEnemy& info);
    void SetBonus(TypeBullet bonus) { idBonus = bonus; }
    void OnMessage(engine::Msg name, const engine::MsgArg& arg) override;
};

}  // namespace game
