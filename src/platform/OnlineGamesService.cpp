/*
 * Talks to a score server without holding up the caller: one job thread signs and sends finished
 * runs from a queue, a second one fetches boards and replays. Results travel back as closures
 * through Answer and run inside Tick, so callbacks arrive only while Tick keeps being called.
 * SubmitRun, RetryNow and Schedule all lead to Deliver on the sending thread, which handles one
 * run per job and plans its own retries. Those jobs use the queue, the back-off and
 * deliveryPlanned_ without a lock, so other threads must reach them by posting a job.
 */
#include "platform/OnlineGamesService.h"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <cctype>
#include <fmt/format.h>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

namespace platform {

namespace fs = std::filesystem;

// ---- board answers ----

namespace {

// Checks the required fields before writing any, so a rejected entry leaves `out` untouched. The
// returns use the comma operator: the reason goes into `error`, then false is returned.
bool ReadEntry(const nlohmann::json& e, BoardEntry& out, std::string& error) {
    if (!e.is_object()) return error = "an entry is not an object", false;
    if (!e.contains("rank") || !e["rank"].is_number_integer()) return error = "entry \"rank\" is not a whole number", false;
    if (!e.contains("score") || !e["score"].is_number_integer())
        return error = "entry \"score\" is not a whole number", false;
    for (const char* f : {"player", "name"})
        if (!e.contains(f) || !e[f].is_string()) return error = fmt::format("entry \"{}\" is not a string", f), false;
    out.rank = e["rank"].get<int>();
    out.score = e["score"].get<long long>();
    out.player = e["player"].get<std::string>();
    out.name = e["name"].get<std::string>();
    // The replay id is optional. A missing or non-string "run" becomes an empty id, which FetchRun
    // turns down without asking the server.
    out.run = e.contains("run") && e["run"].is_string() ? e["run"].get<std::string>() : "";
    return true;
}

bool ReadEntries(const nlohmann::json& doc, std::vector<BoardEntry>& out, std::string& error) {
    if (!doc.is_object()) return error = "the answer is not a JSON object", false;
    if (!doc.contains("entries") || !doc["entries"].is_array()) return error = "\"entries\" is not a list", false;
    out.clear();
    // One bad entry fails the whole list, but the entries before it stay in `out`: if the third of
    // five is bad, two remain. Callers must go by the return value.
    for (const auto& e : doc["entries"]) {
        BoardEntry entry;
        if (!ReadEntry(e, entry, error)) return false;
        out.push_back(std::move(entry));
    }
    return true;
}

}  // namespace

// With exceptions turned off, parse returns a discarded value for malformed text. That value is
// not an object, so ReadEntries reports it like any other wrong answer.
bool ParseBoardEntries(const std::string& body, std::vector<BoardEntry>& out, std::string& error) {
    return ReadEntries(nlohmann::json::parse(body, nullptr, false), out, error);
}

bool ParseAround(const std::string& body, BoardPage& page, std::string& error) {
    const nlohmann::json doc = nlohmann::json::parse(body, nullptr, false);
    if (!ReadEntries(doc, page.around, error)) return false;
    // Both are cleared first so that a reused page cannot keep an older rank or score. They stay
    // empty when the server leaves them out, which does not make the answer fail.
    page.rank.reset();
    page.score.reset();
    if (doc.contains("rank") && doc["rank"].is_number_integer()) page.rank = doc["rank"].get<int>();
    if (doc.contains("score") && doc["score"].is_number_integer()) page.score = doc["score"].get<long long>();
    return true;
}

// ---- job thread ----

JobThread::JobThread() : thread_([this] { Run(); }) {}

JobThread::~JobThread() { Stop(); }

void JobThread::Post(std::function<void()> job, Clock::time_point at) {
    {
        std::lock_guard lock(mutex_);
        if (stop_) return;
        jobs_.emplace(at, std::move(job));
    }
    wake_.notify_one();
}

// Drops the waiting jobs but lets a running one finish, since join waits for it. Later posts are
// ignored, and a second call does nothing more because the thread is no longer joinable. It must
// not be called from a job, as a thread cannot join itself.
void JobThread::Stop() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
        jobs_.clear();
    }
    wake_.notify_one();
    if (thread_.joinable()) thread_.join();
}

