/*
 * Turns the command line into an AppOptions and refuses bad values before anything is started.
 * Parse ties each option to a field or a local variable, lets CLI11 run the validators while it
 * reads the arguments, then moves the locals into the optional fields and tests combinations that
 * no single validator can see. The validators answer with an empty string for a good value and
 * with the error text otherwise. The Check functions do the same work with a bool and an optional
 * message, so they can also be called without a parser.
 */
#include "engine/app/AppOptions.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Platform.h"
#include "engine/core/ServerUrl.h"
#include "engine/resources/Resources.h"

namespace engine {

namespace {

// A validator that names the option and its valid range in its message.
CLI::Validator Check(std::function<std::string(const std::string&)> fn) {
    // CLI11 treats an empty result from fn as a pass and any other text as the reason for refusing
    // the value.
    return CLI::Validator(std::move(fn), "", "");
}

std::optional<double> ReadDouble(const std::string& s) { return platform::ParseDouble(s); }

// Accepts the text only as a whole. "12" gives 12, while "12x" stops before the end and gives
// nullopt, as do empty text, a leading space or plus sign, and a number too large for long long.
std::optional<long long> ReadWhole(const std::string& s) {
    long long v = 0;
    const char* b = s.data();
    const char* e = b + s.size();
    auto [p, ec] = std::from_chars(b, e, v);
    if (ec != std::errc{} || p != e) return std::nullopt;
    return v;
}

// Both bounds are allowed values. The validator keeps the option pointer itself, not a copy, so
// the name must outlive the parser, as a string literal does; the range text is copied into it.
CLI::Validator WholeRange(const char* option, long long lo, long long hi) {
    std::string range = std::to_string(lo) + " to " + std::to_string(hi);
    return Check([option, range, lo, hi](const std::string& s) -> std::string {
        auto v = ReadWhole(s);
        // The missing value has to be tested first, since *v may not be read when ReadWhole gave
        // nothing.
        if (!v || *v < lo || *v > hi)
            return std::string(option) + " \"" + s + "\": expected a whole number from " + range;
        return {};
    });
}

}  // namespace

bool AppOptions::CheckNow(const std::string& text, std::string* error) {
    return Clock::ParseLocal(text, error).has_value();
}

bool AppOptions::CheckAds(const std::string& text, std::string* error) {
    if (text == "fill" || text == "nofill") return true;
    // Matches "fail:" at position 0 only. For "fail:3" the rest is "3" and passes; "fail:" leaves
    // an empty rest that is no number, and "fail:-1" parses but falls below 0, so both reach the
    // error below.
    if (text.rfind("fail:", 0) == 0) {
        auto n = ReadWhole(text.substr(5));
        if (n && *n >= 0 && *n <= kMaxAdFailures) return true;
    }
    if (error)
        *error = "--ads \"" + text + "\": expected fill, nofill or fail:N with N a whole number from 0 to " +
                 std::to_string(kMaxAdFailures);
    return false;
}

bool AppOptions::CheckRemoteConfigFile(const std::string& file, std::string* error) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    if (in) text << in.rdbuf();
    // Tests the file's stream, not the text's. An empty file makes the insertion above set the
    // fail state of text alone, so it is not reported as unreadable and goes on to
    // remoteConfigFault.
    if (!in) {
        if (error) *error = "--remote-config " + file + ": cannot read the file";
        return false;
    }
    // Faults of single keys are not the option's: the fetch warns about each and keeps its default.
    const std::string fault = remoteConfigFault ? remoteConfigFault(text.str()) : std::string();
    if (!fault.empty()) {
        if (error) *error = "--remote-config " + file + ": " + fault;
        return false;
    }
    return true;
}

// Only composes the path and creates nothing, so --help can print it without leaving a folder
// behind. A variable that is set but empty still counts: an empty XDG_DATA_HOME gives
// "/Vexar/VexarRaid/".
std::string AppOptions::DefaultDataDir() {
    // As SDL_GetPrefPath builds it: XDG_DATA_HOME when set at all, else HOME's .local/share.
    if (const char* data = std::getenv("XDG_DATA_HOME")) return std::string(data) + "/Vexar/VexarRaid/";
    if (const char* home = std::getenv("HOME")) return std::string(home) + "/.local/share/Vexar/VexarRaid/";
    return "./vexar-data/";
}

