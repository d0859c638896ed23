// Checking a replay without drawing (what --verify-replay and a score server run): two minutes
// of level 1 with the ship swept under the formation, re-run from its bytes in a game of its own.
// "x_real_time" is simulated time over the time taken, start-up included.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "app/ReplayRun.h"
#include "engine/resources/Resources.h"
#include "replay/DataVersion.h"
#include "replay/ReplayFile.h"

namespace {

constexpr long long kSteps = 2 * 60 * 60;

std::string SweepReplay() {
    engine::Resources::SetRoot(std::string(VEXAR_SOURCE_DIR) + "/assets");
    game::replay::Replay r;
    r.gameVersion = VEXAR_VERSION;
    r.dataVersion = game::replay::DataVersion();
    r.seed = 21;
    r.level = 1;
    r.prefs = nlohmann::json::array({nlohmann::json::array({"TutGame", 17})});
    r.recordedAt = "2027-01-05T09:30:00";
    glm::vec2 prev{360.f, 1200.f};
    for (long long i = 0; i < kSteps; ++i) {
        engine::Input::FrameState f;
        f.down = true;
        f.phase = i == 0 ? engine::TouchPhase::Began : engine::TouchPhase::Moved;
        f.pos = {std::round(360.f + 200.f * std::sin(static_cast<float>(i) / 50.f)), 1200.f};
        f.delta = i == 0 ? glm::vec2(0.f) : f.pos - prev;
        prev = f.pos;
        r.steps.push_back(f);
    }
    r.outcome.steps = kSteps;
    // Checksums not known beforehand: the re-run reports where they differ and runs on to the end.
    r.hashes.assign(kSteps / game::replay::kHashEvery, 0);
    return game::replay::Write(r);
}

void BM_VerifyReplayTwoMinutes(benchmark::State& state) {
    const std::string bytes = SweepReplay();
    game::ReplayRunOptions o;
    o.assets = std::string(VEXAR_SOURCE_DIR) + "/assets";
    for (auto _ : state) {
        game::VerifyResult r = game::RunReplay(bytes, o);
        if (r.exitCode == 2) state.SkipWithError(r.error.c_str());
        benchmark::DoNotOptimize(r.outcome.score);
    }
    state.counters["steps"] = static_cast<double>(kSteps);
    state.counters["x_real_time"] = benchmark::Counter(static_cast<double>(kSteps) / 60.0 * static_cast<double>(state.iterations()),
                                                       benchmark::Counter::kIsRate);
    state.SetLabel(std::to_string(bytes.size()) + " replay bytes");
}
BENCHMARK(BM_VerifyReplayTwoMinutes)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
