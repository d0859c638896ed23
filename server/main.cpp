// vexar-raid-server: the world boards. Every submitted run is re-run by the game program before it
// ranks; the boards live in Redis.
#include <CLI/CLI.hpp>
#include <spdlog/spdlog.h>
#include <pthread.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <iostream>
#include <thread>

#include "engine/resources/Resources.h"
#include "replay/DataVersion.h"
#include "server/ScoreServer.h"

namespace fs = std::filesystem;

namespace {

// The game version the program says it is ("vexar-raid 0.1.0" -> "0.1.0"), or empty.
std::string ProgramVersion(const std::string& program) {
    // The program gets nothing but LANG in its environment and 30 seconds to answer. An empty
    // result stands for each way this can fail: not started, timed out, ended by a signal, or a
    // non-zero exit code.
    const server::Captured c = server::RunCaptured({program, "--version"}, {"LANG=C.UTF-8"}, 30);
    if (!c.started || c.timedOut || !WIFEXITED(c.status) || WEXITSTATUS(c.status) != 0) return {};
    // Only the first line counts; with no newline, find() gives npos and substr() takes the whole
    // output.
    std::string out = c.out.substr(0, c.out.find('\n'));
    const std::size_t space = out.rfind(' ');
    // A first line without a space yields an empty string, which main() takes as "not the game".
    return space == std::string::npos ? std::string() : out.substr(space + 1);
}

}  // namespace

int main(int argc, char** argv) {
    server::ServerOptions o;
    CLI::App app{"vexar-raid-server: world boards of re-run, signed runs, kept in Redis"};
    std::string logLevel = "info";
    std::string game;
    app.add_option("--host", o.host, "address to listen on")->capture_default_str();
    app.add_option("--port", o.port, "port to listen on (0: any free port)")->capture_default_str()->check(CLI::Range(0, 65535));
    app.add_option("--redis-host", o.redisHost, "Redis address")->capture_default_str();
    app.add_option("--redis-port", o.redisPort, "Redis port")->capture_default_str()->check(CLI::Range(1, 65535));
    app.add_option("--game", game, "the game program that re-runs replays (default: vexar-raid beside this program)");
    app.add_option("--assets", o.verify.assets, "the game's assets folder (default: the one the game finds)")
        ->check(CLI::ExistingDirectory);
    // hardware_concurrency() may return 0 when the count is unknown, so at least one worker is
    // kept. This is set before parsing, so --workers can still replace it.
    o.verify.workers = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    app.add_option("--workers", o.verify.workers, "re-runs at once (default: one per core)")->check(CLI::Range(1, 1024));
    app.add_option("--queue-limit", o.verify.queueLimit, "re-runs waiting before the server answers busy")
        ->capture_default_str()->check(CLI::Range(0, 100000));
    app.add_option("--verify-timeout", o.verify.timeoutSeconds, "seconds one re-run may take")
        ->capture_default_str()->check(CLI::Range(1, 3600));
    app.add_option("--http-threads", o.httpThreads, "requests served at once")->capture_default_str()->check(CLI::Range(1, 4096));
    app.add_option("--rate-burst", o.rateBurst, "submissions a player may make at once (0: no limit)")
        ->capture_default_str()->check(CLI::Range(0, 1000000));
    app.add_option("--rate-every", o.rateEvery, "seconds per further submission once the burst is spent")
        ->capture_default_str()->check(CLI::PositiveNumber);
    app.add_option("--keep-runs", o.keepRuns, "replays kept per board (its top entries)")->capture_default_str()->check(CLI::Range(1, 100000));
    app.add_option("--log-level", logLevel, "trace, debug, info, warn, error")->capture_default_str()
        ->check(CLI::IsMember({"trace", "debug", "info", "warn", "error"}));
    // Returns from main() on a bad option or --help, so the code below can rely on the ranges
    // checked above.
    CLI11_PARSE(app, argc, argv);
    // from_str() turns an unknown name into "off"; the IsMember check above keeps a mistyped level
    // from silencing the log.
    spdlog::set_level(spdlog::level::from_str(logLevel));

    std::error_code ec;
    // The link names the running binary, so the default does not depend on the working directory:
    // /opt/x/vexar-raid-server gives /opt/x/vexar-raid.
    if (game.empty()) game = (fs::read_symlink("/proc/self/exe", ec).parent_path() / "vexar-raid").string();
    o.verify.program = fs::absolute(game, ec).string();
    if (::access(o.verify.program.c_str(), X_OK) != 0) {
        std::cerr << "--game " << o.verify.program << ": not an executable program\n";
        return 2;
    }
    // Execute permission alone does not show that this is the game, so it must also name its
    // version before the server goes on.
    o.gameVersion = ProgramVersion(o.verify.program);
    if (o.gameVersion.empty()) {
        std::cerr << "--game " << o.verify.program << ": does not answer --version like the game\n";
        return 2;
    }
    const fs::path assets = o.verify.assets.empty() ? engine::Resources::FindDefaultRoot(o.verify.program.c_str())
                                                    : fs::absolute(o.verify.assets, ec);
    // Requiring Maps inside it turns a wrong folder into an error at startup.
    if (assets.empty() || !fs::is_directory(assets / "Maps", ec)) {
        std::cerr << "--assets: no assets folder found for " << o.verify.program << " (give --assets DIR)\n";
        return 2;
    }
    // The resolved folder goes to the re-runs and to this process's own Resources, so both use the
    // same assets even when --assets was not given.
    o.verify.assets = assets.string();
    engine::Resources::SetRoot(assets);
    o.dataVersion = game::replay::DataVersion();

    // SIGINT and SIGTERM go to one thread that stops the server; every other thread (and so each
    // re-run, which starts with an empty mask) leaves them blocked.
    sigset_t stopSignals;
    // Blocking has to come before the server is built and the signal thread starts: a new thread
    // inherits its creator's mask, and sigwait() needs the signals blocked.
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    // Writing to a connection the peer has closed then fails with EPIPE instead of ending the
    // process.
    std::signal(SIGPIPE, SIG_IGN);
    server::ScoreServer srv(o);
    // With --port 0 the result differs from o.port, so the line printed below uses `port`. Failing
    // here exits with 1; wrong settings above exit with 2.
    const int port = srv.Bind();
    if (port < 0) {
        std::cerr << "cannot listen on " << o.host << ":" << o.port << "\n";
        return 1;
    }
    // The set is copied because the thread is detached, while srv is used by reference and lives
    // in main()'s frame. The thread takes one signal and ends; later ones stay blocked and
    // pending.
    std::thread([&srv, stopSignals] {
        int sig = 0;
        sigwait(&stopSignals, &sig);
        spdlog::info("signal {}: stopping", sig);
        srv.Stop();
    }).detach();
    spdlog::info("game {} data {} ({}), {} workers, queue {}, redis {}:{}", o.gameVersion, o.dataVersion,
                 o.verify.program, o.verify.workers, o.verify.queueLimit, o.redisHost, o.redisPort);
    // The line a supervisor or test waits for.
    std::cout << "listening on " << o.host << ":" << port << std::endl;
    const bool ok = srv.Listen();
    spdlog::info("stopped");
    return ok ? 0 : 1;
}