// Shows the defaults even when --data-dir or --assets is on the same command line, because it is
// given argv0 alone and not the parsed options.
std::string AppOptions::HelpFooter(const std::string& argv0) {
    const std::filesystem::path assets = Resources::FindDefaultRoot(argv0.c_str());
    const std::filesystem::path log = Log::DefaultFile();
    std::string out = "Defaults:\n";
    out += "  Data folder    " + DefaultDataDir() + " ($XDG_DATA_HOME/Vexar/VexarRaid/; --data-dir)\n";
    out += "  Log file       " +
           (log.empty() ? std::string("none (neither XDG_STATE_HOME nor HOME is set)") : log.string()) +
           "\n                 ($XDG_STATE_HOME/vexar-raid/vexar-raid.log, else "
           "~/.local/state/vexar-raid/vexar-raid.log;\n"
           "                 window runs; kept under 1 MB with one older copy beside it)\n";
    out += "  Assets         " + (assets.empty() ? std::string("not found next to the program") : assets.string()) +
           " (--assets)\n";
    return out +
           "  Window         as it was left (window.json in the data folder; --fullscreen, --windowed)\n"
           "  Sound          as set in the game's settings (--mute: none this run)\n"
           "\n"
           "Controls (mouse, keyboard, game controller):\n"
           "  Steer the ship            drag; arrows or W A S D*; left stick or d-pad\n"
           "  Launch a rocket           rocket button; Space*; A\n"
           "  Pause                     pause button; P* or Escape*; Start\n"
           "  Back                      back buttons; Escape*; B\n"
           "  Move between buttons      arrows; d-pad or left stick\n"
           "  Press the focused button  click; Enter or Space; A\n"
           "  Full screen               F11 or Alt+Enter\n"
           "Keys marked * are the defaults: they can be changed in the game (settings, KEYS).\n"
           "Holding the ship moves it at full speed; letting go of it slows the game down.\n";
}

