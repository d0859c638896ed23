#include <optional>

#include "app/GameScene.h"
#include "engine/app/AppOptions.h"
#include "engine/app/Application.h"
#include "engine/app/DemoScene.h"
#include "gameplay/GameplayAutomation.h"
#include "levels/ValidateAssets.h"

int main(int argc, char** argv) {
    engine::AppOptions options;
    if (std::optional<int> exit = engine::AppOptions::Parse(argc, argv, options)) return *exit;
    const bool demo = options.demo;
    const int playLevel = options.playLevel;
    engine::Application app(std::move(options));
    app.SetValidator([] { return game::ValidateAssets(); });
    if (demo) {
        app.SetSceneBuilder([](engine::Scene& scene) { engine::BuildDemoScene(scene); });
    } else {
        app.SetSceneBuilder([](engine::Scene& scene) { game::BuildGameScene(scene); });
        game::RegisterAutomation(app);
        if (playLevel > 0) app.AddStartHook([playLevel](engine::Scene&) { game::PlayLevelFromStart(playLevel); });
    }
    return app.Run();
}
