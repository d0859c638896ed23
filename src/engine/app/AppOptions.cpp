#include "engine/app/AppOptions.h"

#include <CLI/CLI.hpp>
#include <iostream>

namespace engine {

std::optional<int> AppOptions::Parse(int argc, char** argv, AppOptions& o) {
    o.argv0 = argc > 0 ? argv[0] : "vexar-raid";
    CLI::App app{"Vexar Raid: a vertical space shooter", "vexar-raid"};
    app.set_version_flag("--version", std::string("vexar-raid ") + VEXAR_VERSION);
    app.add_flag("--headless", o.headless, "Run without a window or audio device, 1/60 s per frame");
    long long frames = -1;
    double seconds = -1;
    long long seed = -1;
    app.add_option("--frames", frames, "Quit after N frames")->check(CLI::NonNegativeNumber);
    app.add_option("--seconds", seconds, "Quit after S simulated seconds")->check(CLI::NonNegativeNumber);
    app.add_option("--seed", seed, "Seed of the game's random generator")->check(CLI::Range(0LL, 4294967295LL));
    app.add_option("--now", o.now, "Local wall clock to start from, e.g. 2027-01-05T09:30:00");
    app.add_option("--data-dir", o.dataDir, "Directory of the preference store and service files");
    app.add_option("--assets", o.assets, "Assets directory")->check(CLI::ExistingDirectory);
    app.add_option("--screenshot", o.screenshot, "Write the last frame as PNG at exit");
    app.add_flag("--automation", o.automation, "Read JSON commands on standard input, one per line");
    app.add_option("--play-level", o.playLevel, "Enter level N of the campaign straight from start")
        ->check(CLI::PositiveNumber);
    app.add_flag("--validate-assets", o.validateAssets, "Check every asset and report each fault");
    app.add_flag("--debug-overlay", o.debugOverlay, "Show the log overlay");
    app.add_flag("--demo", o.demo, "Show the engine demonstration scene instead of the game");
    app.add_option("--ads", o.ads, "House ad network behaviour: fill, nofill or fail:N");
    app.add_option("--remote-config", o.remoteConfig, "Remote configuration JSON file");
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        std::cout << app.help();
        return 0;
    } catch (const CLI::CallForVersion& e) {
        std::cout << app.version() << "\n";
        return 0;
    } catch (const CLI::ParseError& e) {
        std::cerr << "vexar-raid: " << e.what() << "\n"
                  << "Run with --help for the list of options.\n";
        return 2;
    }
    if (frames >= 0) o.frames = frames;
    if (seconds >= 0) o.seconds = seconds;
    if (seed >= 0) o.seed = static_cast<unsigned>(seed);
    return std::nullopt;
}

}  // namespace engine
