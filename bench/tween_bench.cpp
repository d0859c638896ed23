/*
 * Measures two per-frame costs with 10 000 live items each: advancing tweens and resuming
 * routines. Both benchmarks build the scene and call Begin before the timed loop, then drive one
 * phase by hand inside it, so scene set-up stays out of the figures. Items processed is iterations
 * times kCount, which gives a rate per tween or per routine.
 */
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/routine/RoutineScheduler.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/Tweens.h"

using namespace engine;

namespace {

constexpr int kCount = 10000;

// One frame of 10 000 endless tweens on as many objects.
void BM_AdvanceTweens(benchmark::State& state) {
    Time::Reset();
    auto scene = std::make_unique<Scene>();
    for (int i = 0; i < kCount; ++i) {
        GameObject* go = scene->CreateObject("t");
        // Durations spread from 1 s to 1.9999 s (i = 9999), so the tweens do not all turn round in
        // the same frame.
        Tweens::LocalMove(go->transform(), {1.f, 2.f, 0.f}, 1.f + 0.0001f * i).SetLoops(-1, LoopType::Yoyo);
    }
    scene->Begin();
    TweenManager& tweens = scene->RequireSystem<TweenManager>();
    // No frame loop runs here to set the clock.
    Time::deltaTime = Time::unscaledDeltaTime = 1 / 60.f;
    for (auto _ : state) tweens.TweenPhase();
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_AdvanceTweens)->Unit(benchmark::kMicrosecond);

struct Host : Behaviour {};

Routine EveryFrame(int* ticks) {
    for (;;) {
        co_await WaitForNextFrame{};
        ++*ticks;
    }
}

// One frame's resumption of 10 000 waiting routines.
void BM_ResumeRoutines(benchmark::State& state) {
    Time::Reset();
    auto scene = std::make_unique<Scene>();
    Host* host = scene->CreateObject("host")->AddComponent<Host>();
    scene->Begin();
    int ticks = 0;
    for (int i = 0; i < kCount; ++i) host->StartRoutine(EveryFrame(&ticks));
    for (auto _ : state) {
        ++Time::frameCount;
        scene->routines().ResumeFrame();
    }
    // Keeps the optimizer from discarding the count the routines write.
    benchmark::DoNotOptimize(ticks);
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_ResumeRoutines)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
