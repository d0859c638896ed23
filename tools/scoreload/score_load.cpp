// Load and faults on the score server, on loopback only: many concurrent clients hand in signed
// valid and forged runs; then Redis and the server are killed while a second wave is in flight
// and started again. Prints submissions per second, latencies, verifications per core-second and
// the server's memory, and checks that every run answered "accepted" is ranked and no forged one is.
//   score-load [--clients 50] [--valid 2000] [--forged 500] [--replays 5] [--workers 6]
// Bounded: a fixed number of submissions, each retried a bounded number of times, and a time limit.
#include <CLI/CLI.hpp>
#include <httplib.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <random>
#include <set>
#include <thread>

#include "net/Codec.h"
#include "net/SignedRun.h"
#include "replay/ReplayFile.h"
#include "server/rig/Rig.h"

namespace fs = std::filesystem;
using nlohmann::json;
using Clock = std::chrono::steady_clock;

namespace {

struct Submission {
    std::string body;
    std::string player;
    long long score = 0;  // the replay's true score (valid runs)
    bool valid = false;
    // Filled by the clients.
    int status = 0;  // final answer; 0 when none came in time
    int attempts = 0;
    double firstMs = 0;  // the first attempt's latency
    double totalMs = 0;  // until the final answer, retries included
};

struct Options {
    int clients = 50, valid = 2000, forged = 500, replays = 5, workers = 6;
    int faultValid = 400, faultForged = 100;
    double timeLimit = 900;
    std::string dir;
};

double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size())))];
}

// The server's resident memory now and at its peak, in MiB.
std::pair<double, double> Memory(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    double rss = 0, hwm = 0;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("VmRSS:", 0) == 0) rss = std::stod(line.substr(6)) / 1024;
        if (line.rfind("VmHWM:", 0) == 0) hwm = std::stod(line.substr(6)) / 1024;
    }
    return {rss, hwm};
}

// CPU seconds the process itself has used (its children not counted).
double CpuSeconds(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), {});
    const std::size_t close = text.rfind(')');
    if (close == std::string::npos) return 0;
    std::istringstream rest(text.substr(close + 2));
    std::string field;
    double utime = 0, stime = 0;
    for (int i = 3; rest >> field; ++i) {
        if (i == 14) utime = std::stod(field);
        if (i == 15) {
            stime = std::stod(field);
            break;
        }
    }
    return (utime + stime) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

// The clients: each takes the next submission and hands it in until it has a final answer (any
// answer but 503 or 429, or no answer at all), waiting a little between tries.
void Hand(std::vector<Submission>& subs, int clients, const std::atomic<int>& port, Clock::time_point until) {
    std::atomic<std::size_t> next{0};
    std::vector<std::thread> threads;
    for (int c = 0; c < clients; ++c)
        threads.emplace_back([&, c] {
            std::mt19937 rng(static_cast<unsigned>(c));
            while (true) {
                const std::size_t i = next++;
                if (i >= subs.size()) return;
                Submission& s = subs[i];
                const auto start = Clock::now();
                for (int attempt = 1; attempt <= 400 && Clock::now() < until; ++attempt) {
                    httplib::Client cli("127.0.0.1", port.load());
                    cli.set_connection_timeout(2, 0);
                    cli.set_read_timeout(120, 0);
                    const auto t0 = Clock::now();
                    auto r = cli.Post("/v1/runs", s.body, "application/json");
                    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
                    s.attempts = attempt;
                    if (attempt == 1) s.firstMs = ms;
                    if (r && r->status != 503 && r->status != 429) {
                        s.status = r->status;
                        break;
                    }
                    std::this_thread::sleep_for(std::chrono::milliseconds(50 + rng() % 200));
                }
                s.totalMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            }
        });
    for (std::thread& t : threads) t.join();
}

// A generated player and their won runs of level 1, each played under the player's own key (a run
// ranks only under the key it was played with).
struct Player {
    net::Identity id;
    std::vector<std::string> replays;
};

std::vector<Player> Players(const std::string& tag, int valid, int perPlayer) {
    std::vector<Player> out;
    for (int n = 0; n * perPlayer < valid; ++n)
        out.push_back(
            {net::Identity::FromSeed(net::Sha256Hex(tag + "-player-" + std::to_string(n)).substr(0, 32)), {}});
    return out;
}

