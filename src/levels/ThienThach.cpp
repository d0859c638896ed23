#include "levels/ThienThach.h"

namespace game {

void ThienThach::Init(const InfoEnemy& info) {
    id = static_cast<int>(info.Type);
    HP = static_cast<float>(info.Health);
}

void ThienThach::OnMessage(engine::Msg name, const engine::MsgArg& arg) {
    if (name == engine::Msg::SetBonus)
        if (const int* v = std::get_if<int>(&arg)) SetBonus(static_cast<TypeBullet>(*v));
}

}  // namespace game
