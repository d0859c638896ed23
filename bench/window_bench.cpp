// The game as its window draws it: the real "Game" scene (the home screen, or level 1 entered from
// the start and left without input), drawn by the software renderer into a 450x800 window on SDL's
// offscreen video driver at the window's scale, a frame presented only when it changed. Each
// iteration is one steady frame: game step, draw and present (ms a frame), after 4 s of warm-up.
// Counters: heap allocations a steady frame (every malloc, calloc and realloc of the process: the
// game's, SDL's and the libraries'), frames presented of those timed.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstddef>
#include <filesystem>
#include <string>

#include "WindowGame.h"
#include "data/DataManager.h"
#include "engine/prefs/SqlitePrefs.h"

// ---- Allocation counting: every allocation of the process goes through these ----

namespace {
std::atomic<long long> g_allocations{0};
}

extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void* malloc(std::size_t n) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_malloc(n);
}
void* calloc(std::size_t n, std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_calloc(n, size);
}
void* realloc(void* p, std::size_t n) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_realloc(p, n);
}
}

namespace {

constexpr int kWarmUpFrames = 240;

// Runs the game on the home screen or in `level`, then times single frames.
void SteadyFrames(benchmark::State& state, int level, int warmUpFrames = kWarmUpFrames) {
    const std::string dir = (std::filesystem::temp_directory_path() / "vexar-bench-window").string();
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    {
        // A returning player's store: the first-run walk-through is over.
        std::string error;
        auto store = engine::SqlitePrefs::Open(std::filesystem::path(dir) / "prefs.db", &error);
        if (!store) {
            state.SkipWithError(("cannot prepare the store: " + error).c_str());
            return;
        }
        store->SetInt(game::DataManager::kKeyTut, 100);
    }
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    const auto made = bench::MakeWindowGame(dir, level);
    engine::Application& app = *made;
    if (app.Run() != 0 || !app.scene()) {
        state.SkipWithError("the game did not start");
        return;
    }
    constexpr float kFrame = 1.f / 60.f;
    for (int i = 0; i < warmUpFrames; ++i) app.StepFrame(kFrame, true);
    long long allocations = 0, presented = 0;
    for (auto _ : state) {
        const long long before = g_allocations.load(std::memory_order_relaxed);
        const unsigned long long shown = app.presentedFrames();
        app.StepFrame(kFrame, true);
        allocations += g_allocations.load(std::memory_order_relaxed) - before;
        presented += static_cast<long long>(app.presentedFrames() - shown);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / n;
    state.counters["presented"] = static_cast<double>(presented) / n;
    std::filesystem::remove_all(dir);
}

void WindowHomeScreen(benchmark::State& state) { SteadyFrames(state, 0); }
void WindowPlayLevel1(benchmark::State& state) { SteadyFrames(state, 1); }
// The same play 25 s in, once every sprite of the level's opening has been drawn (and so read
// from the raster cache) and every pool has grown to what the play needs.
void WindowPlayLevel1After25s(benchmark::State& state) { SteadyFrames(state, 1, 1500); }

}  // namespace

BENCHMARK(WindowHomeScreen)->Unit(benchmark::kMillisecond)->Iterations(300);
BENCHMARK(WindowPlayLevel1)->Unit(benchmark::kMillisecond)->Iterations(300);
BENCHMARK(WindowPlayLevel1After25s)->Unit(benchmark::kMillisecond)->Iterations(300);

BENCHMARK_MAIN();