// Records `perPlayer` runs for each player, `parallel` games at a time; an attempt the game's
// automation loses is played again from another seed, a few times at most. False when a run could
// not be won or time ran out.
bool Record(std::vector<Player>& players, int perPlayer, const std::string& game, const std::string& assets,
            const fs::path& dir, int parallel, Clock::time_point until) {
    std::vector<std::pair<std::size_t, int>> jobs;
    for (std::size_t p = 0; p < players.size(); ++p) {
        players[p].replays.assign(static_cast<std::size_t>(perPlayer), {});
        for (int k = 0; k < perPlayer; ++k) jobs.emplace_back(p, k);
    }
    std::atomic<std::size_t> next{0};
    std::atomic<bool> failed{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < parallel; ++t)
        threads.emplace_back([&, t] {
            for (std::size_t j; !failed && (j = next++) < jobs.size();) {
                const auto [p, k] = jobs[j];
                std::string& bytes = players[p].replays[static_cast<std::size_t>(k)];
                for (unsigned tries = 0; tries < 4 && bytes.empty() && Clock::now() < until; ++tries) {
                    std::string b = rig::RecordWonReplay(game, assets, 11 + 7 * static_cast<unsigned>(k) + 1000 * tries,
                                                         dir / ("record-" + std::to_string(t)), {}, &players[p].id);
                    game::replay::Replay r;
                    std::string error;
                    if (!b.empty() && game::replay::Read(b, r, error) && r.outcome.won) bytes = std::move(b);
                }
                if (bytes.empty()) failed = true;
            }
        });
    for (std::thread& t : threads) t.join();
    return !failed;
}

// The valid and forged runs of one wave: valid ones are each player's own recorded runs; forged
// ones claim more than they scored, are a player's run signed by someone else (in the player's name
// or the forger's own), altered after signing, or of another data version.
std::vector<Submission> Wave(const std::vector<Player>& players, const std::string& tag, int valid, int forged) {
    std::vector<Submission> out;
    const int perPlayer = static_cast<int>(players.front().replays.size());
    for (int i = 0; i < valid; ++i) {
        const Player& p = players[static_cast<std::size_t>(i / perPlayer)];
        const std::string& bytes = p.replays[static_cast<std::size_t>(i % perPlayer)];
        game::replay::Replay r;
        std::string error;
        game::replay::Read(bytes, r, error);
        out.push_back({net::ToJson(net::SignRun(p.id, "Pilot " + std::to_string(i / perPlayer), 1, bytes)),
                       p.id.playerId(), r.outcome.score, true});
    }
    for (int i = 0; i < forged; ++i) {
        const net::Identity id = net::Identity::FromSeed(net::Sha256Hex(tag + "-forger-" + std::to_string(i)).substr(0, 32));
        const std::string& copied = players[static_cast<std::size_t>(i) % players.size()].replays.front();
        game::replay::Replay r;
        std::string error;
        game::replay::Read(copied, r, error);
        net::SignedRun run;
        switch (i % 5) {
            case 0:  // a score it did not make
                r.outcome.score += 500 + i;
                run = net::SignRun(id, "Forger", 1, game::replay::Write(r));
                break;
            case 1: {  // in a real player's name, signed by the forger
                run = net::SignRun(id, "Forger", 1, copied);
                run.player = out[static_cast<std::size_t>(i) % out.size()].player;
                break;
            }
            case 2:  // the replay swapped after signing
                run = net::SignRun(id, "Forger", 1, copied);
                r.outcome.score += 1000;
                run.replay = game::replay::Write(r);
                break;
            case 3:  // another player's run handed in as the forger's own
                run = net::SignRun(id, "Forger", 1, copied);
                break;
            default:  // recorded with other game data
                r.dataVersion = "d-00000000000000" + std::to_string(10 + i % 90);
                run = net::SignRun(id, "Forger", 1, game::replay::Write(r));
                break;
        }
        out.push_back({net::ToJson(run), id.playerId(), 0, false});
    }
    std::shuffle(out.begin(), out.end(), std::mt19937(7));
    return out;
}

struct Check {
    int acceptedNotRanked = 0, forgedRanked = 0, forgedAccepted = 0, unanswered = 0, wrongScore = 0;
};

