/*
 * Parses the command line, then either re-runs a replay file and prints its result, or sets up an
 * Application and runs it. On the second path the validator, start checks, scene builder and hooks
 * are registered before Run(), with the demo option choosing between the demo scene and the game
 * scene. Once Run() returns, watching is ended and the recorder uninstalled while the Application
 * still exists, and Run()'s result becomes the exit code.
 */
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>

#include "app/AppIcon.h"
#include "app/GameScene.h"
#include "app/OnlineBoard.h"
#include "app/ReplayRun.h"
#include "app/WatchReplay.h"
#include "app/Wiring.h"
#include "engine/app/AppOptions.h"
#include "engine/app/Application.h"
#include "engine/app/DemoScene.h"
#include "gameplay/GameplayAutomation.h"
#include "levels/MapLoader.h"
#include "levels/ValidateAssets.h"
#include "platform/RemoteConfigText.h"
#include "replay/Replays.h"

namespace {

// --verify-replay and --watch-replay: the file's attempt re-run in a game of its own.
int RunReplayFile(const engine::AppOptions& options) {
    // With both options given, verifying wins and the file to watch is ignored.
    const bool verify = !options.verifyReplay.empty();
    const std::string& file = verify ? options.verifyReplay : options.watchReplay;
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        // A file that cannot be opened is reported in the same JSON form as a finished run, so a
        // reader of the output has one shape to parse.
        std::cout << game::VerifyResult{2, {}, -1, "cannot open " + file}.Json() << std::endl;
        return 2;
    }
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    game::ReplayRunOptions ro{options.assets, options.argv0, !verify, options.mute};
    game::VerifyResult r = game::RunReplay(bytes, ro);
    if (r.exitCode == 2) r.error = file + ": " + r.error;
    std::cout << r.Json() << std::endl;
    return r.exitCode;
}

}  // namespace

int main(int argc, char** argv) {
    engine::AppOptions options;
    engine::AppOptions::remoteConfigFault = platform::RemoteConfigTextFault;
    if (std::optional<int> exit = engine::AppOptions::Parse(argc, argv, options)) return *exit;
    game::replay::InstallHooks();
    if (!options.verifyReplay.empty() || !options.watchReplay.empty()) return RunReplayFile(options);
    // Copied out here because options is moved into the Application just below.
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
        // The data directory is asked for when the hook runs, not now. Capturing app by reference
        // holds because it outlives Run().
        app.AddStartHook([&app](engine::Scene&) {
            game::replay::Recorder::Install((std::filesystem::path(app.dataDir()) / "replays").string());
            game::LoadIdentity(app.dataDir());
        });
        if (playLevel) {
            const int level = *playLevel;
            // Empty text means the level was found. With 40 levels, --play-level 99 gives a
            // message ending in "(range 1 to 40)".
            app.AddStartCheck([level]() -> std::string {
                const auto levels = game::MapLoader::ListLevels();
                if (std::find(levels.begin(), levels.end(), level) != levels.end()) return {};
                return "--play-level " + std::to_string(level) + ": not a level of the campaign (range 1 to " +
                       std::to_string(levels.size()) + ")";
            });
            app.AddStartHook([level](engine::Scene&) { game::PlayLevelFromStart(level); });
        }
    }
    const int rc = app.Run();
    game::EndWatching(app);
    game::replay::Recorder::Uninstall();  // an attempt left by quitting is kept too
    return rc;
}
