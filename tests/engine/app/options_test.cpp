/*
 * Runs command lines through AppOptions::Parse and checks its three outcomes: no value when the
 * program should carry on, 0 when help was printed, and 2 when the arguments are refused.
 * ParseArgs builds the argv, an AppOptions receives the settings, and messages are captured from
 * stderr for refusals or stdout for help. The remoteConfigFault hook and two environment variables
 * are shared by the whole process, so the tests that change them put them back at the end.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include <SDL2/SDL.h>

#include "engine/app/AppOptions.h"

using engine::AppOptions;

namespace {
// The arguments are taken by value because argv points into these strings. The program name goes
// in before any pointer is taken, as the insertion moves the strings.
std::optional<int> ParseArgs(std::vector<std::string> args, AppOptions& o) {
    args.insert(args.begin(), "vexar-raid");
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    return AppOptions::Parse(static_cast<int>(argv.size()), argv.data(), o);
}
}  // namespace

TEST(Options, OutOfRangeValuesAreRefusedNamingTheOptionAndItsRange) {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("vexar-opts-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::ofstream(dir / "bad.json") << "timeInterval = 5";
    std::ofstream(dir / "range.json") << R"({"timeInterval": -4, "popup_order": "x"})";
    // The program's reader lives above the engine: a stand-in refuses what is not an object.
    AppOptions::remoteConfigFault = [](std::string_view text) -> std::string {
        // An empty result means no fault. Any other text is the reason, and the bad.json case
        // looks for these words to show that Parse passes them on.
        return text.starts_with('{') ? "" : "not a JSON object (stand-in reader)";
    };
    std::ofstream(dir / "good.json") << R"({"timeInterval": 30, "popup_order": 1})";
    struct Case {
        std::vector<std::string> args;
        const char* says;  // nullptr: accepted
    };
    // 4294967296 is one more than an unsigned 32-bit number can hold. 2262-05-01 lies just past
    // the reach of a signed 64-bit count of nanoseconds since 1970, yet the limit named in the
    // message is 2199. none.json is never written, so it stands for a file that cannot be opened.
    for (const Case& c : std::vector<Case>{
             {{"--seconds", "nan"}, "--seconds"},
             {{"--seconds", "inf"}, "--seconds"},
             {{"--seconds", "-1"}, "--seconds"},
             {{"--seconds", "2.5"}, nullptr},
             {{"--frames", "1e3"}, "--frames"},
             {{"--play-level", "0"}, "from 1"},
             {{"--play-level", "-2"}, "--play-level"},
             {{"--play-level", "3"}, nullptr},
             {{"--seed", "4294967296"}, "--seed"},
             {{"--ads", "bogus"}, "fail:N"},
             {{"--ads", "fail:abc"}, "--ads"},
             {{"--ads", "fail:-1"}, "--ads"},
             {{"--ads", "fail:3"}, nullptr},
             {{"--ads", "nofill"}, nullptr},
             {{"--remote-config", (dir / "bad.json").string()}, "stand-in reader"},
             // Faults of single keys are left to the fetch, which keeps each key's default.
             {{"--remote-config", (dir / "range.json").string()}, nullptr},
             {{"--remote-config", (dir / "none.json").string()}, "--remote-config"},
             {{"--remote-config", (dir / "good.json").string()}, nullptr},
             {{"--now", "2262-05-01T00:00:00"}, "2199"},
             {{"--now", "9999-12-31T23:59:59"}, "--now"},
             {{"--now", "2199-12-31T23:59:59"}, nullptr},
         }) {
        // Each case gets fresh options, so nothing set by an accepted line carries over into the
        // next.
        AppOptions o;
        testing::internal::CaptureStderr();
        auto exit = ParseArgs(c.args, o);
        // The capture ends before any assertion can leave the test, because googletest allows only
        // one stderr capture at a time.
        std::string err = testing::internal::GetCapturedStderr();
        if (!c.says) {
            EXPECT_FALSE(exit.has_value()) << c.args[0] << " " << c.args[1] << ": " << err;
        } else {
            ASSERT_TRUE(exit.has_value()) << c.args[0] << " " << c.args[1];
            EXPECT_EQ(*exit, 2);
            EXPECT_NE(err.find(c.says), std::string::npos) << c.args[0] << " " << c.args[1] << ": " << err;
            // The reason alone is not enough: the message must also name the option at fault.
            EXPECT_NE(err.find(c.args[0]), std::string::npos) << err;
        }
    }
    AppOptions::remoteConfigFault = nullptr;
    fs::remove_all(dir);
}

TEST(Options, PlayLevelIsKeptOnlyWhenGiven) {
    AppOptions none;
    ASSERT_FALSE(ParseArgs({}, none).has_value());
    // The empty optional keeps "not given" apart from a request for level 1.
    EXPECT_FALSE(none.playLevel.has_value());
    AppOptions two;
    ASSERT_FALSE(ParseArgs({"--play-level", "2"}, two).has_value());
    EXPECT_EQ(two.playLevel, 2);
}

TEST(Options, WindowModeAndMute) {
    struct Case {
        std::vector<std::string> args;
        // Three states: true and false are explicit requests, and empty means that neither option
        // was given.
        std::optional<bool> fullscreen;
        bool mute;
    };
    for (const Case& c : std::vector<Case>{{{}, std::nullopt, false},
                                           {{"--fullscreen"}, true, false},
                                           {{"--windowed", "--mute"}, false, true},
                                           {{"--mute"}, std::nullopt, true}}) {
        AppOptions o;
        ASSERT_FALSE(ParseArgs(c.args, o).has_value());
        EXPECT_EQ(o.fullscreen, c.fullscreen) << testing::PrintToString(c.args);
        EXPECT_EQ(o.mute, c.mute) << testing::PrintToString(c.args);
    }
    AppOptions both;
    testing::internal::CaptureStderr();
    // An empty optional never equals 2, so this also fails if Parse accepts the pair.
    EXPECT_EQ(ParseArgs({"--fullscreen", "--windowed"}, both), 2);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("--fullscreen and --windowed"), std::string::npos);
}

TEST(Options, NoDrawRunsHeadlessAndRefusesAScreenshot) {
    AppOptions o;
    ASSERT_FALSE(ParseArgs({"--no-draw"}, o).has_value());
    EXPECT_TRUE(o.noDraw);
    EXPECT_TRUE(o.headless);
    AppOptions shot;
    testing::internal::CaptureStderr();
    EXPECT_EQ(ParseArgs({"--no-draw", "--screenshot", "/tmp/x.png"}, shot), 2);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("--no-draw and --screenshot"), std::string::npos);
}

// --help names the folders the game would use with the environment as it is, the data folder
// exactly where SDL puts it, and summarises the controls.
TEST(Options, HelpShowsTheDefaultFoldersAndTheControls) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("vexar-help-" + std::to_string(::getpid()));
    // Copied into strings before setenv runs, since changing the environment may invalidate the
    // pointers getenv returned.
    const std::string oldData = std::getenv("XDG_DATA_HOME") ? std::getenv("XDG_DATA_HOME") : "";
    const std::string oldState = std::getenv("XDG_STATE_HOME") ? std::getenv("XDG_STATE_HOME") : "";
    ::setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
    ::setenv("XDG_STATE_HOME", (dir / "state").c_str(), 1);
    // SDL reads XDG_DATA_HOME on Linux, so the variable has to be set before this call. It also
    // creates the folder, and the returned string must be released with SDL_free.
    char* sdl = SDL_GetPrefPath("Vexar", "VexarRaid");
    ASSERT_NE(sdl, nullptr);
    EXPECT_EQ(AppOptions::DefaultDataDir(), std::string(sdl));
    SDL_free(sdl);

    AppOptions o;
    testing::internal::CaptureStdout();
    EXPECT_EQ(ParseArgs({"--help"}, o), 0);
    const std::string help = testing::internal::GetCapturedStdout();
    // The two folder lines contain this run's temporary paths, so they match only if help works
    // out the folders from the current environment.
    const std::vector<std::string> parts{"--fullscreen", "--windowed", "--mute",
                                         "Data folder    " + (dir / "data").string() + "/Vexar/VexarRaid/",
                                         "Log file       " + (dir / "state").string() + "/vexar-raid/vexar-raid.log",
                                         "Launch a rocket", "Pause", "F11", "can be changed in the game"};
    for (const std::string& part : parts)
        EXPECT_NE(help.find(part), std::string::npos) << part << " missing from:\n" << help;

    // The XDG rules treat an empty variable like an unset one, so an empty saved value is put back
    // by unsetting it.
    for (auto [name, old] : {std::pair{"XDG_DATA_HOME", oldData}, std::pair{"XDG_STATE_HOME", oldState}})
        old.empty() ? ::unsetenv(name) : ::setenv(name, old.c_str(), 1);
    // Also removes the data folder that SDL_GetPrefPath created.
    fs::remove_all(dir);
}
