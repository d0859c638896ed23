// Engine per-frame paths: pooled object reuse and a whole demonstration frame.
#include <benchmark/benchmark.h>

#include <SDL2/SDL.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/app/DemoScene.h"
#include "engine/app/EngineServices.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/render/Renderer.h"
#include "engine/resources/Resources.h"

namespace {
// Atomic because operator new can run on more than one thread. It is never reset, so a reader
// takes the difference between two loads.
std::atomic<long long> g_allocs{0};
}

// The default new[] forwards here, so array allocations are counted too. A request for 0 bytes
// asks malloc for 1, since malloc(0) may return null and would look like a failure.
void* operator new(std::size_t n) {
    ++g_allocs;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
// Replaced together with operator new, because memory from malloc must go back through free.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

// Take the first free child, move it last; return it by moving it first (the game's pool walk).
static void BM_PoolTakeReturn(benchmark::State& state) {
    engine::Scene scene;
    engine::GameObject* container = scene.CreateObject("Pool");
    for (int i = 0; i < 200; ++i) {
        engine::GameObject* go = scene.CreateObject("Bullet", &container->transform());
        go->SetActive(false);
    }
    scene.Begin();
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i) {
            engine::Transform& c = container->transform();
            engine::GameObject* taken = nullptr;
            // Every child is inactive at the start of a round, so the search stops at the first
            // one and `taken` is never null. Moving it last and then first restores the order, so
            // each round does the same work.
            for (engine::Transform* t : c.children())
                if (!t->gameObject().activeSelf()) {
                    taken = &t->gameObject();
                    break;
                }
            taken->SetActive(true);
            taken->transform().SetAsLastSibling();
            taken->SetActive(false);
            taken->transform().SetAsFirstSibling();
        }
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_PoolTakeReturn);

// One demonstration frame simulated and rendered offscreen at 720x1280.
static void BM_DemoFrameOffscreen(benchmark::State& state) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    SDL_Init(SDL_INIT_EVENTS);
    auto renderer = engine::Renderer::CreateOffscreen();
    engine::Resources::SetRoot(VEXAR_SOURCE_DIR "/assets");
    {
        engine::Time::Reset();
        engine::Scene scene("Demo");
        engine::services::PrepareScene(scene);
        engine::BuildDemoScene(scene);
        scene.Begin();
        // 300 steps of 1/60 s are 5 simulated seconds.
        for (int i = 0; i < 300; ++i) {  // warm-up: caches, pools, particle arrays
            scene.Frame(1 / 60.f);
            renderer->Render(&scene);
            scene.EndFrame();
        }
        // Read after the warm-up, so building the scene is not counted: 600 more allocations over
        // 300 frames would report 2.
        long long before = g_allocs.load();
        long long frames = 0;
        for (auto _ : state) {
            scene.Frame(1 / 60.f);
            renderer->Render(&scene);
            scene.EndFrame();
            ++frames;
        }
        state.counters["allocs_per_frame"] =
            static_cast<double>(g_allocs.load() - before) / static_cast<double>(frames ? frames : 1);
    }
    // The block above has already destroyed the scene, so none of its objects outlive the cache,
    // the renderer or SDL.
    engine::Resources::ClearCache();
    renderer.reset();
    SDL_Quit();
}
BENCHMARK(BM_DemoFrameOffscreen)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
