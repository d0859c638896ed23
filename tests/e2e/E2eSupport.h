#pragma once
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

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

}  // namespace e2e
