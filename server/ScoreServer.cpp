/*
 * Answers HTTP requests: a catch-all handler turns them into Handle calls, which parse the route,
 * dispatch on its kind and return an Answer that is copied into the response. A submitted run
 * passes checks ordered from cheap to costly, then waits for the verifier to re-run it, and only a
 * re-run that wins is committed to the store. Boards and kept replays are read straight from the
 * store. A StoreDown thrown while a request is dispatched becomes a 503 with a retry delay. Bind
 * has to succeed before Listen, and Stop makes Listen return.
 */
#include "server/ScoreServer.h"

#include <httplib.h>
#include <spdlog/spdlog.h>

#include <chrono>
#include <nlohmann/json.hpp>

#include "net/Codec.h"
#include "net/SignedRun.h"
#include "replay/ReplayFile.h"

namespace server {

using nlohmann::json;

namespace {

Answer Json(int status, const json& j, int retryAfter = 0) { return Answer{status, j.dump(), "application/json", retryAfter}; }
Answer Error(int status, const std::string& error) { return Json(status, {{"error", error}}); }
// The delay goes out twice, as retry_after in the body and, through Answer::retryAfter, as the
// Retry-After header.
Answer Retry(int status, const std::string& error, int seconds) {
    return Json(status, {{"error", error}, {"retry_after", seconds}}, seconds);
}
Answer Unverified(const std::string& why) { return Error(422, "replay does not verify: " + why); }

// An empty run id, as on the campaign board, becomes a JSON null rather than an empty string.
json EntryJson(const Entry& e) {
    return {{"rank", e.rank},
            {"player", e.player},
            {"name", e.name},
            {"score", e.score},
            {"run", e.run.empty() ? json(nullptr) : json(e.run)}};
}

// Serves first acceptances and resubmissions alike, so both have the same shape. Rank 0 means the
// player is not on the board and is sent as null.
Answer AcceptedJson(const Accepted& a) {
    return Json(200, {{"status", "accepted"}, {"run", a.run}, {"score", a.score},
                      {"rank", a.rank > 0 ? json(a.rank) : json(nullptr)}, {"board", a.board}});
}

// Seconds a client is told to wait when the storage is down or no verification can be queued or
// run.
constexpr int kBusyRetry = 2;

}  // namespace

// The other members are built from options_, not from the parameter, which has been moved from by
// then. This holds because options_ is declared first in the class.
ScoreServer::ScoreServer(ServerOptions options)
    : options_(std::move(options)),
      store_(options_.redisHost, options_.redisPort, options_.keepRuns),
      verifier_(options_.verify),
      rate_(options_.rateBurst, options_.rateEvery),
      http_(std::make_unique<httplib::Server>()) {
    // A submission keeps its thread until its verdict is in, so this count also bounds how many
    // can wait at once while boards are still served.
    const int threads = std::max(1, options_.httpThreads);
    http_->new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<size_t>(threads)); };
    http_->set_payload_max_length(net::kMaxRunBody);
    http_->set_read_timeout(10, 0);
    auto serve = [this](const httplib::Request& req, httplib::Response& res) {
        const auto start = std::chrono::steady_clock::now();
        const Answer a = Handle(req.method, req.target, req.body);
        res.status = a.status;
        res.set_content(a.body, a.type.c_str());
        // 0 means no advice to retry, so the header is left out.
        if (a.retryAfter > 0) res.set_header("Retry-After", std::to_string(a.retryAfter));
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        if (a.status >= 500)
            spdlog::warn("{} {} -> {} {} ({:.0f} ms)", req.method, req.path, a.status, a.body.substr(0, 200), ms);
        else if (a.status >= 400 && req.method == "POST")  // refused runs, for whoever watches for cheats
            spdlog::info("{} {} -> {} {} ({:.0f} ms)", req.method, req.path, a.status, a.body.substr(0, 200), ms);
        else
            spdlog::debug("{} {} -> {} ({:.0f} ms)", req.method, req.path, a.status, ms);
    };
    // The patterns match every path, so that ParseRoute alone decides what exists and can tell a
    // wrong method (405) from an unknown path (404).
    http_->Get(".*", serve);
    http_->Post(".*", serve);
    http_->Put(".*", serve);
    http_->Delete(".*", serve);
    // Handle catches only StoreDown. Anything else, such as a JSON field of an unexpected type in
    // a re-run's answer, ends here as a plain 500.
    http_->set_exception_handler([](const httplib::Request& req, httplib::Response& res, std::exception_ptr) {
        spdlog::error("{} {}: the request failed inside the server", req.method, req.path);
        res.status = 500;
        res.set_content(json{{"error", "internal error"}}.dump(), "application/json");
    });
    // Requests the handlers above never see (a body too large, a request line httplib refuses).
    http_->set_error_handler([](const httplib::Request&, httplib::Response& res) {
        // httplib calls this for error statuses set by the handlers too, so a body already written
        // has to be left as it is.
        if (!res.body.empty()) return;
        res.set_content(json{{"error", "request refused (HTTP " + std::to_string(res.status) + ")"}}.dump(),
                        "application/json");
    });
}

