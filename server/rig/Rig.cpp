/*
 * Starts a Redis and a score server as child processes, and has the game play a scripted level to
 * produce a replay. Both servers go through the same child handling: fork and exec, then poll
 * every 10 ms until the child proves ready, leaves or runs out of time. Redis is ready when it
 * answers a PING, the score server when its output file holds the complete listening line. Redis
 * has to be started first, since the score server is given its port on the command line.
 */
#include "server/rig/Rig.h"

#include <arpa/inet.h>
#include <hiredis/hiredis.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "net/Identity.h"
#include "server/Verifier.h"

namespace rig {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// A file that is missing or cannot be opened gives an empty string, so callers can poll for a file
// that does not exist yet.
std::string Slurp(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Binds to port 0, which lets the kernel pick a free port, and reads the choice back with
// getsockname(). The socket is closed before returning, so another process may take the port
// before the caller does; Redis::Start retries for that reason. Returns -1 on failure.
int FreePort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return -1;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    int port = -1;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0)
        port = ntohs(a.sin_port);
    ::close(fd);
    return port;
}

namespace {

// Redis answers PONG: it listens and has loaded its append-only file.
bool Answers(int port) {
    const timeval timeout{1, 0};
    redisContext* c = redisConnectWithTimeout("127.0.0.1", port, timeout);
    bool ok = false;
    // hiredis may return a context that carries an error; it cannot be used but still has to be
    // freed below.
    if (c && !c->err) {
        auto* r = static_cast<redisReply*>(redisCommand(c, "PING"));
        // While Redis loads its data it answers with a LOADING error, which is not a status reply
        // and so counts as not ready.
        ok = r && r->type == REDIS_REPLY_STATUS && std::string(r->str, r->len) == "PONG";
        if (r) freeReplyObject(r);
    }
    if (c) redisFree(c);
    return ok;
}

}  // namespace

