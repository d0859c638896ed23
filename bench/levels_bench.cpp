// Loading and checking every shipped level and path, as a level start and --validate-assets do.
#include <benchmark/benchmark.h>

#include "app/Wiring.h"
#include "engine/resources/Resources.h"
#include "levels/AssetFault.h"
#include "levels/MapLoader.h"
#include "levels/paths/PathRegistry.h"

static void BM_LoadAndValidateAllLevels(benchmark::State& state) {
    engine::Resources::SetRoot(VEXAR_SOURCE_DIR "/assets");
    std::size_t faults = 0, levels = 0;
    for (auto _ : state) {
        // Cleared inside the timed loop so that each iteration loads the paths again instead of
        // adding to the previous pass.
        game::PathRegistry::Clear();
        game::AssetFaults pathFaults = game::PathRegistry::LoadAll();
        game::AssetFaults f;
        const std::vector<int> list = game::MapLoader::ListLevels(&f);
        for (int level : list) benchmark::DoNotOptimize(game::MapLoader::Load(level, f));
        // Assigned, not summed: 2 level faults and 3 path faults report 5 however many iterations
        // run. Faults from listing the levels and from loading them share f.
        faults = f.size() + pathFaults.size();
        levels = list.size();
    }
    state.counters["levels"] = static_cast<double>(levels);
    state.counters["faults"] = static_cast<double>(faults);
}
BENCHMARK(BM_LoadAndValidateAllLevels)->Unit(benchmark::kMillisecond);

// The game's upward calls are wired as the program wires them at start.
int main(int argc, char** argv) {
    game::WireUpwardCalls();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
