/*
 * Command lines are run through AppOptions::Parse, checking the exit code and the text on stderr.
 * Parse returns no value when the program should go on and 2 when an option is refused, and the
 * refusal has to name the option. Checking a remote config file goes through the static hook
 * remoteConfigFault, which is shared by the whole process, so it is installed before parsing and
 * cleared afterwards.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/app/AppOptions.h"

using engine::AppOptions;

namespace {
std::optional<int> ParseArgs(std::vector<std::string> args, AppOptions& o) {
    // The program name takes slot 0 and goes in before any pointer is taken, because inserting
    // moves the strings and would leave earlier pointers dangling. Taking args by value keeps the
    // characters alive and writable during Parse.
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
        return text.starts_with('{') ? "" : "not a JSON object (stand-in reader)";
    };
    std::ofstream(dir / "good.json") << R"({"timeInterval": 30, "popup_order": 1})";
    struct Case {
        std::vector<std::string> args;
        const char* says;  // nullptr: accepted
    };
    // "nan" and "inf" are readable as floating point, and nan passes a simple "less than zero"
    // test, so they need a refusal of their own. 4294967296 is 2^32, one more than an unsigned
    // 32-bit seed can hold. The last second of 2199 is accepted, while later years are refused.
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
        AppOptions o;
        // Capture surrounds only the parse, so the failure messages of the checks below are not
        // swallowed.
        testing::internal::CaptureStderr();
        auto exit = ParseArgs(c.args, o);
        std::string err = testing::internal::GetCapturedStderr();
        if (!c.says) {
            EXPECT_FALSE(exit.has_value()) << c.args[0] << " " << c.args[1] << ": " << err;
        } else {
            ASSERT_TRUE(exit.has_value()) << c.args[0] << " " << c.args[1];
            EXPECT_EQ(*exit, 2);
            EXPECT_NE(err.find(c.says), std::string::npos) << c.args[0] << " " << c.args[1] << ": " << err;
            EXPECT_NE(err.find(c.args[0]), std::string::npos) << err;
        }
    }
    AppOptions::remoteConfigFault = nullptr;
    fs::remove_all(dir);
}

TEST(Options, PlayLevelIsKeptOnlyWhenGiven) {
    AppOptions none;
    ASSERT_FALSE(ParseArgs({}, none).has_value());
    EXPECT_FALSE(none.playLevel.has_value());
    AppOptions two;
    ASSERT_FALSE(ParseArgs({"--play-level", "2"}, two).has_value());
    // An empty optional never equals a number, so this also proves that the level was stored.
    EXPECT_EQ(two.playLevel, 2);
}