std::optional<int> AppOptions::Parse(int argc, char** argv, AppOptions& o) {
    // Set before parsing because the help text looks for the assets starting from it.
    o.argv0 = argc > 0 ? argv[0] : "vexar-raid";
    CLI::App app{"Vexar Raid: a vertical space shooter", "vexar-raid"};
    app.set_version_flag("--version", std::string("vexar-raid ") + VEXAR_VERSION);
    app.add_flag("--headless", o.headless, "Run without a window or audio device, 1/60 s per frame");
    app.add_flag("--no-draw", o.noDraw,
                 "Headless, and never draw a frame (a bot's or a check's run); no screenshot can be taken");
    // -1 stands for "not given". The validators admit nothing below 0, so it cannot clash with a
    // typed value, and 0 stays a real choice for all three.
    long long frames = -1;
    double seconds = -1;
    long long seed = -1;
    int playLevel = 0;
    app.add_option("--frames", frames, "Quit after N frames")->check(WholeRange("--frames", 0, kMaxFrames));
    app.add_option("--seconds", seconds, "Quit after S simulated seconds")
        ->check(Check([](const std::string& s) -> std::string {
            auto v = ReadDouble(s);
            // The finite test is needed beside the range: a NaN compares false with both bounds
            // and would otherwise pass.
            if (!v || !std::isfinite(*v) || *v < 0 || *v > kMaxSeconds)
                return "--seconds \"" + s + "\": expected a number of seconds from 0 to " +
                       std::to_string(static_cast<long long>(kMaxSeconds));
            return {};
        }));
    // The upper bound is the largest 32-bit unsigned value, so the later cast to unsigned loses
    // nothing.
    app.add_option("--seed", seed, "Seed of the game's random generator")
        ->check(WholeRange("--seed", 0, 4294967295LL));
    app.add_option("--now", o.now, "Local wall clock to start from, e.g. 2027-01-05T09:30:00")
        ->check(Check([](const std::string& s) -> std::string {
            std::string why;
            return CheckNow(s, &why) ? std::string() : "--now: " + why;
        }));
    // Not checked for existence, unlike --assets: the application creates the data folder when it
    // is missing.
    app.add_option("--data-dir", o.dataDir, "Directory of the preference store and service files");
    app.add_option("--assets", o.assets, "Assets directory")->check(CLI::ExistingDirectory);
    app.add_option("--screenshot", o.screenshot, "Write the last frame as PNG at exit");
    app.add_flag("--automation", o.automation, "Read JSON commands on standard input, one per line");
    auto* level = app.add_option("--play-level", playLevel,
                                 "Enter level N of the campaign straight from start (1 to the last level)")
                      ->check(WholeRange("--play-level", 1, kMaxLevel));
    app.add_flag("--validate-assets", o.validateAssets, "Check every asset and report each fault");
    app.add_option("--build-raster-cache", o.buildRasterCache,
                   "Rasterise every SVG sprite at scale 1 into DIR (the cache shipped with the data), then exit");
    app.add_option("--verify-replay", o.verifyReplay,
                   "Re-run a recorded level attempt without drawing, print its outcome as JSON; exit 0 when "
                   "it plays as recorded, 3 when it departs, 2 when the file cannot be read");
    app.add_option("--watch-replay", o.watchReplay, "Play a recorded level attempt in the window");
    app.add_flag("--debug-overlay", o.debugOverlay, "Show the log overlay");
    app.add_flag("--demo", o.demo, "Show the engine demonstration scene instead of the game");
    app.add_option("--ads", o.ads, "House ad network behaviour: fill, nofill or fail:N")
        ->check(Check([](const std::string& s) -> std::string {
            std::string why;
            return CheckAds(s, &why) ? std::string() : why;
        }));
    // The file is read here only to judge it; the option keeps the path, not the contents.
    app.add_option("--remote-config", o.remoteConfig, "Remote configuration JSON file")
        ->check(Check([](const std::string& s) -> std::string {
            std::string why;
            return CheckRemoteConfigFile(s, &why) ? std::string() : why;
        }));
    app.add_option("--leaderboard-url", o.leaderboardUrl,
                   "Score server of the online leaderboard, e.g. http://127.0.0.1:8080 (kept for later runs)")
        ->check(Check([](const std::string& s) -> std::string {
            std::string why;
            // The parsed address is dropped and the text is kept as typed.
            return ServerUrl::Parse(s, &why) ? std::string() : "\"" + s + "\": " + why;
        }));
    app.add_option("--renderer", o.renderer,
                   "Who draws the window: auto (the GPU, or the software renderer where OpenGL would run on "
                   "the CPU), gpu or software")
        ->check(Check([](const std::string& s) -> std::string {
            return s == "auto" || s == "gpu" || s == "software"
                       ? std::string()
                       : "--renderer \"" + s + "\": expected auto, gpu or software";
        }));
    app.add_option("--log-level", o.logLevel, "Least severe log lines kept: trace, debug, info (default), warn or error")
        ->check(Check([](const std::string& s) -> std::string {
            return Log::IsLevelName(s) ? std::string() : "--log-level \"" + s + "\": expected " + Log::kLevelNames;
        }));
    bool full = false, windowed = false;
    app.add_flag("--fullscreen", full, "Start full screen (kept as the window's choice)");
    app.add_flag("--windowed", windowed, "Start in a window (kept as the window's choice)");
    app.add_flag("--mute", o.mute, "No music or sound effects this run (no sound device is opened)");
    try {
        // Help and version requests arrive as exceptions derived from ParseError, so their
        // handlers must stand before the general one, or --help would end as an error with status
        // 2.
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        std::cout << app.help() << HelpFooter(o.argv0);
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
    // Asks the option whether it was given rather than reading a marker value from playLevel.
    if (level->count() > 0) o.playLevel = playLevel;
    // Tested after parsing, so the order of the two flags does not matter. With neither given,
    // fullscreen stays unset and the saved window state decides.
    if (full && windowed) {
        std::cerr << "vexar-raid: --fullscreen and --windowed: give one of them, not both\n";
        return 2;
    }
    if (full) o.fullscreen = true;
    if (windowed) o.fullscreen = false;
    if (o.noDraw && !o.screenshot.empty()) {
        std::cerr << "vexar-raid: --no-draw and --screenshot: a run that draws nothing has no frame to write\n";
        return 2;
    }
    // Makes --no-draw enough by itself: the rest of the program picks the windowless path by
    // testing headless.
    if (o.noDraw) o.headless = true;
    return std::nullopt;
}

}  // namespace engine