ScoreServer::~ScoreServer() { Stop(); }

// With port 0 the system picks a port and httplib returns it, or -1 on failure. With a fixed port
// the bool result is mapped to the same convention.
int ScoreServer::Bind() {
    if (options_.port == 0) return http_->bind_to_any_port(options_.host);
    return http_->bind_to_port(options_.host, options_.port) ? options_.port : -1;
}

bool ScoreServer::Listen() { return http_->listen_after_bind(); }

void ScoreServer::Stop() {
    if (http_) http_->stop();
}

// Needs no socket: the result depends only on the arguments, the options and the state of the
// store, the verifier and the rate limiter.
Answer ScoreServer::Handle(const std::string& method, const std::string& target, const std::string& body) {
    const Route r = ParseRoute(method, target);
    try {
        switch (r.kind) {
            case Route::kNone:
                return Error(r.status, r.error);
            case Route::kSubmit:
                return Submit(body);
            case Route::kHealth:
                // Throws when Redis does not answer, so an "ok" also says that the storage was
                // reachable.
                store_.Ping();
                return Json(200, {{"status", "ok"},
                                  {"game", options_.gameVersion},
                                  {"data", options_.dataVersion},
                                  {"queued", verifier_.queued()},
                                  {"workers", verifier_.options().workers},
                                  {"verifications", verifier_.verifications()},
                                  {"verify_cpu_seconds", verifier_.cpuSeconds()}});
            case Route::kRun: {
                // An accepted run can still give 404: its replay is deleted when the player beats
                // it or when it drops out of the top keepRuns.
                std::optional<std::string> bytes = store_.Replay(r.run);
                if (!bytes) return Error(404, "no replay kept for run " + r.run);
                return Answer{200, std::move(*bytes), "application/octet-stream", 0};
            }
            case Route::kTop:
            case Route::kAround:
                return Boards(r);
        }
    } catch (const StoreDown& e) {
        // The log gets the Redis detail, the client only a general message.
        spdlog::warn("{}", e.what());
        return Retry(503, "storage unavailable, retry", kBusyRetry);
    }
    return Error(404, "no such resource");
}

Answer ScoreServer::Boards(const Route& r) {
    json entries = json::array();
    if (r.kind == Route::kTop) {
        for (const Entry& e : store_.Top(r.board, r.n)) entries.push_back(EntryJson(e));
        return Json(200, {{"board", r.board.Name()}, {"entries", entries}});
    }
    // Stays empty when the player is not on the board; rank and score are then null and the
    // entries empty.
    std::optional<Entry> own;
    for (const Entry& e : store_.Around(r.board, r.player, r.n, own)) entries.push_back(EntryJson(e));
    return Json(200, {{"board", r.board.Name()},
                      {"rank", own ? json(own->rank) : json(nullptr)},
                      {"score", own ? json(own->score) : json(nullptr)},
                      {"entries", entries}});
}

