#include "levels/EnemyManager.h"

namespace game {

void EnemyManager::Awake() { s_instance = this; }

void EnemyManager::OnDestroy() {
    if (s_instance.raw() == this) s_instance.reset();
}

}  // namespace game
