#include <gtest/gtest.h>
#include <signal.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "E2eSupport.h"

namespace {
namespace fs = std::filesystem;
using namespace std::chrono_literals;

using e2e::Shell;
using e2e::Slurp;

// The program as a desktop start runs it: no --headless, no driver chosen, the display and data
// folder given.
std::string WindowStart(const std::string& env, const fs::path& data) {
    return "env -u SDL_VIDEODRIVER -u DISPLAY -u WAYLAND_DISPLAY SDL_AUDIODRIVER=dummy " + env + " " + VEXAR_BINARY +
           " --assets " + VEXAR_SOURCE_DIR + "/assets --data-dir '" + data.string() + "'";
}

// A private X server on a display number it picks itself; stopped with the object.
class VirtualDisplay {
public:
    explicit VirtualDisplay(const fs::path& dir) : dir_(dir) {
        std::system(("Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3> '" + (dir_ / "display").string() +
                     "' >/dev/null 2>&1 & echo $! > '" + (dir_ / "xvfb.pid").string() + "'")
                        .c_str());
        // Read now: the test may remove its folder before this object goes.
        std::ifstream(dir_ / "xvfb.pid") >> pid_;
        for (int i = 0; i < 200 && name_.empty(); ++i) {
            std::ifstream f(dir_ / "display");
            std::string n;
            if (std::getline(f, n) && !n.empty() && f.good()) name_ = ":" + n;
            else std::this_thread::sleep_for(50ms);
        }
        if (!name_.empty() && !e2e::WaitForDisplay(name_)) name_.clear();
    }
    ~VirtualDisplay() {
        if (pid_ > 0) ::kill(pid_, SIGTERM);
    }
    const std::string& name() const { return name_; }
    // The id of the top-level window with this exact title, or empty.
    std::string FindWindow(const std::string& title) {
        std::istringstream tree(Shell("env DISPLAY=" + name_ + " xwininfo -root -tree").out);
        for (std::string line; std::getline(tree, line);)
            if (line.find("\"" + title + "\"") != std::string::npos) {
                std::istringstream words(line);
                std::string id;
                words >> id;
                return id;
            }
        return {};
    }
    void Xdo(const std::string& args) { Shell("env DISPLAY=" + name_ + " xdotool " + args); }

private:
    fs::path dir_;
    std::string name_;
    int pid_ = 0;
};
}  // namespace

// `make play` is for playing: it builds the game alone, not the tests, benchmarks and tools.
TEST(Start, MakePlayBuildsOnlyTheGame) {
    e2e::Result r = Shell("make -n -C '" + std::string(VEXAR_SOURCE_DIR) + "' play");
    ASSERT_EQ(r.status, 0) << r.out;
    std::istringstream lines(r.out);
    std::string line;
    int builds = 0;
    while (std::getline(lines, line)) {
        if (line.find("cmake --build") == std::string::npos) continue;
        ++builds;
        EXPECT_NE(line.find("--target vexar-raid"), std::string::npos) << line;
    }
    EXPECT_GT(builds, 0) << r.out;
}

// Without a display a window start ends at once with the reason, instead of running unseen on
// SDL's offscreen driver; --headless and a driver the user chose still run.
TEST(Start, NoDisplayEndsTheStartWithTheReason) {
    const fs::path dir = e2e::TempDir("no-display");
    int unused = 7391;
    while (fs::exists("/tmp/.X11-unix/X" + std::to_string(unused))) ++unused;
    struct Case {
        std::string env, args;
        int status;
        std::string says;
    };
    const std::string runtime = "XDG_RUNTIME_DIR='" + dir.string() + "'";
    for (const Case& c : {Case{runtime, "", 1, "no display: neither DISPLAY nor WAYLAND_DISPLAY is set"},
                          Case{runtime + " DISPLAY=:" + std::to_string(unused), "", 1,
                               "no display: cannot open X display \":" + std::to_string(unused) + "\""},
                          Case{runtime + " WAYLAND_DISPLAY=vexar-no-such-wayland", "", 1,
                               "no display: cannot open Wayland display \"vexar-no-such-wayland\""},
                          Case{runtime, "--headless --frames 5", 0, ""},
                          Case{runtime + " SDL_VIDEODRIVER=offscreen", "--frames 5", 0, ""}}) {
        e2e::Result r = Shell("timeout 20 " + WindowStart(c.env, dir / "data") + " " + c.args + " </dev/null");
        EXPECT_EQ(r.status, c.status) << c.env << " " << c.args << ":\n" << r.out;
        if (!c.says.empty()) {
            EXPECT_NE(r.out.find(c.says), std::string::npos) << c.env << ":\n" << r.out;
            EXPECT_NE(r.out.find("--headless"), std::string::npos) << "the way out is named:\n" << r.out;
        }
    }
    fs::remove_all(dir);
}