// Every player with an accepted run is on level 1 with the best score they were accepted with;
// no forger is on it.
Check Audit(const std::vector<Submission>& subs, int port) {
    Check c;
    std::map<std::string, long long> best;
    std::set<std::string> forgers;
    for (const Submission& s : subs) {
        if (s.status == 0) ++c.unanswered;
        if (s.valid && s.status == 200) best[s.player] = std::max(best[s.player], s.score);
        if (!s.valid) {
            if (s.status == 200) ++c.forgedAccepted;
            forgers.insert(s.player);
        }
    }
    httplib::Client cli("127.0.0.1", port);
    cli.set_read_timeout(30, 0);
    auto around = [&](const std::string& player) {
        auto r = cli.Get(("/v1/boards/level-1/around/" + player + "?n=1").c_str());
        return r && r->status == 200 ? json::parse(r->body, nullptr, false) : json();
    };
    for (const auto& [player, score] : best) {
        const json a = around(player);
        if (!a.is_object() || a["rank"].is_null())
            ++c.acceptedNotRanked;
        else if (a["score"] != score)
            ++c.wrongScore;
    }
    for (const std::string& f : forgers) {
        const json a = around(f);
        // A forger signing in a real player's name never reaches the board under either id.
        if (a.is_object() && !a["rank"].is_null() && !best.count(f)) ++c.forgedRanked;
    }
    return c;
}

void Report(const char* title, const std::vector<Submission>& subs, double seconds) {
    std::map<int, int> statuses;
    std::vector<double> first, total;
    int retried = 0;
    for (const Submission& s : subs) {
        ++statuses[s.status];
        first.push_back(s.firstMs);
        total.push_back(s.totalMs);
        if (s.attempts > 1) ++retried;
    }
    std::printf("%s: %zu submissions in %.1f s = %.1f submissions/s\n", title, subs.size(), seconds,
                static_cast<double>(subs.size()) / seconds);
    std::printf("  latency first attempt p50 %.0f ms, p99 %.0f ms; until answered p50 %.0f ms, p99 %.0f ms; %d retried\n",
                Percentile(first, 0.5), Percentile(first, 0.99), Percentile(total, 0.5), Percentile(total, 0.99), retried);
    std::printf("  answers:");
    for (const auto& [status, n] : statuses) std::printf(" %d x%d", status, n);
    std::printf("\n");
}

