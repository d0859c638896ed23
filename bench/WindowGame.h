// The real "Game" scene started as the window benchmarks run it: headless steps, drawn by the
// window's renderer into a window on SDL's offscreen video driver, a fixed seed and clock, and
// level `level` entered from the start (0: the home screen).
#pragma once
#include <memory>
#include <string>
#include <utility>

#include "app/GameScene.h"
#include "app/Wiring.h"
#include "engine/app/Application.h"
#include "gameplay/GameplayAutomation.h"

namespace bench {

inline std::unique_ptr<engine::Application> MakeWindowGame(const std::string& dataDir, int level) {
    engine::AppOptions options;
    options.headless = true;
    options.offscreenWindow = true;
    options.seed = 5;
    options.now = "2027-01-05T09:30:00";
    options.dataDir = dataDir;
    options.assets = VEXAR_SOURCE_DIR "/assets";
    options.frames = 0;
    auto app = std::make_unique<engine::Application>(std::move(options));
    game::WireUpwardCalls();
    app->SetSceneBuilder([](engine::Scene& scene) { game::BuildGameScene(scene); });
    if (level > 0) app->AddStartHook([level](engine::Scene&) { game::PlayLevelFromStart(level); });
    return app;
}

}  // namespace bench
