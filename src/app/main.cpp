#include <algorithm>
#include <optional>
#include <string>

#include "app/AppIcon.h"
#include "app/GameScene.h"
#include "app/Wiring.h"
#include "engine/app/AppOptions.h"
#include "engine/app/Application.h"
#include "engine/app/DemoScene.h"
#include "gameplay/GameplayAutomation.h"
#include "levels/MapLoader.h"
#include "levels/ValidateAssets.h"
#include "platform/RemoteConfigText.h"

int main(int argc, char** argv) {
    engine::AppOptions options;
    engine::AppOptions::remoteConfigFault = platform::RemoteConfigTextFault;
    if (std::optional<int> exit = engine::AppOptions::Parse(argc, argv, options)) return *exit;
    const bool demo = options.demo;
    const std::optional<int> playLevel = options.playLevel;
    engine::Application app(std::move(options));
    game::WireUpwardCalls();
    app.SetValidator([] { return game::ValidateAssets(); });
    app.AddStartCheck([] { return game::TuningFaultText(); });
    app.SetWindowIcon(std::string(game::AppIconSvg()));
    if (demo) {
        app.SetSceneBuilder([](engine::Scene& scene) { engine::BuildDemoScene(scene); });
    } else {
        app.SetSceneBuilder([](engine::Scene& scene) { game::BuildGameScene(scene); });
        game::RegisterAutomation(app);
        game::RegisterFramePacing(app);
        if (playLevel) {
            const int level = *playLevel;
            app.AddStartCheck([level]() -> std::string {
                const auto levels = game::MapLoader::ListLevels();
                if (std::find(levels.begin(), levels.end(), level) != levels.end()) return {};
                return "--play-level " + std::to_string(level) + ": not a level of the campaign (range 1 to " +
                       std::to_string(levels.size()) + ")";
            });
            app.AddStartHook([level](engine::Scene&) { game::PlayLevelFromStart(level); });
        }
    }
    return app.Run();
}
