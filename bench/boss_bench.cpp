// The boss fight of level 10 with the game's own world set-up (enemy world, bounds, collision
// layers, shot pools): its boss with 300 pattern bullets in the air, 40 enemies of the formation
// and 100 pickups. Measures one frame of simulation (fixed steps, updates, routines, timed calls,
// tweens) and counts the heap allocations of a frame after warm-up. The ship is a stand-in (a
// tagged body with the hull's collider that counts hits), said so in the names that have it.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "app/Wiring.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/resources/Resources.h"
#include "gameplay/GamePlayManager.h"
#include "gameplay/Item.h"
#include "gameplay/Layers.h"
#include "gameplay/PlayerWeaponPrefabs.h"
#include "levels/Enemy.h"
#include "levels/EnemyManager.h"
#include "levels/EnemyPrefabs.h"
#include "levels/LevelCatalog.h"
#include "levels/LoadMap.h"
#include "levels/patterns/BossBulletPool.h"

namespace {
bool g_counting = false;
long long g_allocations = 0;
}  // namespace

void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    if (g_counting) ++g_allocations;
    return std::malloc(n ? n : 1);
}
void* operator new(std::size_t n) {
    if (void* p = operator new(n, std::nothrow)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return operator new(n, std::nothrow); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

using namespace game;

namespace {

constexpr int kEnemies = 40;
constexpr int kPickups = 100;
constexpr float kFrame = 1.f / 60.f;

// Where the ship would be: the Player tag and layer and a hull-sized collider; hits are counted.
struct StandInShip : engine::Behaviour {
    long long hits = 0;
    void OnMessage(engine::Msg name, const engine::MsgArg&) override {
        if (name == engine::Msg::OnHit) ++hits;
    }
};

struct BossFight {
    std::unique_ptr<engine::Scene> scene;
    EnemyManager* manager = nullptr;
    BossBulletPool* pool = nullptr;
    StandInShip* ship = nullptr;
    std::vector<Item*> pickups;
    int bullets = 300;

    explicit BossFight(int bulletCount, bool withShip = false) : bullets(bulletCount) {
        engine::Time::Reset();
        engine::Random::Seed(10);
        engine::Resources::SetRoot(VEXAR_SOURCE_DIR "/assets");  // the shipped enemy and boss tables
        scene = std::make_unique<engine::Scene>("bench");
        RegisterPlayerWeaponPrefabs();
        engine::Transform* root = &scene->CreateObject("gamePlay")->transform();
        manager = BuildEnemyWorld(*scene, root);
        BuildPlayfieldBounds(*scene, root);  // the ground line ends the eggs and rests the loot
        Layers::SetUpCollisions();
        if (withShip) {
            engine::GameObject* go = scene->CreateObject("Player", root);
            go->SetTag("Player");
            go->SetLayer(Layers::Player);
            go->transform().SetPosition({0.f, -4.f, 0.f});
            auto* rb = go->AddComponent<engine::Rigidbody2D>();
            rb->SetBodyType(engine::RigidbodyType2D::Kinematic);
            go->AddComponent<engine::BoxCollider2D>()->SetSize({0.9f, 1.f});
            ship = go->AddComponent<StandInShip>();
        }
        engine::GameObject* formation = scene->CreateObject("LoadMap", root);
        formation->transform().SetLocalPosition({0.f, 4.6f, 0.f});
        formation->AddComponent<LoadMap>();
        LoadMap::idMap = 10;
        LoadMap::countWave = 5;
        LoadMap::currentWave = 5;
        LoadMap::idBoss = 1;
        GamePlayManager::state = StateGame::PLAY;
        scene->Begin();
        pool = BossBulletPool::Instance();
        pool->Prewarm(bullets + 200);
        for (TypeItem t : {TypeItem::Trung, TypeItem::Shit, TypeItem::BulletEnemy9}) manager->Prewarm(t, 8);

        // The boss of level 10, in its fight cycle.
        const std::string bossPath = LevelCatalog::BossTemplatePath(LoadMap::idBoss);
        engine::GameObject* boss = scene->Instantiate(*engine::Resources::GetPrefab(bossPath), &formation->transform());
        boss->transform().SetPosition({0.f, 3.f, 0.f});
        boss->SendMessage(engine::Msg::Init);
        boss->SendMessage(engine::Msg::MoveDone);

        // A formation of 40 sitting in their slots (they attack and drop shots on the ticks).
        for (int i = 0; i < kEnemies; ++i) {
            const int type = (i % 8) < 7 ? i % 8 : 14;
            engine::GameObject* e = scene->Instantiate(*engine::Resources::GetPrefab(LevelCatalog::EnemyTemplatePath(type)),
                                                       &formation->transform());
            EnemyEntry entry;
            entry.path = {{(static_cast<float>(i % 10) - 4.5f) * 0.7f, -1.f - 0.7f * static_cast<float>(i / 10), 0.f}};
            entry.info.Health = 1000000;
            e->transform().SetLocalPosition(entry.path.front());
            e->GetComponent<Enemy>()->Init(entry);
        }
        // 100 pickups falling through the field.
        for (int i = 0; i < kPickups; ++i) {
            // Loot kinds only: the enemies' own shots keep their pool to themselves.
            static constexpr TypeItem kinds[] = {TypeItem::Gold, TypeItem::Silver, TypeItem::DuiGa, TypeItem::ThitGa1,
                                                 TypeItem::ThitGa2};
            Item* item = manager->GetPool(kinds[i % 5], *manager->TemplateFor(kinds[i % 5]));
            item->Init({engine::Random::Range(-3.f, 3.f), engine::Random::Range(-6.f, 6.f), 0.f}, TypeBullet::Bullet1);
            pickups.push_back(item);
        }
    }

    // Keeps the load constant: pickups that were collected or left the field come back at the
    // top, and the bullets in flight are topped up to `bullets`.
    void Refill() {
        for (Item* item : pickups) {
            const glm::vec3 p = item->transform().position();
            const bool inField = p.y > -7.f && p.y < 8.f && p.x > -5.f && p.x < 5.f;
            if (item->gameObject().activeSelf() && inField) continue;
            item->gameObject().SetActive(true);
            item->Init({engine::Random::Range(-3.f, 3.f), 6.f, 0.f}, TypeBullet::Bullet1);
        }
        for (int n = pool->ActiveCount(); n < bullets; ++n)
            pool->Spawn({engine::Random::Range(-3.f, 3.f), 5.f}, engine::Random::Range(150.f, 210.f), 1.f, BulletLook::Orb);
    }

    void Frame() {
        Refill();
        scene->Step(kFrame);
    }
};

void RunFight(benchmark::State& state, BossFight& fight) {
    // Warm-up, a minute of play: the shot pools grow until they hold the most shots that were
    // ever in flight at once, which takes a while with random attack ticks.
    for (int i = 0; i < 3600; ++i) fight.Frame();

    long long frames = 0;
    g_allocations = 0;
    for (auto _ : state) {
        g_counting = true;
        fight.Frame();
        g_counting = false;
        ++frames;
    }
    state.counters["allocs_per_frame"] = frames ? static_cast<double>(g_allocations) / static_cast<double>(frames) : 0.0;
    state.counters["bullets"] = fight.pool->ActiveCount();
    state.counters["objects"] = fight.scene->objectCount();
    if (fight.ship) state.counters["ship_hits"] = static_cast<double>(fight.ship->hits);
}

void BM_BossFightFrame(benchmark::State& state) {
    BossFight fight(300);
    RunFight(state, fight);
}
BENCHMARK(BM_BossFightFrame)->Unit(benchmark::kMicrosecond);

// The same fight with N pattern bullets in the air and a ship to hit: the cost should grow in
// proportion to N.
void BM_EnemyShotsWithStandInShip(benchmark::State& state) {
    BossFight fight(static_cast<int>(state.range(0)), true);
    RunFight(state, fight);
}
BENCHMARK(BM_EnemyShotsWithStandInShip)->Arg(1000)->Arg(2000)->Arg(3000)->Unit(benchmark::kMicrosecond);

}  // namespace

// The game's upward calls are wired as the program wires them at start.
int main(int argc, char** argv) {
    game::WireUpwardCalls();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
