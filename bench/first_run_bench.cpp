// The hitches a player meets on a first run, as the window draws them: the real "Game" scene drawn
// by the software renderer into a 450x800 window on SDL's offscreen video driver. Each iteration
// starts the game afresh with the player's raster cache empty (cache:0, and nothing shipped), empty
// but with the cache built with the package (cache:1, raster-cache next to this program), or as a
// previous run left it (cache:2). Counters, in ms of wall time:
//   longest_ms  the longest frame of the phase (level 1 built after its loading tip; the hangar
//               opened from the home screen, and so the item shop and the lucky spin; the frames
//               around the ship's first explosion)
//   launch_ms   (Launch only) program set-up to the first frame presented
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "WindowGame.h"
#include "data/DataManager.h"
#include "engine/prefs/SqlitePrefs.h"
#include "gameplay/PlayerController.h"
#include "shell/Config.h"
#include "shell/GameManager.h"
#include "shell/LoadingManager.h"
#include "shell/ScreenManager.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
constexpr float kFrame = 1.f / 60.f;

const fs::path& Base() {
    static const fs::path dir = fs::temp_directory_path() / "vexar-bench-first-run";
    return dir;
}

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// One start of the game (on the home screen, or in level `level`); `phase` steps it and returns
// the figure of the run. False when the game did not start.
bool RunOnce(int level, bool shipped, double& launchMs, const std::function<double(engine::Application&)>& phase, double& figure) {
    const fs::path data = Base() / "data";
    fs::remove_all(data);
    fs::create_directories(data);
    {
        std::string error;
        auto store = engine::SqlitePrefs::Open(data / "prefs.db", &error);
        if (!store) return false;
        store->SetInt(game::DataManager::kKeyTut, 100);  // a returning player: no walk-through
    }
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("XDG_CACHE_HOME", (Base() / "cache").c_str(), 1);
    if (shipped)
        unsetenv("VEXAR_RASTER_CACHE");
    else
        setenv("VEXAR_RASTER_CACHE", "", 1);
    const auto start = Clock::now();
    const auto made = bench::MakeWindowGame(data.string(), level);
    engine::Application& app = *made;
    if (app.Run() != 0 || !app.scene()) return false;
    app.StepFrame(kFrame, true);
    launchMs = Ms(Clock::now() - start);
    figure = phase(app);
    return true;
}

double TimedFrame(engine::Application& app) {
    const auto t = Clock::now();
    app.StepFrame(kFrame, true);
    return Ms(Clock::now() - t);
}

double LevelBuild(engine::Application& app) {
    double longest = 0.0;
    auto* gm = game::GameManager::Instance();
    bool seen = false;
    int after = 0;
    int i = 0;
    for (; i < 600 && after < 10; ++i) {
        longest = std::max(longest, TimedFrame(app));
        const bool loading = gm->loadManager && gm->loadManager->loading();
        seen = seen || loading;
        if (seen && !loading) ++after;
    }
    if (!seen || after == 0) std::fprintf(stderr, "first_run_bench: the level never finished loading\n");
    return longest;
}

// One second on the home screen, then `open`; the longest of the next 30 frames.
double Opening(engine::Application& app, const std::function<void()>& open) {
    for (int i = 0; i < 60; ++i) app.StepFrame(kFrame, true);
    open();
    double longest = 0.0;
    for (int i = 0; i < 30; ++i) longest = std::max(longest, TimedFrame(app));
    return longest;
}

double HangarOpen(engine::Application& app) {
    return Opening(app, [] { game::GameManager::Instance()->ChangeState(game::Scene::SHOP); });
}

double ScreenOpen(engine::Application& app, const char* name) {
    return Opening(app, [name] {
        if (auto* sm = game::ScreenManager::instance()) sm->ShowScreen(name);
    });
}
double ItemShopOpen(engine::Application& app) { return ScreenOpen(app, game::Config::UI_ShopIAP); }
double SpinOpen(engine::Application& app) { return ScreenOpen(app, game::Config::UI_Spin); }

// Level 1 built, then the ship hit as soon as it can be (its start-up shield gone); the frames
// from the blast on.
double FirstExplosion(engine::Application& app) {
    LevelBuild(app);
    int i = 0;
    for (; i < 60 * 90 && !game::PlayerController::isDie; ++i) {
        if (auto* ship = game::PlayerController::Instance()) ship->OnHit();
        if (!game::PlayerController::isDie) app.StepFrame(kFrame, true);
    }
    if (i == 60 * 90) std::fprintf(stderr, "first_run_bench: the ship was never hit\n");
    double longest = 0.0;
    for (int i = 0; i < 30; ++i) longest = std::max(longest, TimedFrame(app));
    return longest;
}

double Nothing(engine::Application&) { return 0.0; }

void Measure(benchmark::State& state, int level, double (*phase)(engine::Application&), bool launch) {
    const bool warm = state.range(0) == 2, shipped = state.range(0) == 1;
    fs::remove_all(Base() / "cache");
    double launchMs = 0.0, figure = 0.0;
    if (warm && !RunOnce(level, false, launchMs, phase, figure)) {
        state.SkipWithError("the game did not start");
        return;
    }
    double longest = 0.0, launchSum = 0.0;
    for (auto _ : state) {
        if (!warm) fs::remove_all(Base() / "cache");
        if (!RunOnce(level, shipped, launchMs, phase, figure)) {
            state.SkipWithError("the game did not start");
            return;
        }
        longest = std::max(longest, figure);
        launchSum += launchMs;
    }
    if (launch)
        state.counters["launch_ms"] = launchSum / static_cast<double>(state.iterations());
    else
        state.counters["longest_ms"] = longest;
    fs::remove_all(Base());
}

void Launch(benchmark::State& state) { Measure(state, 0, Nothing, true); }
void LevelBuildFrame(benchmark::State& state) { Measure(state, 1, LevelBuild, false); }
void HangarOpenFrame(benchmark::State& state) { Measure(state, 0, HangarOpen, false); }
void FirstExplosionFrame(benchmark::State& state) { Measure(state, 1, FirstExplosion, false); }
void ItemShopOpenFrame(benchmark::State& state) { Measure(state, 0, ItemShopOpen, false); }
void SpinOpenFrame(benchmark::State& state) { Measure(state, 0, SpinOpen, false); }

void Args(benchmark::internal::Benchmark* b) {
    b->ArgName("cache")->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(3);
}

}  // namespace

BENCHMARK(Launch)->Apply(Args);
BENCHMARK(LevelBuildFrame)->Apply(Args);
BENCHMARK(HangarOpenFrame)->Apply(Args);
BENCHMARK(FirstExplosionFrame)->Apply(Args);
BENCHMARK(ItemShopOpenFrame)->Apply(Args);
BENCHMARK(SpinOpenFrame)->Apply(Args);

BENCHMARK_MAIN();
