#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <SDL2/SDL_image.h>

#include "E2eSupport.h"

// The real window on a virtual X display, driven by xdotool as a desktop user would: another
// window taking the focus, the window unmapped (minimised) and mapped again, full-screen keys.
namespace {
namespace fs = std::filesystem;
using nlohmann::json;
using namespace std::chrono_literals;

std::string Out(const std::string& cmd) {
    std::string out;
    if (FILE* p = ::popen(cmd.c_str(), "r")) {
        char buf[256];
        while (std::fgets(buf, sizeof buf, p)) out += buf;
        ::pclose(p);
    }
    return out;
}

int ReadPid(const fs::path& file) {
    std::ifstream f(file);
    int pid = 0;
    f >> pid;
    return pid;
}

std::vector<unsigned char> PngPixels(const std::string& file) {
    std::vector<unsigned char> out;
    if (SDL_Surface* raw = IMG_Load(file.c_str())) {
        if (SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0)) {
            for (int y = 0; y < s->h; ++y) {
                auto* row = static_cast<unsigned char*>(s->pixels) + y * s->pitch;
                out.insert(out.end(), row, row + s->w * 4);
            }
            SDL_FreeSurface(s);
        }
        SDL_FreeSurface(raw);
    }
    return out;
}

class WindowSession {
public:
    explicit WindowSession(const fs::path& dir) : dir_(dir) {}
    ~WindowSession() {
        StopGame();
        for (int pid : {ReadPid(dir_ / "other.pid"), ReadPid(dir_ / "xvfb.pid")})
            if (pid > 0) ::kill(pid, SIGTERM);
    }

    // The server picks a free display number itself and reports it, so that tests running side
    // by side never share one.
    bool StartDisplay() {
        const fs::path number = dir_ / "display";
        std::system(("Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3> '" + number.string() +
                     "' >/dev/null 2>&1 & echo $! > '" + (dir_ / "xvfb.pid").string() + "'")
                        .c_str());
        for (int i = 0; i < 200; ++i) {
            std::ifstream f(number);
            std::string n;
            if (std::getline(f, n) && !n.empty() && f.good()) {
                display_ = ":" + n;
                return e2e::WaitForDisplay(display_);
            }
            std::this_thread::sleep_for(50ms);
        }
        return false;
    }

    // Asks the game to quit and waits until it has.
    void StopGame() {
        if (!game_) return;
        std::fputs("{\"op\":\"quit\"}\n", game_);
        ::pclose(game_);
        game_ = nullptr;
    }

    bool StartGame(const std::string& args) {
        const std::string cmd = "exec env DISPLAY=" + display_ + " SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy " +
                                VEXAR_BINARY + " --assets " + VEXAR_SOURCE_DIR + "/assets --automation " + args +
                                " > '" + (dir_ / "out").string() + "' 2> '" + (dir_ / "err").string() + "'";
        game_ = ::popen(cmd.c_str(), "w");
        lastArgs_ = args;
        return game_ != nullptr;
    }

    // Another program's window on the same display.
    void StartOtherWindow() {
        std::system(("env DISPLAY=" + display_ + " SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy " + VEXAR_BINARY +
                     " --demo --data-dir '" + (dir_ / "other").string() + "' >/dev/null 2>&1 & echo $! > '" +
                     (dir_ / "other.pid").string() + "'")
                        .c_str());
    }

    std::vector<std::string> Windows() {
        std::istringstream in(Out("env DISPLAY=" + display_ + " xdotool search --onlyvisible --name 'Vexar Raid' 2>/dev/null"));
        std::vector<std::string> ids;
        for (std::string id; in >> id;) ids.push_back(id);
        return ids;
    }
    // Generous waits: under the sanitizers on a busy machine a window can take many seconds.
    std::string WaitForWindow(const std::string& notThis = "") {
        for (int attempt = 0; attempt < 2; ++attempt) {
            for (int i = 0; i < 600; ++i) {
                for (auto& id : Windows())
                    if (id != notThis) return id;
                // A display that went away under the game (its server lost a race for the number
                // with another test's): once more on a new one.
                if (attempt == 0 && notThis.empty() &&
                    e2e::Slurp(dir_ / "err").find("cannot open X display") != std::string::npos)
                    break;
                std::this_thread::sleep_for(50ms);
            }
            if (attempt > 0 || !notThis.empty() ||
                e2e::Slurp(dir_ / "err").find("cannot open X display") == std::string::npos)
                return {};
            if (game_) ::pclose(game_);
            game_ = nullptr;
            if (const int old = ReadPid(dir_ / "xvfb.pid"); old > 0) ::kill(old, SIGTERM);
            if (!StartDisplay() || !StartGame(lastArgs_)) return {};
        }
        return {};
    }
    // A property of a window as the window manager reads it.
    std::string Prop(const std::string& window, const std::string& name) {
        return Out("env DISPLAY=" + display_ + " LC_ALL=C.UTF-8 xprop -id " + window + " " + name + " 2>&1");
    }
    void Xdo(const std::string& args) {
        std::system(("env DISPLAY=" + display_ + " xdotool " + args + " >/dev/null 2>&1").c_str());
    }