// Each step returns its own status on refusal: 400 unparsable, 403 identity, 429 rate, 409
// version, 422 a replay that does not hold up, 503 try again.
Answer ScoreServer::Submit(const std::string& body) {
    net::SignedRun run;
    std::string error;
    if (!net::ParseSignedRun(body, run, error)) return Error(400, error);
    // Comes before anything done in the player's name: the lines below rename the player and spend
    // their rate allowance.
    if (!net::CheckSignature(run)) return Error(403, "bad signature");
    // One player's run of one replay has one id: a resubmission is answered as the first time.
    const std::string runId = net::Sha256Hex(run.player + "\n" + net::Sha256Hex(run.replay));
    // The id covers the player and the replay but not the name, so a renamed player's resubmission
    // is found here. Looking it up before the rate limit means it costs no allowance and no second
    // re-run.
    if (std::optional<Accepted> seen = store_.Seen(runId)) {
        // A player who renamed hands in their runs again under the new name: signed, so theirs to set.
        store_.SetName(run.player, run.name);
        return AcceptedJson(*seen);
    }
    // The wait is cut to whole seconds, so 0.4 would become 0 and lose its header; the floor of 1
    // prevents that.
    if (double wait = 0; !rate_.Take(run.player, wait))
        return Retry(429, "rate limited", std::max(1, static_cast<int>(wait)));

    game::replay::Replay replay;
    if (!game::replay::Read(run.replay, replay, error)) return Unverified("unreadable replay: " + error);
    if (replay.gameVersion != options_.gameVersion || replay.dataVersion != options_.dataVersion)
        return Error(409, "replay version " + replay.gameVersion + "/" + replay.dataVersion + ", server " +
                              options_.gameVersion + "/" + options_.dataVersion);
    if (replay.endless) return Unverified("endless runs are not ranked");
    // The level is stated in the submission and again in the replay. They must agree, since Commit
    // ranks under the submitted one.
    if (replay.level != run.level)
        return Unverified("the replay is of level " + std::to_string(replay.level) + ", submitted for level " +
                          std::to_string(run.level));
    if (!replay.outcome.won) return Unverified("lost run");
    // A run ranks only under the key that played it: its seed is derived from that key, so a
    // replay re-labelled for another would need another seed and its inputs no longer win.
    if (replay.player.empty())
        return Error(403, "the replay is not bound to a player (recorded without an online identity)");
    if (replay.player != run.player) return Error(403, "the replay was played by another player");
    if (replay.seed != net::BoundSeed(replay.player, replay.nonce))
        return Error(403, "the replay's seed is not the one its player and nonce give");

    // Gives nothing when the queue is full or the verifier is stopping.
    std::optional<std::future<Verdict>> pending = verifier_.Submit(run.replay);
    if (!pending) return Retry(503, "busy, retry", kBusyRetry);
    const Verdict v = pending->get();
    // A timeout is put down to the replay and refused for good; any other failure to run is the
    // server's, so the client may send the run again.
    if (!v.ran) {
        if (v.timedOut) return Unverified(v.error);
        spdlog::error("verification: {}", v.error);
        return Retry(503, "busy, retry", kBusyRetry);
    }
    const json& out = v.result;
    const long long score = out.value("score", -1LL);
    if (v.exitCode == 0 || v.exitCode == 3) {
        // A departure before the last step is the input's; at the end, only the outcome differed.
        const long long at = out.value("divergedAt", -1LL);
        // With 5000 recorded steps, a divergence at 1200 is reported as that step, while one at
        // 5000 falls through to the score and outcome checks below.
        if (v.exitCode == 3 && at >= 0 && at < replay.outcome.steps)
            return Unverified("the re-run departs from the recording at step " + std::to_string(at));
        if (score != replay.outcome.score)
            return Unverified("score " + std::to_string(replay.outcome.score) + " claimed, " + std::to_string(score) +
                              " re-run");
        if (v.exitCode == 3) return Unverified("the re-run's outcome differs from the recording's");
    }
    if (v.exitCode != 0) return Unverified(v.error.empty() ? "the re-run was refused" : v.error);
    // Exit code 0 is not enough: the answer itself must say both verified and won, and a missing
    // field counts as a no.
    if (!out.value("verified", false) || out.value("outcome", std::string()) != "won")
        return Unverified("the re-run does not win the level");
    // The score stored is the re-run's, which by now equals the claimed one.
    const Accepted a = store_.Commit(run.player, run.name, run.level, score, runId, run.replay);
    spdlog::info("run {} by {} ({}) on {}: {} points, rank {}", runId.substr(0, 12), run.player.substr(0, 12), run.name,
                 a.board, a.score, a.rank);
    return AcceptedJson(a);
}

}  // namespace server