bool JobThread::Idle() const {
    std::lock_guard lock(mutex_);
    // A job due later does not count as work: with nothing running and the next retry 30 seconds
    // away, this is true.
    return !busy_ && (jobs_.empty() || jobs_.begin()->first > Clock::now());
}

void JobThread::Run() {
    std::unique_lock lock(mutex_);
    while (!stop_) {
        if (jobs_.empty()) {
            wake_.wait(lock);
            continue;
        }
        const auto first = jobs_.begin();
        // A copy: Stop() may clear the queue (and free the node) while this waits.
        const Clock::time_point due = first->first;
        if (due > Clock::now()) {
            // Post and Stop both wake this wait early. Going back to the top of the loop then
            // picks up a job with an earlier due time, or sees stop_.
            wake_.wait_until(lock, due);
            continue;
        }
        std::function<void()> job = std::move(first->second);
        jobs_.erase(first);
        // Set before the lock is released, so Idle cannot find the job gone from the queue and not
        // yet counted as running.
        busy_ = true;
        // The job runs unlocked because jobs post further jobs, as Deliver does through Schedule;
        // holding the mutex here would deadlock them.
        lock.unlock();
        job();
        lock.lock();
        busy_ = false;
    }
}

// ---- the service ----

OnlineGamesService::OnlineGamesService(Options options, OnlineIdentity identity)
    : local_(options.dataDir),
      options_(std::move(options)),
      identity_(std::move(identity)),
      settings_(options_.dataDir.empty() ? fs::path() : options_.dataDir / kSettingsFile, "scores"),
      queue_(options_.dataDir.empty() ? fs::path() : options_.dataDir / kOutbox),
      backoff_(options_.backoffFirst, options_.backoffMax) {
    bool enabled = true;
    if (const std::optional<nlohmann::json> doc = settings_.Read()) {
        // The object test has to come first, because value() throws on other JSON types. The three
        // settings are taken together or not at all, so one of the wrong type rejects the whole
        // file.
        const bool ok = doc->is_object() && doc->value("url", nlohmann::json()).is_string() &&
                        doc->value("enabled", nlohmann::json()).is_boolean() &&
                        doc->value("name", nlohmann::json()).is_string();
        if (ok) {
            url_ = (*doc)["url"].get<std::string>();
            enabled = (*doc)["enabled"].get<bool>();
            name_ = (*doc)["name"].get<std::string>();
        } else {
            settings_.MoveAside("the online board's settings");
        }
    }
    bool changed = false;
    // Naming the address that is already saved changes nothing, so a board the player turned off
    // stays off.
    if (!options_.url.empty() && options_.url != url_) {
        // A server named on the command line is the player's wish to use it.
        url_ = options_.url;
        enabled = true;
        changed = true;
        resend_ = true;
    }
    if (!url_.empty()) {
        std::string why;
        server_ = engine::ServerUrl::Parse(url_, &why);
        if (!server_) spdlog::warn("scores: the kept server address \"{}\" is not usable: {}", url_, why);
    }
    // Also replaces a saved name that the name check now refuses. A player id starting "ab12cd"
    // gives "Pilot ab12".
    if (name_.empty() || (identity_.nameFault && !identity_.nameFault(name_).empty())) {
        name_ = "Pilot " + identity_.player.substr(0, 4);
        changed = true;
    }
    enabled_ = enabled;
    if (changed) Save();
    if (server_) {
        sendHttp_ = std::make_unique<ScoreHttp>(*server_);
        readHttp_ = std::make_unique<ScoreHttp>(*server_);
        spdlog::info("scores: online board at {} ({}), player {}", url_, enabled ? "on" : "off in the settings",
                     identity_.player);
    }
    // Starts on the runs still queued from an earlier session.
    RetryNow();
}

OnlineGamesService::~OnlineGamesService() {
    // Quitting does not wait for the server: a run cut off on its way stays queued for next time.
    if (sendHttp_) sendHttp_->Cancel();
    if (readHttp_) readHttp_->Cancel();
    // The stops follow the cancels because Stop joins its thread and would otherwise wait for a
    // request in progress. A retry planned by the interrupted job is dropped once stop_ is set.
    reader_.Stop();
    sender_.Stop();
}

void OnlineGamesService::Save() const {
    settings_.Write(nlohmann::json{{"url", url_}, {"enabled", enabled_.load()}, {"name", name_}});
}

