// A small gameplay world for the level side's entity tests: the pickup templates, the enemy
// manager with its pools, the pattern kit's bullet pool and a formation container.
#pragma once

#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/resources/Resources.h"
#include "gameplay/GamePlayManager.h"
#include "gameplay/Item.h"
#include "gameplay/PlayerWeaponPrefabs.h"
#include "levels/EnemyManager.h"
#include "levels/EnemyPrefabs.h"
#include "levels/LoadMap.h"
#include "levels/patterns/BossBulletPool.h"

namespace game::testing {

struct EnemyTestScene {
    std::unique_ptr<engine::Scene> scene;
    engine::Transform* root = nullptr;
    engine::Transform* formation = nullptr;
    EnemyManager* manager = nullptr;

    // The enemy kinds are the rows of the tables under `assets` (the shipped ones by default).
    explicit EnemyTestScene(int level = 5, bool bossWave = false, const char* assets = VEXAR_SOURCE_DIR "/assets") {
        engine::Time::Reset();
        engine::Random::Seed(11);
        engine::Resources::SetRoot(assets);
        scene = std::make_unique<engine::Scene>("test");
        RegisterPlayerWeaponPrefabs();
        root = &scene->CreateObject("gamePlay")->transform();
        manager = BuildEnemyWorld(*scene, root);
        formation = &scene->CreateObject("Formation", root)->transform();
        SetLevel(level, bossWave);
        GamePlayManager::state = StateGame::PLAY;
        scene->Begin();
    }

    // A boss wave is the last of three with boss index 0; otherwise the first wave runs and -1
    // stands for no boss. The values are static, so they can be changed during a test and remain
    // after it.
    static void SetLevel(int level, bool bossWave) {
        LoadMap::idMap = level;
        LoadMap::countWave = 3;
        LoadMap::currentWave = bossWave ? 3 : 1;
        LoadMap::idBoss = bossWave ? 0 : -1;
    }

    // The path must name a registered prefab, since the result is dereferenced without a check.
    // The object is placed in world space after it has joined the formation.
    engine::GameObject* Spawn(const char* prefabPath, glm::vec3 position = {0.f, 0.f, 0.f}) {
        const engine::Prefab* p = engine::Resources::GetPrefab(prefabPath);
        engine::GameObject* go = scene->Instantiate(*p, formation);
        go->transform().SetPosition(position);
        return go;
    }

    void Step(float seconds) {
        // Adding 0.5 rounds to the nearest frame: 0.01 s is 0.6 frames and runs one. Anything
        // below 1/120 s runs none.
        const int frames = static_cast<int>(seconds * 60.f + 0.5f);
        for (int i = 0; i < frames; ++i) scene->Step(1.f / 60.f);
    }

    // Active pickups of `type` under the manager.
    int ActiveItems(TypeItem type) const {
        int n = 0;
        for (engine::Transform* c : manager->transform().children()) {
            auto* item = c->gameObject().GetComponent<Item>();
            if (item && item->typeItem == type && c->gameObject().activeSelf()) ++n;
        }
        return n;
    }
    // Counts direct children only, whatever their type; pooled items that are inactive are left
    // out.
    int ActiveItems() const {
        int n = 0;
        for (engine::Transform* c : manager->transform().children())
            if (c->gameObject().GetComponent<Item>() && c->gameObject().activeSelf()) ++n;
        return n;
    }
};

}  // namespace game::testing
