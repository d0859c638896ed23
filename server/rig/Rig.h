// A score server and its Redis run as real processes on loopback, for the server's tests and its
// load tool: free ports, private folders, everything killed when its owner goes (or dies).
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace net {
class Identity;
}

namespace rig {

// A port nothing listens on at 127.0.0.1 just now.
int FreePort();

// A child process; killed (SIGKILL) with its owner, and when the owner itself dies.
class Process {
public:
    Process() = default;
    // Starts `args` (no shell; a bare program name is looked up in PATH) with standard output to `out` (empty: /dev/null) and error to `err`.
    // `env` adds to (or replaces in) this program's environment.
    bool Start(const std::vector<std::string>& args, const std::string& out = "", const std::string& err = "",
               const std::vector<std::string>& env = {});
    ~Process() { Kill(); }
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    pid_t pid() const { return pid_; }
    bool running();
    void Signal(int sig);
    // Kills it and waits; no-op when not running.
    void Kill();
    // Waits for it to leave by itself, up to `seconds`; false (still running) otherwise.
    bool Wait(double seconds);

private:
    pid_t pid_ = -1;
};

// A redis-server of its own: port, folder, append-only file synced on every write.
class Redis {
public:
    explicit Redis(std::filesystem::path dir, int port = 0);
    bool Start();  // waits until it answers
    void Kill() { process_.Kill(); }
    int port() const { return port_; }
    pid_t pid() const { return process_.pid(); }
    const std::filesystem::path& dir() const { return dir_; }

private:
    std::filesystem::path dir_;
    int port_;
    Process process_;
};

struct ServerArgs {
    std::string program;  // vexar-raid-server
    std::string game;     // vexar-raid
    std::string assets;
    int redisPort = 0;
    int port = 0;  // 0: any free port, read from the server's first line
    std::vector<std::string> extra;
};

class Server {
public:
    Server(ServerArgs args, std::filesystem::path dir) : args_(std::move(args)), dir_(std::move(dir)) {}
    bool Start();  // waits for its "listening on" line
    void Kill() { process_.Kill(); }
    void Stop() { process_.Signal(15); }
    bool Wait(double seconds) { return process_.Wait(seconds); }
    int port() const { return port_; }
    pid_t pid() const { return process_.pid(); }
    std::string log() const;  // its standard error so far

private:
    ServerArgs args_;
    std::filesystem::path dir_;
    int port_ = 0;
    Process process_;
};

// Records a won attempt at level 1 with the game's automation (a finger sweeping under the
// formation, continues bought with coins) and returns the replay's bytes; empty on failure.
// `extraArgs` go to the game's command line (a score server to send the run to, say); its data
// folder is dir/data. With `player` the game plays under that key with the online board set up (no
// server named), so the run is bound to it.
std::string RecordWonReplay(const std::string& game, const std::string& assets, unsigned seed,
                            const std::filesystem::path& dir, const std::vector<std::string>& extraArgs = {},
                            const net::Identity* player = nullptr);

std::string Slurp(const std::filesystem::path& file);

}  // namespace rig