    // Sends one line and waits for its answer.
    json Send(const std::string& line) {
        std::fputs((line + "\n").c_str(), game_);
        std::fflush(game_);
        ++sent_;
        for (int i = 0; i < 1200; ++i) {
            std::ifstream f(dir_ / "out");
            std::vector<std::string> lines;
            for (std::string l; std::getline(f, l);) lines.push_back(l);
            if (static_cast<int>(lines.size()) >= sent_) return json::parse(lines[static_cast<size_t>(sent_ - 1)], nullptr, false);
            std::this_thread::sleep_for(25ms);
        }
        return json();
    }
    // Frames spread over real time, so the window system's events have arrived and been read.
    json Settle() {
        for (int i = 0; i < 6; ++i) {
            Send(R"({"op":"step","frames":2})");
            std::this_thread::sleep_for(100ms);
        }
        return Send(R"({"op":"state"})");
    }

private:
    fs::path dir_;
    std::string display_;
    std::string lastArgs_;
    FILE* game_ = nullptr;
    int sent_ = 0;
};
}  // namespace

TEST(Window, OtherWindowTakingFocusPausesAndMutesMinimiseToo) {
    if (std::system("command -v Xvfb >/dev/null && command -v xdotool >/dev/null") != 0)
        GTEST_SKIP() << "Xvfb or xdotool not installed";
    const fs::path dir = e2e::TempDir("window");
    e2e::TutorialDone(dir / "data");
    WindowSession s(dir);
    ASSERT_TRUE(s.StartDisplay());
    ASSERT_TRUE(s.StartGame("--play-level 1 --data-dir '" + (dir / "data").string() + "'"));
    const std::string game = s.WaitForWindow();
    ASSERT_FALSE(game.empty()) << "the game's window did not appear";
    s.Xdo("windowfocus --sync " + game);
    json st = s.Settle();
    ASSERT_TRUE(st.is_object());
    EXPECT_EQ(st["window"]["active"], true) << st["window"];
    s.Send(R"({"op":"step","seconds":6})");
    st = s.Settle();
    ASSERT_EQ(st["gameState"], "PLAY") << st;
    EXPECT_EQ(st["audioSuspended"], false);

    s.StartOtherWindow();
    const std::string other = s.WaitForWindow(game);
    ASSERT_FALSE(other.empty()) << "the other window did not appear";
    s.Xdo("windowfocus --sync " + other);
    st = s.Settle();
    EXPECT_EQ(st["window"]["active"], false);
    EXPECT_EQ(st["panel"], "pause");
    EXPECT_EQ(st["audioSuspended"], true);

    s.Xdo("windowfocus --sync " + game);
    st = s.Settle();
    EXPECT_EQ(st["window"]["active"], true);
    EXPECT_EQ(st["audioSuspended"], false);
    EXPECT_EQ(st["panel"], "pause") << "coming back leaves the game paused";

    s.Send(R"({"op":"click","name":"btnResume"})");
    s.Send(R"({"op":"step","seconds":1})");
    st = s.Settle();
    ASSERT_EQ(st["gameState"], "PLAY") << st;
    s.Xdo("windowunmap --sync " + game);  // what minimising does to the window
    st = s.Settle();
    EXPECT_EQ(st["window"]["active"], false);
    EXPECT_EQ(st["panel"], "pause");
    EXPECT_EQ(st["audioSuspended"], true);
    s.Xdo("windowmap --sync " + game);
    s.Xdo("windowfocus --sync " + game);
    st = s.Settle();
    EXPECT_EQ(st["window"]["active"], true);
    EXPECT_EQ(st["audioSuspended"], false);

    // Full screen by F11, back by Alt+Enter, as typed on the keyboard.
    s.Xdo("key F11");
    st = s.Settle();
    EXPECT_EQ(st["window"]["fullscreen"], true);
    s.Xdo("key alt+Return");
    st = s.Settle();
    EXPECT_EQ(st["window"]["fullscreen"], false);
    EXPECT_EQ(st["panel"], "pause") << "Alt+Enter is not taken as a press of the focused button";
}