// A start that fails where there is a display says so in a message box too (the player who
// started it from the desktop has no terminal), and ends once the box is closed.
TEST(Start, FatalStartErrorsAreShownInAMessageBox) {
    if (Shell("command -v Xvfb && command -v xdotool && command -v xwininfo").status != 0)
        GTEST_SKIP() << "Xvfb, xdotool or xwininfo not installed";
    const fs::path dir = e2e::TempDir("start-box");
    VirtualDisplay display(dir);
    ASSERT_FALSE(display.name().empty()) << "Xvfb did not start";
    fs::create_directories(dir / "store" / "prefs.db");  // a store that cannot be opened
    std::ofstream(dir / "file") << "x";
    // A copy already running on a folder, waiting for script lines that never come.
    FILE* first = ::popen((std::string(VEXAR_BINARY) + " --headless --automation --assets " + VEXAR_SOURCE_DIR +
                           "/assets --data-dir '" + (dir / "taken").string() + "' >/dev/null 2>&1")
                              .c_str(),
                          "w");
    ASSERT_NE(first, nullptr);
    for (int i = 0; i < 400 && Slurp(dir / "taken" / "game.lock").empty(); ++i) std::this_thread::sleep_for(50ms);
    struct Case {
        fs::path data;
        std::string says;
    };
    for (const Case& c : {Case{dir / "store", "cannot open preference store"},
                          Case{dir / "file" / "data", (dir / "file" / "data").string()},
                          Case{dir / "taken", "another copy of the game"}}) {
        const fs::path rc = dir / "rc", err = dir / "err";
        fs::remove(rc);
        std::system(("(" + WindowStart("DISPLAY=" + display.name(), c.data) + " </dev/null 2>'" + err.string() +
                     "'; echo $? > '" + rc.string() + ".tmp' && mv '" + rc.string() + ".tmp' '" + rc.string() + "') &")
                        .c_str());
        std::string box;
        for (int i = 0; i < 400 && box.empty() && !fs::exists(rc); ++i) {
            box = display.FindWindow("Vexar Raid cannot start");
            if (box.empty()) std::this_thread::sleep_for(50ms);
        }
        ASSERT_FALSE(box.empty()) << c.says << ": no message box; stderr:\n" << Slurp(err);
        EXPECT_FALSE(fs::exists(rc)) << "the program waits for the box to be closed";
        display.Xdo("windowfocus --sync " + box);
        display.Xdo("key Return");
        for (int i = 0; i < 400 && !fs::exists(rc); ++i) std::this_thread::sleep_for(50ms);
        ASSERT_TRUE(fs::exists(rc)) << c.says << ": still running after the box was closed";
        EXPECT_EQ(std::stoi(Slurp(rc)), 2) << c.says;
        EXPECT_NE(Slurp(err).find(c.says), std::string::npos) << Slurp(err);
    }
    ::pclose(first);
    fs::remove_all(dir);
}

// A window run keeps its log where the user's state lives, at the chosen detail, rotated; the
// routine start-up lines are debug detail.
TEST(Start, WindowRunsKeepALogFileAtTheChosenLevel) {
    const fs::path dir = e2e::TempDir("log-file");
    const fs::path state = dir / "state" / "vexar-raid" / "vexar-raid.log";
    const fs::path home = dir / "home" / ".local" / "state" / "vexar-raid" / "vexar-raid.log";
    struct Case {
        std::string env, args;
        fs::path file;
        std::vector<std::string> has, hasNot;
    };
    const std::string xdg = "XDG_STATE_HOME='" + (dir / "state").string() + "'";
    for (const Case& c :
         {Case{xdg, "", state, {"assets: "}, {"Fetching data", "consent for", "OnInitialized"}},
          Case{xdg, "--log-level debug", state, {"assets: ", "Fetching data", "consent for", "OnInitialized"}, {}},
          Case{xdg, "--log-level error", state, {}, {"assets: "}},
          Case{"-u XDG_STATE_HOME HOME='" + (dir / "home").string() + "'", "", home, {"assets: "}, {}}}) {
        fs::remove_all(dir / "state");
        fs::remove_all(dir / "home");
        e2e::Result r = Shell("env " + c.env + " SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy " + VEXAR_BINARY +
                              " --assets " + VEXAR_SOURCE_DIR + "/assets --data-dir '" + (dir / "data").string() +
                              "' --frames 5 " + c.args + " </dev/null");
        ASSERT_EQ(r.status, 0) << c.args << ":\n" << r.out;
        ASSERT_TRUE(fs::exists(c.file)) << c.env << " " << c.args;
        const std::string log = Slurp(c.file);
        for (const std::string& line : c.has) {
            EXPECT_NE(log.find(line), std::string::npos) << c.args << ": " << line << " missing from\n" << log;
            EXPECT_NE(r.out.find(line), std::string::npos) << c.args << ": " << line << " missing on stderr";
        }
        for (const std::string& line : c.hasNot) {
            EXPECT_EQ(log.find(line), std::string::npos) << c.args << ": " << line << " in\n" << log;
            EXPECT_EQ(r.out.find(line), std::string::npos) << c.args << ": " << line << " on stderr";
        }
    }

    // A full log becomes the one older copy; the run starts a new file.
    fs::create_directories(state.parent_path());
    {
        std::ofstream full(state);
        full << "an earlier run\n" << std::string(1024 * 1024, 'x') << "\n";
    }
    std::ofstream(state.parent_path() / "vexar-raid.1.log") << "the run before that\n";
    e2e::Result r = Shell("env " + xdg + " SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy " + VEXAR_BINARY +
                          " --assets " + VEXAR_SOURCE_DIR + "/assets --data-dir '" + (dir / "data").string() +
                          "' --frames 5 </dev/null");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(Slurp(state.parent_path() / "vexar-raid.1.log").rfind("an earlier run", 0), 0u);
    EXPECT_LT(fs::file_size(state), 64u * 1024);
    EXPECT_NE(Slurp(state).find("assets: "), std::string::npos);
    EXPECT_FALSE(fs::exists(state.parent_path() / "vexar-raid.2.log"));

    EXPECT_EQ(Shell(std::string(VEXAR_BINARY) + " --headless --log-level loud").status, 2);
    const std::string help = Shell(std::string(VEXAR_BINARY) + " --help").out;
    EXPECT_NE(help.find("--log-level"), std::string::npos);
    EXPECT_NE(help.find("~/.local/state/vexar-raid/vexar-raid.log"), std::string::npos) << help;
    fs::remove_all(dir);
}
