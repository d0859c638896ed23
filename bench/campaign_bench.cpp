// How much faster than real time a headless level runs: the real "Game" scene built by the game's
// own set-up (as `vexar-raid --headless --play-level N` and the balance bot build it), played for
// 60 simulated seconds of 1/60-s frames. The counter x_realtime is simulated time over wall time.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>

#include "app/GameScene.h"
#include "engine/app/Application.h"
#include "gameplay/GameplayAutomation.h"

namespace {

void PlayLevel(benchmark::State& state) {
    const int level = static_cast<int>(state.range(0));
    constexpr double kSimulated = 60.0;
    const std::string dir = (std::filesystem::temp_directory_path() / "vexar-bench-campaign").string();
    double wall = 0.0;
    for (auto _ : state) {
        std::filesystem::remove_all(dir);
        engine::AppOptions options;
        options.headless = true;
        options.seed = 5;
        options.dataDir = dir;
        options.assets = VEXAR_SOURCE_DIR "/assets";
        options.seconds = kSimulated;
        engine::Application app(std::move(options));
        app.SetSceneBuilder([](engine::Scene& scene) { game::BuildGameScene(scene); });
        app.AddStartHook([level](engine::Scene&) { game::PlayLevelFromStart(level); });
        const auto t0 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(app.Run());
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    std::filesystem::remove_all(dir);
    state.counters["x_realtime"] = kSimulated * static_cast<double>(state.iterations()) / wall;
}

}  // namespace

BENCHMARK(PlayLevel)->Arg(1)->Arg(15)->Arg(35)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
