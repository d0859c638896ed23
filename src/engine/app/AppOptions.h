#pragma once
#include <optional>
#include <string>
#include <vector>

namespace engine {

// Command-line options of the program.
struct AppOptions {
    bool headless = false;
    std::optional<long long> frames;
    std::optional<double> seconds;
    std::optional<unsigned> seed;
    std::string now;          // local wall clock "2027-01-05T09:30:00"
    std::string dataDir;
    std::string assets;
    std::string screenshot;
    bool automation = false;
    int playLevel = 0;
    bool validateAssets = false;
    bool debugOverlay = false;
    bool demo = false;
    std::string ads = "fill";
    std::string remoteConfig;
    std::string argv0;

    // Parses argv. On --help/--version or an error, returns the exit status to leave with
    // (after printing the message); otherwise nullopt.
    static std::optional<int> Parse(int argc, char** argv, AppOptions& out);
};

}  // namespace engine