// Both ways of drawing the window give the same picture: the GPU renderer (here a software GL)
// and SDL's software renderer, which the game picks by itself where GL would run on the CPU.
TEST(Window, GpuAndSoftwareRenderersDrawTheSameHomeScreen) {
    if (std::system("command -v Xvfb >/dev/null 2>&1 && command -v xdotool >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "Xvfb or xdotool not installed";
    const fs::path dir = e2e::TempDirTutorialDone("window-renderer");
    struct Case {
        const char* option;
        const char* expect;
    };
    ::signal(SIGPIPE, SIG_IGN);  // a game that died fails the checks below instead
    std::vector<std::unique_ptr<WindowSession>> sessions;
    std::vector<std::vector<unsigned char>> pixels;
    for (Case c : {Case{"gpu", "opengl"}, Case{"software", "software"}}) {
        const fs::path run = dir / c.option;
        fs::create_directories(run / "data");
        fs::copy(dir / "prefs.db", run / "data" / "prefs.db");
        // Each on its own display, both kept until the end: a display just stopped may still
        // have its socket while it goes away.
        sessions.push_back(std::make_unique<WindowSession>(run));
        WindowSession& s = *sessions.back();
        ASSERT_TRUE(s.StartDisplay());
        ASSERT_TRUE(s.StartGame(std::string("--renderer ") + c.option + " --data-dir '" + (run / "data").string() + "'"));
        ASSERT_FALSE(s.WaitForWindow().empty()) << c.option << ": the game's window did not appear";
        json st = s.Send(R"({"op":"step","frames":30})");
        st = s.Send(R"({"op":"state"})");
        EXPECT_EQ(st["window"]["renderer"], c.expect) << st.dump();
        const std::string shot = (run / "home.png").string();
        json r = s.Send(json{{"op", "screenshot"}, {"file", shot}}.dump());
        ASSERT_TRUE(r.value("ok", false)) << r.dump();
        pixels.push_back(PngPixels(shot));
        ASSERT_FALSE(pixels.back().empty()) << shot;
    }
    ASSERT_EQ(pixels[0].size(), pixels[1].size());
    // Filters and the drifting stars differ by a few levels; a black, missing or channel-swapped
    // picture differs by tens.
    double diff = 0, level = 0;
    for (size_t i = 0; i < pixels[0].size(); ++i) {
        diff += std::abs(int(pixels[0][i]) - int(pixels[1][i]));
        level += pixels[1][i];
    }
    EXPECT_LT(diff / pixels[0].size(), 12.0);
    EXPECT_GT(level / pixels[1].size(), 40.0);
}

// The window carries the game's own icon (what task bars and switchers show), as the window
// manager reads it: _NET_WM_ICON, a picture that is not blank.
TEST(Window, CarriesTheGamesIcon) {
    if (std::system("command -v Xvfb >/dev/null && command -v xdotool >/dev/null && command -v xprop >/dev/null") != 0)
        GTEST_SKIP() << "Xvfb, xdotool or xprop not installed";
    const fs::path dir = e2e::TempDirTutorialDone("window-icon");
    std::string icon;
    {
        WindowSession s(dir);
        ASSERT_TRUE(s.StartDisplay());
        ASSERT_TRUE(s.StartGame("--data-dir '" + dir.string() + "'"));
        const std::string game = s.WaitForWindow();
        ASSERT_FALSE(game.empty()) << "the game's window did not appear";
        // The icon is set just after the window is made: a busy machine may show the window first.
        for (int i = 0; i < 100; ++i) {
            icon = s.Prop(game, "_NET_WM_ICON");
            if (icon.find("Icon (") != std::string::npos) break;
            std::this_thread::sleep_for(50ms);
        }
    }
    fs::remove_all(dir);
    EXPECT_NE(icon.find("Icon (128 x 128)"), std::string::npos) << icon.substr(0, 200);
    // xprop draws the icon in block characters: a blank picture would be spaces only.
    EXPECT_NE(icon.find("\u2593"), std::string::npos) << "the icon is blank";
}

// --fullscreen starts full screen and is kept as the window's choice; --windowed brings the window
// back; --mute opens no sound device for its run only.
TEST(Window, FullscreenWindowedAndMuteOptions) {
    if (std::system("command -v Xvfb >/dev/null && command -v xdotool >/dev/null && command -v xprop >/dev/null") != 0)
        GTEST_SKIP() << "Xvfb, xdotool or xprop not installed";
    const fs::path dir = e2e::TempDirTutorialDone("window-options");
    struct Case {
        const char* args;
        bool fullscreen, device;
    };
    ::signal(SIGPIPE, SIG_IGN);  // a game that died fails the checks below instead
    // Each game quits (and stores its window settings) before the next starts; the displays are
    // all kept until the end, since a display just stopped may still have its socket.
    std::vector<std::unique_ptr<WindowSession>> sessions;
    for (Case c : {Case{"--fullscreen --mute", true, false}, Case{"", true, true}, Case{"--windowed", false, true}}) {
        SCOPED_TRACE(c.args);
        const fs::path session = dir / ("run" + std::to_string(sessions.size() + 1));
        fs::create_directories(session);
        sessions.push_back(std::make_unique<WindowSession>(session));
        WindowSession& s = *sessions.back();
        ASSERT_TRUE(s.StartDisplay());
        ASSERT_TRUE(s.StartGame(std::string(c.args) + " --data-dir '" + dir.string() + "'"));
        const std::string game = s.WaitForWindow();
        ASSERT_FALSE(game.empty()) << "the game's window did not appear";
        json st = s.Settle();
        EXPECT_EQ(st["window"]["fullscreen"], c.fullscreen) << st["window"];
        EXPECT_EQ(st["audioDevice"], c.device);
        s.StopGame();
    }
    EXPECT_NE(e2e::Slurp(dir / "window.json").find("\"fullscreen\": false"), std::string::npos);
    sessions.clear();
    fs::remove_all(dir);
}

// Watching a replay in the real window: the keys typed go to the bar of controls (a P that would
// pause the game holds the replay instead), Escape leaves to the level map; a file watched by
// option and left early says so rather than claim it was checked.
TEST(Window, WatchedReplayTakesTheWatchersKeys) {
    if (std::system("command -v Xvfb >/dev/null && command -v xdotool >/dev/null") != 0)
        GTEST_SKIP() << "Xvfb or xdotool not installed";
    std::signal(SIGPIPE, SIG_IGN);  // a game gone before its input is closed must not take the test along
    const fs::path dir = e2e::TempDir("window-watch");
    e2e::TutorialDone(dir / "data");
    // Each session in a folder of its own (its display's number file, its output).
    for (const char* sub : {"watch", "file"}) fs::create_directories(dir / sub);
    {
        WindowSession s(dir / "watch");
        ASSERT_TRUE(s.StartDisplay());
        ASSERT_TRUE(s.StartGame("--ads nofill --seed 5 --play-level 1 --data-dir '" + (dir / "data").string() + "'"));
        const std::string game = s.WaitForWindow();
        ASSERT_FALSE(game.empty()) << "the game's window did not appear";
        s.Xdo("windowfocus --sync " + game);
        // The ship shot down (the hits are not the recording's: it is watched here, not checked);
        // the continue is turned down.
        s.Send(R"({"op":"step","frames":300})");
        json st = s.Send(R"({"op":"state"})");
        for (int i = 0; i < 60 && st["panel"] != "saveme"; ++i) {
            s.Send(R"({"op":"hit_ship"})");
            s.Send(R"({"op":"step","frames":30})");
            st = s.Send(R"({"op":"state"})");
        }
        ASSERT_EQ(st["panel"], "saveme") << st;
        s.Send(R"({"op":"click","name":"btnClose"})");
        s.Send(R"({"op":"step","frames":60})");
        ASSERT_EQ(s.Settle()["panel"], "gameover");
        s.Send(R"({"op":"click","name":"btnWatchReplay"})");
        st = s.Settle();
        ASSERT_TRUE(st["replay"].is_object()) << st;
        s.Xdo("key 2");
        st = s.Settle();
        EXPECT_EQ(st["replay"]["speed"], 2) << st["replay"];
        s.Xdo("key p");
        st = s.Settle();
        EXPECT_EQ(st["replay"]["held"], true) << st["replay"];
        EXPECT_NE(st["panel"], "pause") << "the watcher's P reached the game";
        s.Xdo("key Escape");
        st = s.Settle();
        EXPECT_EQ(st["screen"], "SELECTLEVEL");
        EXPECT_FALSE(st.contains("replay"));
    }
    std::vector<fs::path> recent;
    for (const auto& e : fs::directory_iterator(dir / "data" / "replays"))
        if (e.path().filename().string().starts_with("recent-")) recent.push_back(e.path());
    ASSERT_EQ(recent.size(), 1u) << "the watched attempt was recorded again";
    {
        WindowSession s(dir / "file");
        ASSERT_TRUE(s.StartDisplay());
        ASSERT_TRUE(s.StartGame("--watch-replay '" + recent[0].string() + "'"));
        const std::string game = s.WaitForWindow();
        ASSERT_FALSE(game.empty()) << "the replay's window did not appear";
        s.Xdo("windowfocus --sync " + game);
        // Escape until it has left (a key may come before the window reads any).
        for (int i = 0; i < 50 && e2e::Slurp(dir / "file" / "out").empty(); ++i) {
            s.Xdo("key Escape");
            std::this_thread::sleep_for(200ms);
        }
        s.StopGame();
    }
    const json out = json::parse(e2e::Slurp(dir / "file" / "out"), nullptr, false);
    ASSERT_TRUE(out.is_object()) << e2e::Slurp(dir / "file" / "out") << e2e::Slurp(dir / "file" / "err");
    EXPECT_EQ(out["left"], true);
    EXPECT_EQ(out["verified"], false);
}