// Ends any earlier child first, so one object holds at most one. True means only that the fork
// worked: a program that cannot be executed shows up as a child that leaves with 127, which
// callers notice through running().
bool Process::Start(const std::vector<std::string>& args, const std::string& out, const std::string& err,
                    const std::vector<std::string>& env) {
    Kill();
    // exec wants writable char pointers, hence the copies. Each list must be complete before
    // pointers into its strings are taken, because a growing vector moves its strings.
    std::vector<std::string> a = args, e;
    std::vector<char*> argv, envp;
    for (std::string& s : a) argv.push_back(s.data());
    argv.push_back(nullptr);
    // This program's environment, with `env`'s variables in place of their namesakes.
    for (char** v = environ; *v; ++v) {
        const std::string_view var(*v);
        bool replaced = false;
        // Names are compared with their "=", so TMPDIR=/x replaces TMPDIR but leaves TMP alone.
        for (const std::string& x : env) replaced |= var.substr(0, var.find('=') + 1) == x.substr(0, x.find('=') + 1);
        if (!replaced) e.emplace_back(var);
    }
    e.insert(e.end(), env.begin(), env.end());
    for (std::string& s : e) envp.push_back(s.data());
    envp.push_back(nullptr);
    const pid_t parent = ::getpid();
    pid_ = ::fork();
    if (pid_ < 0) return false;
    // The child gets a process group of its own, so Ctrl-C in the terminal does not reach it.
    if (pid_ == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        // The death signal covers only a parent that dies after prctl(). If it died between fork
        // and prctl(), the parent id has changed and the child leaves by itself.
        if (::getppid() != parent) ::_exit(127);
        ::setpgid(0, 0);
        const int in = ::open("/dev/null", O_RDONLY);
        const int o = ::open(out.empty() ? "/dev/null" : out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // Errors are appended while output is truncated, so a log keeps growing across restarts.
        const int e = ::open(err.empty() ? "/dev/null" : err.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        if (in < 0 || o < 0 || e < 0) ::_exit(127);
        ::dup2(in, 0);
        ::dup2(o, 1);
        ::dup2(e, 2);
        // The signal mask survives exec; without this the program would start with whatever the
        // calling thread had blocked.
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        ::execvpe(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    return true;
}

// Also reaps a child that has left, dropping its exit status. pid_ then becomes -1, so a later
// Signal() or Kill() cannot hit an unrelated process that was given the same id.
bool Process::running() {
    if (pid_ <= 0) return false;
    int st = 0;
    if (::waitpid(pid_, &st, WNOHANG) == pid_) {
        pid_ = -1;
        return false;
    }
    return true;
}

void Process::Signal(int sig) {
    if (pid_ > 0) ::kill(pid_, sig);
}

void Process::Kill() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    // Waiting reaps the child, so it is gone, with its port released, before a restart.
    int st = 0;
    ::waitpid(pid_, &st, 0);
    pid_ = -1;
}

// Checks at least once, even for 0 seconds, and may overshoot by about one 10 ms sleep.
bool Process::Wait(double seconds) {
    const auto until = Clock::now() + std::chrono::duration<double>(seconds);
    while (running()) {
        if (Clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

Redis::Redis(fs::path dir, int port) : dir_(std::move(dir)), port_(port) {}

// Makes up to five attempts of at most ten seconds each. The port and folder are kept, so starting
// again after Kill() first tries the same port and loads the append-only file left there.
bool Redis::Start() {
    std::error_code ec;
    fs::create_directories(dir_, ec);
    for (int attempt = 0; attempt < 5; ++attempt) {
        // A given port such as 6400 is used for the first attempt only; later ones ask for a fresh
        // port. Read port() after Start(), not before.
        if (port_ == 0 || attempt > 0) port_ = FreePort();
        if (!process_.Start({"redis-server", "--port", std::to_string(port_), "--bind", "127.0.0.1",
                             "--dir", dir_.string(), "--appendonly", "yes", "--appendfsync", "always", "--save", "",
                             "--daemonize", "no", "--protected-mode", "yes"},
                            "", (dir_ / "redis.log").string()))
            return false;
        const auto until = Clock::now() + std::chrono::seconds(10);
        while (Clock::now() < until && process_.running()) {
            if (Answers(port_)) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        process_.Kill();
        if (attempt == 0 && port_ != 0) continue;  // the port was taken meanwhile: another one
    }
    return false;
}

bool Server::Start() {
    std::error_code ec;
    fs::create_directories(dir_, ec);
    const fs::path out = dir_ / "server.out";
    // The child truncates this file only after the fork, so a leftover listening line could
    // otherwise be read as the new server's.
    fs::remove(out, ec);
    std::vector<std::string> args = {args_.program,      "--port",          std::to_string(args_.port),
                                     "--redis-port",     std::to_string(args_.redisPort),
                                     "--game",           args_.game};
    if (!args_.assets.empty()) args.insert(args.end(), {"--assets", args_.assets});
    args.insert(args.end(), args_.extra.begin(), args_.extra.end());
    // The re-runs' folders go under the server's own, so none is left behind when it is killed.
    const fs::path tmp = dir_ / "tmp";
    fs::create_directories(tmp, ec);
    if (!process_.Start(args, out.string(), (dir_ / "server.log").string(), {"TMPDIR=" + tmp.string()})) return false;
    const auto until = Clock::now() + std::chrono::seconds(20);
    while (Clock::now() < until && process_.running()) {
        const std::string text = Slurp(out);
        const std::size_t at = text.find("listening on 127.0.0.1:");
        // Waits for the newline too, or a half-written 8080 could be read as 80. The host is part
        // of the searched text, so the server has to listen on 127.0.0.1.
        if (at != std::string::npos && text.find('\n', at) != std::string::npos) {
            port_ = std::stoi(text.substr(at + 23));
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    process_.Kill();
    return false;
}

std::string Server::log() const { return Slurp(dir_ / "server.log"); }

// Writes the whole input script first, runs the game on it to the end, then reads the replay from
// its data folder. Whatever `dir` held before is deleted.
std::string RecordWonReplay(const std::string& game, const std::string& assets, unsigned seed, const fs::path& dir,
                            const std::vector<std::string>& extraArgs, const net::Identity* player) {
    std::error_code ec;
    fs::remove_all(dir, ec);
    fs::create_directories(dir, ec);
    using nlohmann::json;
    std::vector<std::string> lines = {R"({"op":"set_pref","key":"TutGame","int":17})",
                                      R"({"op":"set_pref","key":"coin","int":100000})", R"({"op":"restart"})",
                                      R"({"op":"step","frames":200})"};
    auto pointer = [](const char* phase, int x) {
        return json{{"op", "pointer"}, {"phase", phase}, {"x", x}, {"y", 1200}}.dump();
    };
    // A sweep from 60 to 660 and back in steps of 50, repeating every 24 moves: i = 0 gives 60, 12
    // gives 660, 23 gives 110 and 24 gives 60 again.
    auto fingerX = [](int i) {
        const int k = i % 24;
        return 60 + 50 * (k < 12 ? k : 24 - k);
    };
    lines.push_back(pointer("down", 360));
    for (int i = 0; i < 1500; ++i) {  // longer than the level: the level is over well before
        lines.push_back(pointer("move", fingerX(i)));
        lines.push_back(R"({"op":"step","frames":10})");
        // Every twelfth move the finger lifts to press the buy button, then goes down again at the
        // same x, so the sweep resumes where it stopped.
        if (i % 12 == 11) {
            lines.push_back(pointer("up", fingerX(i)));
            lines.push_back(R"({"op":"click","name":"btnBuyCoin"})");
            lines.push_back(R"({"op":"step","frames":20})");
            lines.push_back(pointer("down", fingerX(i)));
        }
    }
    const fs::path script = dir / "script.jsonl";
    {
        // The block closes the stream, so the whole script is written out before the child opens
        // it.
        std::ofstream f(script);
        for (const std::string& l : lines) f << l << '\n';
    }
    const fs::path data = dir / "data";
    fs::create_directories(data, ec);
    if (player) {
        // The game's own files: its key, and the online board's settings (switched off, no server).
        if (!player->Save(data / "identity.key")) return {};
        std::ofstream(data / "online.json") << json{{"url", ""}, {"enabled", false}, {"name", "Rig Pilot"}}.dump();
    }
    const std::string s = std::to_string(seed);
    std::vector<std::string> a = {game, "--headless", "--automation", "--seed", s, "--play-level", "1",
                                  "--data-dir", data.string()};
    if (!assets.empty()) a.insert(a.end(), {"--assets", assets});
    a.insert(a.end(), extraArgs.begin(), extraArgs.end());
    // Nothing is inherited from this process's environment; HOME and TMPDIR point into `dir` to
    // keep the game's files there. Sanitizer settings therefore have to be added explicitly.
    std::vector<std::string> e = {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy", "HOME=" + dir.string(),
                                  "TMPDIR=" + dir.string()};
    for (std::string& x : server::SanitizerEnv()) e.push_back(std::move(x));
    std::vector<char*> argv, envp;
    for (std::string& x : a) argv.push_back(x.data());
    argv.push_back(nullptr);
    for (std::string& x : e) envp.push_back(x.data());
    envp.push_back(nullptr);
    // The automation reads its script from standard input.
    const pid_t pid = ::fork();
    if (pid < 0) return {};
    // Unlike Process::Start, this uses execve(), which does not search PATH, so `game` must be a
    // path to the program.
    if (pid == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        const int in = ::open(script.c_str(), O_RDONLY);
        const int null = ::open("/dev/null", O_WRONLY);
        if (in < 0 || null < 0) ::_exit(127);
        ::dup2(in, 0);
        ::dup2(null, 1);
        ::dup2(null, 2);
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    // Blocks without a time limit until the game has left.
    int st = 0;
    ::waitpid(pid, &st, 0);
    if (!WIFEXITED(st) || WEXITSTATUS(st) != 0) return {};
    // If the game left normally but saved no replay, this is empty as well, so callers have one
    // failure value to test.
    return Slurp(data / "replays" / "best-level-1.vxr");
}

}  // namespace rig
