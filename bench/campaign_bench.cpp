// How much faster than real time the campaign runs headless.
// BotPlaysLevel: the balance bot's real play of a level (its pilot reading the field and dragging
// the ship, continues taken, without drawing; won or lost), run as the bot program itself; x_realtime is the
// simulated play time it reports over the CPU time the run took on its one core (start-up and the
// level's build included).
// IdleLevelNoInput: the real "Game" scene entered at a level and left without input for 60 simulated
// seconds; the ship soon dies, so most of it is the continue panel waiting.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "app/GameScene.h"
#include "engine/app/Application.h"
#include "gameplay/GameplayAutomation.h"

namespace {

double CpuSeconds(const rusage& u) {
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

void BotPlaysLevel(benchmark::State& state) {
    const std::string level = std::to_string(state.range(0));
    const std::string out = (std::filesystem::temp_directory_path() / ("vexar-bench-bot-" + level + ".json")).string();
    double simulated = 0.0, cpu = 0.0;
    for (auto _ : state) {
        const pid_t pid = fork();
        if (pid == 0) {
            const int null = ::open("/dev/null", O_WRONLY);
            if (null >= 0) dup2(null, 2);
            execl(VEXAR_BOT_PROGRAM, VEXAR_BOT_PROGRAM, "--level", level.c_str(), "--seed", "1", "--assets",
                  VEXAR_SOURCE_DIR "/assets", "--out", out.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        int status = 0;
        rusage usage{};
        if (pid < 0 || wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("the bot did not run (" VEXAR_BOT_PROGRAM ")");
            break;
        }
        cpu += CpuSeconds(usage);
        std::ifstream in(out);
        const nlohmann::json r = nlohmann::json::parse(in, nullptr, false);
        // Won or lost, it is the bot's real play until the level ended.
        if (!r.is_object() || r.value("seconds", 0.0) <= 0.0) {
            state.SkipWithError("the bot reported no play");
            break;
        }
        simulated += r.value("seconds", 0.0);
    }
    std::filesystem::remove(out);
    if (cpu > 0.0) state.counters["x_realtime"] = simulated / cpu;
    state.counters["simulated_s"] = simulated / static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
}

void IdleLevelNoInput(benchmark::State& state) {
    const int level = static_cast<int>(state.range(0));
    constexpr double kSimulated = 60.0;
    const std::string dir = (std::filesystem::temp_directory_path() / "vexar-bench-campaign").string();
    double wall = 0.0;
    for (auto _ : state) {
        std::filesystem::remove_all(dir);
        engine::AppOptions options;
        options.headless = true;
        options.noDraw = true;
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

// Each iteration is a whole run in a process of its own, so the benchmark's own CPU time is none of it.
BENCHMARK(BotPlaysLevel)->Arg(1)->Arg(15)->Arg(35)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
BENCHMARK(IdleLevelNoInput)->Arg(1)->Arg(15)->Arg(35)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
