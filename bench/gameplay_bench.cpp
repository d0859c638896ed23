// A heavy gameplay frame: weapon level 12 with the Power boost (volleys), or the laser or the
// stream, 40 stand-in enemies (swaying sprites with the enemy tag and collider, not the game's
// enemy kinds) and 150 pickups on screen, on the game's collision layers. Reports the simulation
// cost of a frame, the cost of rendering it offscreen at 720x1280, and heap allocations per frame
// after warm-up. The last ones render 2000 sprites offscreen and as the window draws them.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <memory>

#include <SDL2/SDL_hints.h>
#include <new>
#include <string>
#include <vector>

#include "app/Wiring.h"
#include "engine/app/EngineServices.h"
#include "engine/audio/Audio.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/prefs/MemoryPrefs.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/resources/Resources.h"
#include "gameplay/BulletManager.h"
#include "gameplay/GamePlayManager.h"
#include "gameplay/Item.h"
#include "gameplay/Layers.h"
#include "gameplay/PlayerController.h"
#include "gameplay/PlayerWeaponPrefabs.h"
#include "shell/EventDispatcher.h"

// ---- Allocation counting ----

namespace {
std::atomic<long long> g_allocations{0};
}

void* operator new(std::size_t n) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(n ? n : 1);
}
void* operator new[](std::size_t n, const std::nothrow_t& t) noexcept { return operator new(n, t); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

using game::TypeBullet;
using game::TypeItem;

enum Weapon { kVolleys = 0, kLaser = 1, kStream = 2 };

// An enemy that sways in its slot and takes any number of hits.
struct StandInEnemy : engine::Behaviour {
    glm::vec3 home{0.f};
    float phase = 0.f;
    long long hits = 0;
    void Update() override {
        phase += engine::Time::deltaTime;
        transform().SetPosition(home + glm::vec3(0.3f * std::sin(phase * 2.f), 0.1f * std::sin(phase * 3.f), 0.f));
    }
    void OnMessage(engine::Msg name, const engine::MsgArg&) override {
        if (name == engine::Msg::OnHit) ++hits;
    }
};

// Keeps 150 pickups in play: whatever was collected or left the field comes back at the top.
struct StandInDrops : engine::Behaviour {
    std::vector<game::Item*> items;
    void Update() override {
        for (std::size_t i = 0; i < items.size(); ++i) {
            game::Item* it = items[i];
            const glm::vec3 p = it->transform().position();
            if (it->gameObject().activeSelf() && p.y > -7.f && std::abs(p.x) < 4.5f) continue;
            it->gameObject().SetActive(true);
            Spawn(*it, i);
        }
    }
    static void Spawn(game::Item& it, std::size_t i) {
        // Enemy shots keep to the sides so that they never meet the ship in the middle.
        float x = engine::Random::Range(-3.3f, 3.3f);
        if (it.typeItem == TypeItem::Trung || it.typeItem == TypeItem::Shit)
            x = (i % 2 ? 1.f : -1.f) * engine::Random::Range(1.6f, 3.3f);
        it.Init({x, engine::Random::Range(0.f, 6.f), 0.f}, TypeBullet::None);
    }
};

struct World {
    std::unique_ptr<engine::Renderer> renderer;
    std::unique_ptr<engine::Scene> scene;
    game::GamePlayManager* gpm = nullptr;
    game::PlayerController* pc = nullptr;
    std::vector<StandInEnemy*> enemies;

    explicit World(Weapon weapon) {
        engine::Time::Reset();
        engine::Random::Seed(7);
        engine::Audio::Init(true);
        engine::Resources::SetRoot(VEXAR_SOURCE_DIR "/assets");
        renderer = engine::Renderer::CreateOffscreen();
        engine::Prefs::Set(std::make_unique<engine::MemoryPrefs>());
        game::GamePlayManager::state = game::StateGame::PLAY;

        scene = std::make_unique<engine::Scene>("Game");
        engine::services::PrepareScene(*scene);
        scene->CreateObject("EventDispatcher")->AddComponent<game::EventDispatcher>();
        gpm = scene->CreateObject("HUD")->AddComponent<game::GamePlayManager>();
        engine::GameObject* root = scene->CreateObject("gamePlay");

        engine::GameObject* ship = scene->CreateObject("Player", &root->transform());
        ship->SetTag("Player");
        ship->SetLayer(game::Layers::Player);
        auto* hull = ship->AddComponent<engine::SpriteRenderer>();
        hull->sprite = engine::Resources::LoadSprite("Sprites/ships/ship0");
        hull->sortingOrder = 10;
        ship->AddComponent<engine::BoxCollider2D>()->SetSize({0.9f, 1.f});
        pc = ship->AddComponent<game::PlayerController>();
        engine::GameObject* gun = scene->CreateObject("Gun", &ship->transform());
        gun->transform().SetLocalPosition({0.f, 0.55f, 0.f});
        pc->arrGun1 = {&gun->transform()};
        game::BuildPlayerWeapons(*scene, &root->transform());

        // 40 enemies in a 8 x 5 grid.
        for (int i = 0; i < 40; ++i) {
            engine::GameObject* e = scene->CreateObject("Enemy", &root->transform());
            auto* enemy = e->AddComponent<StandInEnemy>();
            enemy->home = {-2.8f + 0.8f * static_cast<float>(i % 8), 1.2f + 0.9f * static_cast<float>(i / 8), 0.f};
            enemy->phase = 0.3f * static_cast<float>(i);
            e->transform().SetPosition(enemy->home);
            auto* sr = e->AddComponent<engine::SpriteRenderer>();
            sr->sprite = engine::Resources::LoadSprite("Sprites/enemies/enemy" + std::to_string(1 + i % 18));
            sr->sortingOrder = 4;
            engine::GameObject* body = scene->CreateObject("Collider", &e->transform());
            body->SetTag("Enemy");
            body->AddComponent<engine::BoxCollider2D>()->SetSize({0.7f, 0.6f});
            enemies.push_back(enemy);
        }

        // 150 pickups of the kinds that fall through a level.
        engine::GameObject* drops = scene->CreateObject("EnemyManager", &root->transform());
        auto* spawner = drops->AddComponent<StandInDrops>();
        const TypeItem kinds[] = {TypeItem::Gold, TypeItem::Silver, TypeItem::DuiGa, TypeItem::ThitGa1,
                                  TypeItem::ThitGa2, TypeItem::Trung, TypeItem::Shit};
        for (int i = 0; i < 150; ++i) {
            const TypeItem kind = kinds[i % 7];
            engine::GameObject* go = scene->Instantiate(
                *engine::Resources::GetPrefab(game::WeaponPrefabs::ItemPath(kind)), &drops->transform());
            auto* item = go->GetComponent<game::Item>();
            item->typeItem = kind;
            StandInDrops::Spawn(*item, static_cast<std::size_t>(i));
            spawner->items.push_back(item);
        }

        game::Layers::SetUpCollisions();
        scene->Begin();
        Step(1);  // the ship's first start
        game::PlayerController::isDie = false;
        game::GamePlayManager::state = game::StateGame::PLAY;
        ship->transform().SetPosition({0.f, -4.f, 0.f});
        const TypeBullet type = weapon == kLaser ? TypeBullet::BulletLaser
                                : weapon == kStream ? TypeBullet::Bullet5
                                                    : TypeBullet::Bullet1;
        gpm->typeBullet = type;
        gpm->bullet = 12;
        pc->SetBullet2();
        pc->isMaxBullet = true;
    }

    ~World() {
        scene.reset();
        renderer.reset();
        engine::Prefs::Set(nullptr);
        engine::Time::Reset();
    }

    void Step(int frames) {
        for (int i = 0; i < frames; ++i) {
            pc->isMaxBullet = true;  // the boost stays on for the whole run
            scene->Step(1 / 60.f);
        }
    }
};

const char* Name(Weapon w) { return w == kLaser ? "laser" : w == kStream ? "stream" : "volleys"; }

void BM_GameplayFrameSimulationStandInEnemies(benchmark::State& state) {
    World world(static_cast<Weapon>(state.range(0)));
    world.Step(1200);  // warm-up: pools, physics contacts, caches
    const long long before = g_allocations.load();
    long long frames = 0;
    for (auto _ : state) {
        world.Step(1);
        ++frames;
    }
    const long long allocs = g_allocations.load() - before;
    state.counters["allocs_per_frame"] = benchmark::Counter(static_cast<double>(allocs) / static_cast<double>(frames));
    state.counters["bodies"] = static_cast<double>(world.scene->objectCount());
    state.SetLabel(Name(static_cast<Weapon>(state.range(0))));
}
BENCHMARK(BM_GameplayFrameSimulationStandInEnemies)->Arg(kVolleys)->Arg(kLaser)->Arg(kStream)->Unit(benchmark::kMicrosecond);

void BM_GameplayFrameRenderOffscreenStandInEnemies(benchmark::State& state) {
    World world(static_cast<Weapon>(state.range(0)));
    world.Step(600);
    for (int i = 0; i < 10; ++i) world.renderer->Render(*world.scene);  // glyph and geometry buffers
    // VEXAR_BENCH_SHOTS=DIR keeps a picture of each frame for a look.
    if (const char* dir = std::getenv("VEXAR_BENCH_SHOTS"))
        world.renderer->SaveScreenshot(std::string(dir) + "/gameplay_" + Name(static_cast<Weapon>(state.range(0))) + ".png");
    const long long before = g_allocations.load();
    long long frames = 0;
    for (auto _ : state) {
        world.renderer->Render(*world.scene);
        ++frames;
    }
    const long long allocs = g_allocations.load() - before;
    state.counters["allocs_per_frame"] = benchmark::Counter(static_cast<double>(allocs) / static_cast<double>(frames));
    state.SetLabel(Name(static_cast<Weapon>(state.range(0))));
}
BENCHMARK(BM_GameplayFrameRenderOffscreenStandInEnemies)->Arg(kVolleys)->Arg(kLaser)->Arg(kStream)->Unit(benchmark::kMicrosecond);

// 2000 sprites of the game's art over an empty field: the renderer's own cost, no backgrounds or
// UI. Offscreen: into the 720x1280 offscreen target (headless runs); Window: as the window draws,
// the software renderer into a 450x800 window (SDL's offscreen video driver) scaled from the
// canvas, and presented. Arg 0: a mix of enemy shots and 72 px enemies; arg 1: enemy shots only
// (orbs, bolts, eggs, missiles), as a bullet storm has them. One in ten is turned; arg 2: the mix
// of arg 0 with every sprite turned.
void Render2000Sprites(benchmark::State& state, bool window) {
    engine::Resources::SetRoot(VEXAR_SOURCE_DIR "/assets");
    std::unique_ptr<engine::Renderer> renderer;
    if (window) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        engine::Renderer::WindowOptions wo;
        wo.vsync = false;
        wo.backend = engine::Renderer::Backend::Software;
        renderer = engine::Renderer::CreateWindowed(wo);
    } else {
        renderer = engine::Renderer::CreateOffscreen();
    }
    if (!renderer) {
        state.SkipWithError("no renderer");
        return;
    }
    engine::Time::Reset();
    engine::Random::Seed(5);
    {
        engine::Scene scene("Sprites");
        engine::services::PrepareScene(scene);
        const bool shotsOnly = state.range(0) == 1;
        const int turnedEvery = state.range(0) == 2 ? 1 : 10;
        const char* art[] = {"Sprites/enemies/boss_bullet", "Sprites/enemies/egg",
                             shotsOnly ? "Sprites/enemies/bolt" : "Sprites/enemies/enemy1",
                             shotsOnly ? "Sprites/enemies/bolt_pink" : "Sprites/enemies/enemy5", "Sprites/enemies/missile"};
        for (int i = 0; i < 2000; ++i) {
            engine::GameObject* go = scene.CreateObject("S");
            go->transform().SetPosition({engine::Random::Range(-3.4f, 3.4f), engine::Random::Range(-6.2f, 6.2f), 0.f});
            if (i % turnedEvery == 0) go->transform().SetLocalEulerAngles({0.f, 0.f, engine::Random::Range(0.f, 360.f)});
            auto* sr = go->AddComponent<engine::SpriteRenderer>();
            sr->sprite = engine::Resources::LoadSprite(art[i % 5]);
            sr->sortingOrder = i % 5;
        }
        scene.Begin();
        auto frame = [&] {
            renderer->Render(scene);
            if (window) renderer->Present();
        };
        for (int i = 0; i < 10; ++i) frame();
        const long long before = g_allocations.load();
        long long frames = 0;
        for (auto _ : state) {
            frame();
            ++frames;
        }
        state.counters["allocs_per_frame"] =
            benchmark::Counter(static_cast<double>(g_allocations.load() - before) / static_cast<double>(frames));
        state.counters["batches"] = renderer->batchCount();
    }
    engine::Resources::ClearCache();
}
void BM_Render2000SpritesOffscreen(benchmark::State& state) { Render2000Sprites(state, false); }
void BM_Render2000SpritesWindow(benchmark::State& state) { Render2000Sprites(state, true); }
BENCHMARK(BM_Render2000SpritesOffscreen)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Render2000SpritesWindow)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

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
