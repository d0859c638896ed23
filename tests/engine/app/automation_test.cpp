/*
 * Exercises the reader of line-by-line JSON commands and the check on where a screenshot may be
 * written. The command tests register an op whose handler returns a JSON object, pass text to
 * HandleLine and parse the reply, which carries ok and then either the handler's fields or an
 * error. ReadLine is driven separately from a string stream, as it settles how long a line may be.
 * The screenshot test builds a small tree of files and symbolic links and matches each refusal by
 * a fragment of its message.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <utility>
#include <nlohmann/json.hpp>

#include "engine/app/Automation.h"
#include "engine/app/ScreenshotTarget.h"

using engine::Automation;
using nlohmann::json;

TEST(Automation, BadLinesGetAnErrorAndTheDriverCarriesOn) {
    Automation a;
    int steps = 0;
    // The handler adds to a running total, so a refused step that still reached the addition would
    // show up in the last frame value.
    a.Register("step", [&](const json& c) {
        steps += static_cast<int>(Automation::NumberField(c, "frames"));
        return json{{"frame", steps}};
    });
    struct Case {
        const char* line;
        const char* errorContains;
    };
    // The cases run from text that is not JSON, through JSON of the wrong shape and an op nobody
    // registered, to a known op whose field is missing or of the wrong type.
    for (Case c : {Case{"{not json", "malformed"}, Case{"[1,2]", "JSON object"}, Case{"{\"frames\":1}", "\"op\""},
                   Case{"{\"op\":\"fly\"}", "unknown op"}, Case{"{\"op\":\"step\"}", "frames"},
                   Case{"{\"op\":\"step\",\"frames\":\"x\"}", "number"}, Case{"", "blank line"},
                   Case{" \t\r", "blank line"}}) {
        json r = json::parse(a.HandleLine(c.line));
        EXPECT_FALSE(r["ok"].get<bool>()) << c.line;
        EXPECT_NE(r["error"].get<std::string>().find(c.errorContains), std::string::npos) << r.dump();
    }
    // This goes to the same object after eight refusals; frame is 3 only if none of them added
    // anything.
    json ok = json::parse(a.HandleLine("{\"op\":\"step\",\"frames\":3}"));
    EXPECT_TRUE(ok["ok"].get<bool>());
    EXPECT_EQ(ok["frame"], 3);
}

TEST(Automation, LinesTheJsonReaderRefusesStillGetAnAnswer) {
    Automation a;
    a.Register("step", [](const json&) { return json::object(); });
    // 1e400 overflows a double, C3 28 is a broken UTF-8 sequence and ED A0 80 encodes a surrogate,
    // which UTF-8 forbids. The NUL line needs its explicit length, since a plain C string would
    // end there and give an empty line.
    for (std::string line : {std::string("{\"op\":\"step\",\"frames\":1e400}"), std::string("{\"op\":\"step\"} \xC3\xA9"),
                             std::string("\xFF\xFE{\"op\":\"step\"}"), std::string("{\"op\":\"st\xC3\x28p\"}"),
                             std::string("{\"op\":\"\xED\xA0\x80\"}"), std::string("{\"op\":\"\xFF\"}"),
                             std::string("{\"op\":-1e99999999999}"), std::string("\x00", 1)}) {
        std::string answer;
        // The JSON library's dump throws on invalid UTF-8 by default, so an error message quoting
        // the bad bytes could itself raise an exception.
        ASSERT_NO_THROW(answer = a.HandleLine(line)) << line;
        json r = json::parse(answer);  // the answer itself is valid JSON
        EXPECT_FALSE(r["ok"].get<bool>()) << answer;
        EXPECT_FALSE(r["error"].get<std::string>().empty());
    }
    // Non-ASCII inside a string is fine.
    json ok = json::parse(a.HandleLine("{\"op\":\"step\",\"name\":\"\xC3\xA9t\xC3\xA9\"}"));
    EXPECT_TRUE(ok["ok"].get<bool>());
}

TEST(Automation, IntFieldTakesOnlyWholeNumbersThatFitAnInt) {
    Automation a;
    a.Register("set", [](const json& c) { return json{{"v", Automation::IntField(c, "int")}}; });
    struct Case {
        const char* value;
        bool ok;
    };
    // The first two values are the ends of a 32-bit int, and one step past either is refused.
    // 18446744073709551615 is the largest unsigned 64-bit value and would turn into -1 if simply
    // cut down to an int.
    for (Case c : {Case{"2147483647", true}, Case{"-2147483648", true}, Case{"0", true}, Case{"2147483648", false},
                   Case{"-2147483649", false}, Case{"18446744073709551615", false}, Case{"1.5", false},
                   Case{"82222222222222222222222222222222222222222222222222222", false}, Case{"\"3\"", false}}) {
        // The value is pasted in without quotes, so each case sets its own JSON type; the string
        // case brings its quotes along.
        json r = json::parse(a.HandleLine(std::string("{\"op\":\"set\",\"int\":") + c.value + "}"));
        EXPECT_EQ(r["ok"].get<bool>(), c.ok) << c.value << " -> " << r.dump();
        if (c.ok) {
            EXPECT_EQ(r["v"].dump(), c.value);
        }
    }
}

TEST(Automation, ALineLongerThanTheCapIsAnsweredAndSkippedWhole) {
    std::string big(Automation::kMaxLine + 10, ' ');
    // The line opens with a complete command followed by spaces, so cutting it at the cap would
    // leave something that still parses. The replacement swaps 15 spaces for 14 characters, giving
    // kMaxLine + 9, still over the cap.
    big.replace(0, 15, "{\"op\":\"state\"}");
    std::istringstream in(big + "\n{\"op\":\"step\"}\n" + std::string(Automation::kMaxLine, 'x') + "\nlast");
    std::string line;
    bool tooLong = false;
    // True here means a line was consumed, even one that is too long; false is kept for the end of
    // the input.
    ASSERT_TRUE(Automation::ReadLine(in, line, tooLong));
    EXPECT_TRUE(tooLong);
    // If the tail of the long line were left in the stream, it would come out here in place of the
    // step command.
    ASSERT_TRUE(Automation::ReadLine(in, line, tooLong));
    EXPECT_FALSE(tooLong);
    EXPECT_EQ(line, "{\"op\":\"step\"}");
    ASSERT_TRUE(Automation::ReadLine(in, line, tooLong));
    EXPECT_FALSE(tooLong);  // exactly the cap is allowed
    EXPECT_EQ(line.size(), Automation::kMaxLine);
    ASSERT_TRUE(Automation::ReadLine(in, line, tooLong));
    EXPECT_EQ(line, "last");
    EXPECT_FALSE(Automation::ReadLine(in, line, tooLong));
    json r = json::parse(Automation::TooLongAnswer());
    EXPECT_FALSE(r["ok"].get<bool>());
    EXPECT_NE(r["error"].get<std::string>().find("too long"), std::string::npos);
}

TEST(ScreenshotTarget, OnlyPngFilesOutsideTheDataDirNeverThroughALink) {
    namespace fs = std::filesystem;
    using Existing = engine::ScreenshotTarget::Existing;
    fs::path root = fs::temp_directory_path() / ("vexar-shot-" + std::to_string(::getpid()));
    // Clears what an earlier run with the same process id may have left, since a stale new.png
    // would change the results.
    fs::remove_all(root);
    fs::create_directories(root / "data" / "sub");
    fs::create_directories(root / "out" / "dir.png");
    std::ofstream(root / "out" / "taken.png") << "x";
    std::ofstream(root / "data" / "prefs.db") << "x";
    fs::create_symlink(root / "data", root / "out" / "link");
    fs::create_symlink(root / "data" / "prefs.db", root / "out" / "save.png");
    fs::create_symlink(root / "out" / "taken.png", root / "out" / "other.png");
    const std::string data = (root / "data").string();
    struct Case {
        fs::path file;
        const char* refused;   // the automation's rule (a new file only); nullptr: allowed
        const char* replaced;  // the command line's rule (an existing picture may be replaced)
    };
    // The paths through ".." and through the link to data show that a path is resolved before it
    // is compared with the data directory. A link as the target itself is refused under both
    // rules, even where its target is an ordinary picture outside that directory.
    for (const Case& c : {
             Case{root / "out" / "new.png", nullptr, nullptr},
             Case{root / "out" / "NEW.PNG", nullptr, nullptr},
             Case{root / "out" / "taken.png", "exists", nullptr},
             Case{root / "out" / "dir.png", "exists", "not a file"},
             Case{root / "out" / "shot.db", ".png", ".png"},
             Case{root / "out" / "noext", ".png", ".png"},
             Case{root / "data" / "prefs.db", ".png", ".png"},
             Case{root / "data" / "a.png", "data directory", "data directory"},
             Case{root / "data" / "sub" / "a.png", "data directory", "data directory"},
             Case{root / "out" / ".." / "data" / "a.png", "data directory", "data directory"},
             Case{root / "out" / "link" / "a.png", "data directory", "data directory"},
             Case{root / "out" / "save.png", "symbolic link", "symbolic link"},
             Case{root / "out" / "other.png", "symbolic link", "symbolic link"},
             Case{root / "missing" / "a.png", "does not exist", "does not exist"},
             Case{"", "empty", "empty"},
         }) {
        for (auto [existing, says] : {std::pair{Existing::Refuse, c.refused}, std::pair{Existing::Replace, c.replaced}}) {
            const std::string why = engine::ScreenshotTarget::Error(c.file.string(), data, existing, "shot");
            // An allowed path is reported as an empty string, so a null expectation asks for
            // exactly that and not merely for a different message.
            if (!says)
                EXPECT_EQ(why, "") << c.file;
            else
                EXPECT_NE(why.find(says), std::string::npos) << c.file << " -> " << why;
        }
    }
    fs::remove_all(root);
}