// Turning the board off leaves the queue alone: Deliver returns early while it is off, and turning
// it on again starts delivery.
void OnlineGamesService::SetEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    Save();
    spdlog::info("scores: online board turned {}", on ? "on" : "off");
    if (on) RetryNow();
}

// Returns the reason for a refusal, or an empty string when the name is accepted or unchanged. A
// new name sets resend_, so Tick offers the stored bests again.
std::string OnlineGamesService::SetName(const std::string& name) {
    if (identity_.nameFault)
        if (std::string why = identity_.nameFault(name); !why.empty()) return why;
    if (name == name_) return {};
    name_ = name;
    Save();
    resend_ = true;
    return {};
}

void OnlineGamesService::ShowLeaderboardUI(const std::string& id) {
    local_.ShowLeaderboardUI(id);
    local_.CloseLeaderboard();
    open_ = true;
    RetryNow();
}

OnlineGamesService::Reach OnlineGamesService::reach() const {
    if (!server_ || !enabled_) return Reach::Off;
    return static_cast<Reach>(reach_.load());
}

bool OnlineGamesService::Idle() const { return sender_.Idle() && reader_.Idle(); }

void OnlineGamesService::Answer(std::function<void()> fn) {
    std::lock_guard lock(answersMutex_);
    answers_.push_back(std::move(fn));
}

void OnlineGamesService::Tick(double dt) {
    local_.Tick(dt);
    // resend_ is cleared only when the callback returns true; otherwise the next Tick asks again.
    if (resend_ && server_ && enabled_ && submitStoredBests && submitStoredBests(*this)) resend_ = false;
    std::vector<std::function<void()>> due;
    {
        std::lock_guard lock(answersMutex_);
        // Swapping the list out lets the callbacks run without the lock. A callback may therefore
        // call FetchBoard, which can call Answer at once; that new answer waits for the next Tick.
        due.swap(answers_);
    }
    for (auto& fn : due) fn();
}

void OnlineGamesService::SubmitRun(int level, const std::string& replayFile) {
    if (!server_ || !enabled_ || !identity_.sign) return;
    // Copied here because name_ may change on the calling thread before the job runs. The replay
    // is read inside the job, so its file must still exist then.
    const std::string name = name_;
    sender_.Post([this, level, replayFile, name] {
        std::ifstream in(replayFile, std::ios::binary);
        if (!in) {
            spdlog::warn("scores: cannot read the run {} to send it", replayFile);
            return;
        }
        const std::string bytes((std::istreambuf_iterator<char>(in)), {});
        std::string error;
        const std::string body = identity_.sign(name, level, bytes, error);
        if (body.empty()) {
            spdlog::warn("scores: cannot sign the run {}: {}", replayFile, error);
            return;
        }
        if (queue_.Add(body).empty()) return;
        spdlog::info("scores: level {} run queued for the board", level);
        backoff_.Succeed();  // a new run is tried at once
        // Without this, Deliver would return at its first check while a delayed retry is planned.
        deliveryPlanned_ = false;
        Deliver();
    });
}

void OnlineGamesService::RetryNow() {
    if (!server_) return;
    sender_.Post([this] {
        backoff_.Succeed();
        deliveryPlanned_ = false;
        Deliver();
    });
}

void OnlineGamesService::Schedule(double seconds) {
    deliveryPlanned_ = true;
    sender_.Post(
        [this] {
            deliveryPlanned_ = false;
            Deliver();
        },
        JobThread::Clock::now() + std::chrono::milliseconds(static_cast<long long>(seconds * 1000.0)));
}