json Health(int port) {
    httplib::Client cli("127.0.0.1", port);
    auto r = cli.Get("/v1/health");
    return r ? json::parse(r->body, nullptr, false) : json();
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    std::string self = fs::read_symlink("/proc/self/exe").parent_path().string();
    std::string serverProgram = self + "/vexar-raid-server", game = self + "/vexar-raid", assets;
    CLI::App app{"score-load: load and faults on the score server, on 127.0.0.1"};
    app.add_option("--clients", o.clients, "concurrent clients")->capture_default_str()->check(CLI::Range(1, 500));
    app.add_option("--valid", o.valid, "valid runs in the measured wave")->capture_default_str()->check(CLI::Range(1, 100000));
    app.add_option("--forged", o.forged, "forged runs in the measured wave")->capture_default_str()->check(CLI::Range(0, 100000));
    app.add_option("--fault-valid", o.faultValid, "valid runs in the wave with faults")->capture_default_str()->check(CLI::Range(1, 100000));
    app.add_option("--fault-forged", o.faultForged, "forged runs in the wave with faults")->capture_default_str()->check(CLI::Range(0, 100000));
    app.add_option("--replays", o.replays, "runs each player plays and hands in")->capture_default_str()->check(CLI::Range(1, 50));
    app.add_option("--workers", o.workers, "the server's re-runs at once")->capture_default_str()->check(CLI::Range(1, 256));
    app.add_option("--time-limit", o.timeLimit, "seconds before the tool gives up")->capture_default_str()->check(CLI::PositiveNumber);
    app.add_option("--server", serverProgram, "vexar-raid-server program");
    app.add_option("--game", game, "vexar-raid program");
    app.add_option("--assets", assets, "assets folder");
    app.add_option("--dir", o.dir, "working folder (default: a fresh one in the temporary folder, removed after)");
    CLI11_PARSE(app, argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const auto until = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(o.timeLimit));
    const bool ownDir = o.dir.empty();
    const fs::path dir = ownDir ? fs::temp_directory_path() / ("vexar-score-load-" + std::to_string(::getpid())) : fs::path(o.dir);
    fs::create_directories(dir);

    // Every valid run is played by the player who hands it in: one recording each, side by side.
    std::vector<Player> playersA = Players("a", o.valid, o.replays), playersB = Players("b", o.faultValid, o.replays);
    {
        const auto r0 = Clock::now();
        if (!Record(playersA, o.replays, game, assets, dir, o.workers, until) ||
            !Record(playersB, o.replays, game, assets, dir, o.workers, until)) {
            std::cerr << "score-load: a player's attempt at level 1 was not won (or time ran out); see " << dir << "\n";
            return 1;
        }
        std::printf("recorded %zu won runs of level 1 for %zu players in %.0f s\n",
                    (playersA.size() + playersB.size()) * static_cast<std::size_t>(o.replays),
                    playersA.size() + playersB.size(), std::chrono::duration<double>(Clock::now() - r0).count());
    }

    rig::Redis redis(dir / "redis");
    if (!redis.Start()) {
        std::cerr << "score-load: redis-server does not start\n";
        return 1;
    }
    std::atomic<int> port{rig::FreePort()};
    const std::vector<std::string> extra = {"--workers", std::to_string(o.workers), "--queue-limit", "64",
                                            "--rate-burst", "100", "--log-level", "warn"};
    rig::ServerArgs sa{serverProgram, game, assets, redis.port(), port.load(), extra};
    auto server = std::make_unique<rig::Server>(sa, dir / "server");
    if (!server->Start()) {
        std::cerr << "score-load: the server does not start: " << server->log() << "\n";
        return 1;
    }

    // The measured wave.
    std::vector<Submission> wave = Wave(playersA, "a", o.valid, o.forged);
    const double cpu0 = CpuSeconds(server->pid());
    const json h0 = Health(port);
    auto t0 = Clock::now();
    Hand(wave, o.clients, port, until);
    const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
    const json h1 = Health(port);
    const double serverCpu = CpuSeconds(server->pid()) - cpu0;
    const auto [rss, hwm] = Memory(server->pid());
    Report("load", wave, seconds);
    const double verifications = h1.value("verifications", 0.0) - h0.value("verifications", 0.0);
    const double verifyCpu = h1.value("verify_cpu_seconds", 0.0) - h0.value("verify_cpu_seconds", 0.0);
    std::printf("  %.0f re-runs, %.2f per core-second of the re-runs (%.2f counting the server's own %.1f s); %d workers\n",
                verifications, verifications / std::max(verifyCpu, 1e-9), verifications / std::max(verifyCpu + serverCpu, 1e-9),
                serverCpu, o.workers);
    std::printf("  server memory: %.1f MiB resident, %.1f MiB at most\n", rss, hwm);
    const Check a = Audit(wave, port);

    // The wave with faults: Redis killed a third of the way in and started again, the server
    // killed two thirds of the way in and started again on the same port.
    std::vector<Submission> faulty = Wave(playersB, "b", o.faultValid, o.faultForged);
    std::atomic<bool> done{false};
    std::thread faults([&] {
        auto answered = [&] {
            std::size_t n = 0;
            for (const Submission& s : faulty) n += s.status != 0;
            return n;
        };
        while (!done && answered() < faulty.size() / 3) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (done) return;
        redis.Kill();
        std::printf("faults: Redis killed after %zu answers\n", answered());
        std::this_thread::sleep_for(std::chrono::seconds(1));
        rig::Redis again(redis.dir(), redis.port());
        if (!again.Start()) std::printf("faults: Redis does not start again\n");
        while (!done && answered() < faulty.size() * 2 / 3) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        server->Kill();
        std::printf("faults: server killed after %zu answers\n", answered());
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        server = std::make_unique<rig::Server>(sa, dir / "server");
        if (!server->Start()) std::printf("faults: the server does not start again: %s\n", server->log().c_str());
        while (!done) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        again.Kill();
    });
    t0 = Clock::now();
    Hand(faulty, o.clients, port, until);
    const double faultSeconds = std::chrono::duration<double>(Clock::now() - t0).count();
    const Check b = Audit(faulty, port);
    done = true;
    faults.join();
    Report("faults", faulty, faultSeconds);

    int failures = 0;
    for (const auto& [name, c] : {std::pair<const char*, Check>{"load", a}, {"faults", b}}) {
        std::printf("%s audit: %d accepted but not ranked, %d ranked with another score, %d forged accepted, %d forged ranked, %d unanswered\n",
                    name, c.acceptedNotRanked, c.wrongScore, c.forgedAccepted, c.forgedRanked, c.unanswered);
        failures += c.acceptedNotRanked + c.wrongScore + c.forgedAccepted + c.forgedRanked + c.unanswered;
    }
    server->Kill();
    redis.Kill();
    if (ownDir) fs::remove_all(dir);
    std::printf("%s\n", failures == 0 ? "PASS" : "FAIL");
    return failures == 0 ? 0 : 1;
}
