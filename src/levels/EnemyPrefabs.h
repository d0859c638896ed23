// Templates of the level side's entities (enemy kinds, the barrier, meteors, bosses, the homing
// missile and the pattern kit's bullet) and the scene objects that pool their shots.
#pragma once

namespace engine {
class Scene;
class Transform;
}  // namespace engine

namespace game {

class EnemyManager;

struct EnemyPrefabPaths {
    static constexpr const char* Missile = "Enemies/BulletEnemy12";
    static constexpr const char* BossBullet = "Enemies/BossBullet";
    // The mother hen (Boss); the pattern bosses Boss1..Boss7 are "Bosses/Boss1".."Bosses/Boss7".
    static constexpr const char* EggBoss = "Bosses/Boss";
};

// Registers every template with the resources registry under the paths the wave loader's
// catalogue uses ("Enemies/Enemy1"..., "Enemies/ThanhChan", "Meteors/ThienThach1".., "Bosses/...")
// and the paths above, each kind from its row of the enemy table; a row with a fault is logged and
// has no template. Idempotent.
void RegisterEnemyPrefabs();

// Under the gameplay world root: "EnemyManager" (pickup pool, with the missile container
// "trnBullet12" under it) and "BossBullets" (the pattern kit's bullet pool).
EnemyManager* BuildEnemyWorld(engine::Scene& scene, engine::Transform* gamePlayRoot);

}  // namespace game