// Sends the oldest waiting run; a run leaves the queue only on the server's answer for it.
void OnlineGamesService::Deliver() {
    if (deliveryPlanned_ || !sendHttp_ || !enabled_) return;
    const std::vector<RunQueue::Pending> waiting = queue_.Load();
    pending_ = waiting.size();
    if (waiting.empty()) return;
    const RunQueue::Pending& run = waiting.front();
    const HttpAnswer a = sendHttp_->Post("/v1/runs", run.body);
    // These answers say nothing against the run itself, so it stays at the head of the queue and
    // later runs wait behind it. Status 0 marks the server offline; a 503 counts as online but
    // busy.
    const bool transient = a.status == 0 || a.status == 408 || a.status == 429 || a.status >= 500;
    if (transient) {
        reach_ = static_cast<int>(a.status == 0 ? Reach::Offline : Reach::Online);
        const double wait = backoff_.Fail(a.retryAfter());
        spdlog::info("scores: level {} run not sent ({}); trying again in {:.0f} s", run.level, a.Why(), wait);
        Schedule(wait);
        return;
    }
    reach_ = static_cast<int>(Reach::Online);
    backoff_.Succeed();
    queue_.Remove(run.id);
    pending_ = waiting.size() - 1;
    Sent sent;
    // Only 200 counts as accepted. Fields that are missing or of the wrong type fall back to empty
    // or 0, and an unreadable body still leaves the run accepted, since it has already left the
    // queue.
    if (a.status == 200) {
        const nlohmann::json doc = nlohmann::json::parse(a.body, nullptr, false);
        if (doc.is_object()) {
            sent.board = doc.value("board", nlohmann::json()).is_string() ? doc["board"].get<std::string>() : "";
            sent.rank = doc.value("rank", nlohmann::json()).is_number_integer() ? doc["rank"].get<int>() : 0;
            sent.score = doc.value("score", nlohmann::json()).is_number_integer() ? doc["score"].get<long long>() : 0;
        }
        spdlog::info("scores: level {} run accepted: {} points, rank {} on {}", run.level, sent.score, sent.rank,
                     sent.board);
    } else {
        // The server will never take this run (malformed, forged, another version, does not verify).
        sent.refused = a.Why();
        spdlog::warn("scores: level {} run refused by the server (HTTP {}): {}; dropped", run.level, a.status,
                     sent.refused);
    }
    Answer([this, sent] { lastSent_ = sent; });
    // With three runs waiting, one is removed, pending_ becomes 2 and a new job takes the next.
    // Using a job per run instead of a loop lets Stop take effect between them.
    if (pending_ > 0) sender_.Post([this] { Deliver(); });
}

// `done` is never called from inside this function, even when the board is off; it runs in a later
// Tick, so the caller's state must still be valid then.
void OnlineGamesService::FetchBoard(const std::string& board, std::function<void(const BoardPage&)> done) {
    if (!readHttp_ || !enabled_) {
        BoardPage page;
        page.board = board;
        page.error = server_ ? "the online board is off" : "no score server set";
        Answer([done, page] { done(page); });
        return;
    }
    reader_.Post([this, board, done] {
        BoardPage page;
        page.board = board;
        const HttpAnswer top = readHttp_->Get(fmt::format("/v1/boards/{}/top?n={}", board, kTop));
        if (top.status == 200) {
            page.ok = ParseBoardEntries(top.body, page.top, page.error);
            if (page.ok && !identity_.player.empty()) {
                const HttpAnswer around =
                    readHttp_->Get(fmt::format("/v1/boards/{}/around/{}?n={}", board, identity_.player, kAround));
                if (around.status == 200)
                    page.ok = ParseAround(around.body, page, page.error);
                else if (around.status != 404)
                    page.ok = false, page.error = around.Why();
            }
            if (!page.ok) spdlog::warn("scores: the server's {} board does not read: {}", board, page.error);
        } else {
            page.error = top.Why();
        }
        reach_ = static_cast<int>(top.status == 0 ? Reach::Offline : Reach::Online);
        Answer([done, page] { done(page); });
    });
}

// `done` receives success, the replay's bytes and the reason for a failure. An id must have 1 to
// 128 letters, digits, "-" or "_": "run_42" is requested, "a/b" is refused without a request.
void OnlineGamesService::FetchRun(const std::string& run,
                                  std::function<void(bool, const std::string&, const std::string&)> done) {
    if (!readHttp_ || !enabled_) {
        Answer([done] { done(false, {}, "the online board is off"); });
        return;
    }
    // The id comes from the server: it goes into the path only as the plain token it should be.
    if (run.empty() || run.size() > 128 ||
        !std::all_of(run.begin(), run.end(), [](unsigned char c) { return std::isalnum(c) || c == '-' || c == '_'; })) {
        Answer([done] { done(false, {}, "the server named no usable replay for this entry"); });
        return;
    }
    reader_.Post([this, run, done] {
        const HttpAnswer a = readHttp_->Get("/v1/runs/" + run);
        const bool ok = a.status == 200 && !a.body.empty();
        const std::string why = ok ? "" : a.status == 404 ? "this run's replay is no longer kept" : a.Why();
        Answer([done, ok, bytes = a.body, why] { done(ok, bytes, why); });
    });
}

}  // namespace platform
