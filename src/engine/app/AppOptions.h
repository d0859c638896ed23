#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Clock.h"

namespace engine {

// Command-line options of the program.
struct AppOptions {
    bool headless = false;
    bool noDraw = false;  // headless and never drawn: a bot's run, a replay check
    // Headless, every frame drawn and presented the way the window does it: the software
    // renderer into a window of the default size on SDL's offscreen video driver (benchmarks).
    bool offscreenWindow = false;
    std::optional<long long> frames;
    std::optional<double> seconds;
    std::optional<unsigned> seed;
    std::string now;          // local wall clock "2027-01-05T09:30:00"
    std::string dataDir;
    std::string assets;
    std::string screenshot;
    bool automation = false;
    std::optional<int> playLevel;  // checked against the levels present once the assets are known
    bool validateAssets = false;
    std::string buildRasterCache;  // rasterise every SVG at scale 1 into this folder, then exit
    std::string verifyReplay;  // replay file to re-run without drawing and check
    std::string watchReplay;   // replay file to play in the window
    bool debugOverlay = false;
    bool demo = false;
    std::string ads = "fill";
    std::string remoteConfig;
    std::string leaderboardUrl;  // the score server; kept for later runs (empty: as last set)
    std::string renderer = "auto";  // auto, gpu or software (window only)
    std::string logLevel = "info";  // trace, debug, info, warn or error
    std::optional<bool> fullscreen;  // --fullscreen / --windowed; unset: as the window was left
    bool mute = false;               // no sound device opened for this run
    std::string argv0;

    // Parses argv. On --help/--version or an error, returns the exit status to leave with
    // (after printing the message); otherwise nullopt.
    static std::optional<int> Parse(int argc, char** argv, AppOptions& out);

    // What --help adds after the options: the folders used when no option names them (from the
    // environment as it is now) and a summary of the controls.
    static std::string HelpFooter(const std::string& argv0);
    // The user's data folder the game uses without --data-dir: $XDG_DATA_HOME/Vexar/VexarRaid/,
    // else ~/.local/share/Vexar/VexarRaid/ (where SDL's preference path puts it).
    static std::string DefaultDataDir();

    // Limits of the options (the README lists them).
    static constexpr long long kMaxFrames = 1'000'000'000LL;
    static constexpr double kMaxSeconds = 10'000'000.0;  // about 115 simulated days
    static constexpr long long kMaxLevel = 1'000'000;      // refined against the levels present
    static constexpr long long kMaxAdFailures = 1'000'000;
    static constexpr int kFirstYear = Clock::kFirstYear;
    static constexpr int kLastYear = Clock::kLastYear;

    // Each check returns false with a message naming the option and its valid range.
    // A local wall clock "YYYY-MM-DDTHH:MM:SS" with the year from kFirstYear to kLastYear.
    static bool CheckNow(const std::string& text, std::string* error);
    // "fill", "nofill" or "fail:N".
    static bool CheckAds(const std::string& text, std::string* error);
    // A readable file whose text remoteConfigFault does not refuse.
    static bool CheckRemoteConfigFile(const std::string& file, std::string* error);
    // The program's remote configuration reader: the fault that makes a whole text unusable, or
    // empty. Set by the program before Parse; unset, any readable file passes.
    static inline std::function<std::string(std::string_view text)> remoteConfigFault;
};

}  // namespace engine
