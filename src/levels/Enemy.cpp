#include "levels/Enemy.h"

#include "engine/core/GameObject.h"
#include "levels/LoadMap.h"
#include "levels/paths/PathRegistry.h"

namespace game {

void Enemy::Init(const EnemyEntry& entry) {
    isDie = false;
    Health = MaxHealth = static_cast<float>(entry.info.Health);
    if (!entry.path.empty()) posInit = entry.path.back();
    transform().SetLocalPosition(posInit);
    isDone = true;
}

void Enemy::SetPath(const std::string& name, const InfoEnemy& info, float, bool) {
    isDie = false;
    Health = MaxHealth = static_cast<float>(info.Health);
    posInit = LoadMap::GridToVector(static_cast<float>(info.dx), static_cast<float>(info.dy), LoadMap::distance);
    if (auto path = PathRegistry::Find(name)) transform().SetPosition(path->StartPoint());
    transform().SetLocalScale({1.f, 1.f, 1.f});
    LoadMap::isDone = true;
}

void Enemy::OnMessage(engine::Msg name, const engine::MsgArg& arg) {
    if (name == engine::Msg::SetBonus)
        if (const int* v = std::get_if<int>(&arg)) SetBonus(static_cast<TypeBullet>(*v));
}

}  // namespace game
