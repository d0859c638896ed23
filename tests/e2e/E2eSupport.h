#pragma once
#include <array>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "engine/prefs/SqlitePrefs.h"

// Runs the real program headless with a script of automation lines and collects its answers.
namespace e2e {

inline std::filesystem::path TempDir(const std::string& name) {
    auto dir = std::filesystem::temp_directory_path() / ("vexar-e2e-" + name + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

// The store in `dir` with the first-run walk-through already done, for tests about something else
// (a fresh store starts the walk-through, whose overlay takes every press).
inline std::filesystem::path TutorialDone(const std::filesystem::path& dir) {
    std::string error;
    if (auto store = engine::SqlitePrefs::Open(dir / "prefs.db", &error)) store->SetInt("TutGame", 17);
    return dir;
}

// A fresh data directory whose store has only the walk-through marked done.
inline std::filesystem::path TempDirTutorialDone(const std::string& name) { return TutorialDone(TempDir(name)); }

struct Result {
    int status = -1;
    std::string out;
    std::vector<nlohmann::json> answers;
};

// Standard output and error of a shell command, and its exit status.
inline Result Shell(const std::string& cmd) {
    Result r;
    FILE* p = ::popen((cmd + " 2>&1").c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf{};
    while (std::fgets(buf.data(), static_cast<int>(buf.size()), p)) r.out += buf.data();
    const int st = ::pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

// Waits until an X server answers on the display (a busy machine may report the number before a
// client can connect to it).
inline bool WaitForDisplay(const std::string& display) {
    for (int i = 0; i < 100; ++i) {
        if (Shell("xwininfo -root -display " + display + " >/dev/null").status == 0) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

inline std::string Slurp(const std::filesystem::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

inline Result Run(const std::string& args, const std::vector<std::string>& lines = {},
                  const std::string& env = "") {
    auto dir = std::filesystem::temp_directory_path();
    auto script = dir / ("vexar-script-" + std::to_string(::getpid()) + ".jsonl");
    {
        std::ofstream f(script);
        for (auto& l : lines) f << l << "\n";
    }
    std::string cmd = env + " SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy " + std::string(VEXAR_BINARY) +
                      " --headless --assets " + VEXAR_SOURCE_DIR + "/assets " + args + " < " + script.string() +
                      " 2>/dev/null";
    Result r;
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 65536> buf{};
    while (std::fgets(buf.data(), static_cast<int>(buf.size()), p)) r.out += buf.data();
    int st = ::pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    std::istringstream in(r.out);
    std::string line;
    while (std::getline(in, line)) {
        try {
            r.answers.push_back(nlohmann::json::parse(line));
        } catch (...) {
        }
    }
    return r;
}

// The program started headless with `args` and left running: lines go to it one at a time and
// each answer is read back.
class Running {
public:
    explicit Running(const std::string& args) {
        std::signal(SIGPIPE, SIG_IGN);  // a program that died early must not take the test with it
        int in[2], out[2];
        if (::pipe(in) != 0) return;
        if (::pipe(out) != 0) {
            ::close(in[0]);
            ::close(in[1]);
            return;
        }
        const std::string cmd = "exec env SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy " +
                                std::string(VEXAR_BINARY) + " --headless --assets " + VEXAR_SOURCE_DIR + "/assets " +
                                args + " 2>/dev/null";
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(in[0], 0);
            ::dup2(out[1], 1);
            ::close(in[1]);
            ::close(out[0]);
            ::execl("/bin/sh", "sh", "-c", cmd.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(in[0]);
        ::close(out[1]);
        to_ = ::fdopen(in[1], "w");
        from_ = ::fdopen(out[0], "r");
    }
    Running(const Running&) = delete;
    Running& operator=(const Running&) = delete;
    ~Running() {
        if (pid_ > 0) Kill();
    }

    pid_t pid() const { return pid_; }

    // Sends one line; its answer line, or empty when the program is gone.
    std::string Send(const std::string& line) {
        if (!to_ || !from_) return {};
        std::fputs((line + "\n").c_str(), to_);
        std::fflush(to_);
        std::array<char, 65536> buf{};
        if (!std::fgets(buf.data(), static_cast<int>(buf.size()), from_)) return {};
        return buf.data();
    }
    // Kills it (SIGKILL, as a crash or a swipe-away would); the status as a shell reports it.
    int Kill() {
        if (pid_ > 0) ::kill(pid_, SIGKILL);
        return Wait();
    }
    // Ends its input and waits for it to leave; its exit status.
    int Finish() {
        if (to_) std::fclose(to_);
        to_ = nullptr;
        return Wait();
    }

private:
    int Wait() {
        if (pid_ <= 0) return -1;
        int st = 0;
        ::waitpid(pid_, &st, 0);
        pid_ = -1;
        if (to_) std::fclose(to_);
        if (from_) std::fclose(from_);
        to_ = from_ = nullptr;
        return WIFSIGNALED(st) ? 128 + WTERMSIG(st) : (WIFEXITED(st) ? WEXITSTATUS(st) : -1);
    }

    pid_t pid_ = -1;
    FILE* to_ = nullptr;
    FILE* from_ = nullptr;
};

// Runs the script like Run, then kills the program (SIGKILL, as a crash or a swipe-away would) once
// it has answered every line; its answers are kept.
inline Result RunThenKill(const std::string& args, const std::vector<std::string>& lines) {
    Result r;
    Running game(args);
    for (const std::string& l : lines) {
        const std::string answer = game.Send(l);
        if (answer.empty()) break;
        r.out += answer;
        try {
            r.answers.push_back(nlohmann::json::parse(answer));
        } catch (...) {
        }
    }
    r.status = game.Kill();
    return r;
}

// Runs with stderr captured instead of stdout (option errors).
inline Result RunErr(const std::string& args) {
    std::string cmd = "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy " + std::string(VEXAR_BINARY) + " " + args +
                      " 2>&1 >/dev/null </dev/null";
    Result r;
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf{};
    while (std::fgets(buf.data(), static_cast<int>(buf.size()), p)) r.out += buf.data();
    int st = ::pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}


// The stored ship record of a veteran: the third ship owned, equipped and fully upgraded.
inline std::string VeteranShips() {
    std::ifstream in(std::string(VEXAR_SOURCE_DIR) + "/assets/Data/UpgradeData.json");
    nlohmann::json u = nlohmann::json::parse(in);
    for (auto& s : u["lstUpgrade"]) {
        s["buy"]["isUnlock"] = 1;
        s["levelPower"] = static_cast<int>(s["power"].size()) - 1;
        s["levelMax"] = static_cast<int>(s["max"].size()) - 1;
    }
    u["idSpace"] = 2;
    return u.dump();
}

// Automation lines the journeys are written in.
namespace lines {
inline std::string Step(int frames) { return R"({"op":"step","frames":)" + std::to_string(frames) + "}"; }
inline std::string Click(const std::string& path) { return R"({"op":"click","path":")" + path + R"("})"; }
inline std::string Pointer(const char* phase, int x, int y) {
    return std::string(R"({"op":"pointer","phase":")") + phase + R"(","x":)" + std::to_string(x) + R"(,"y":)" +
           std::to_string(y) + "}";
}
inline const std::string kState = R"({"op":"state"})";
inline const std::string kUi = R"({"op":"ui"})";
}  // namespace lines

}  // namespace e2e
