/*
 * Keeps reported scores in memory and in a JSON file, and answers requests at the next Tick.
 * Authenticate, ReportScore and LoadPlayerBest only queue a closure in due_, and Tick runs the
 * queue in order, so a report queued after a sign-in already finds signedIn_ set. Top sorts a
 * copy, so entries_ itself has no promised order; age is told by the order number alone.
 */
#include "platform/LocalGamesService.h"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/Clock.h"

namespace platform {

LocalGamesService::LocalGamesService(std::filesystem::path dataDir)
    : file_(dataDir.empty() ? std::filesystem::path() : dataDir / kFileName, "games") {
    Load();
}

void LocalGamesService::Load() {
    const std::optional<nlohmann::json> stored = file_.Read();
    if (!stored) return;
    const nlohmann::json& doc = *stored;
    // Entries are gathered apart and moved into entries_ only when the whole list has passed. One
    // bad entry therefore rejects the file and leaves the board empty, not half loaded.
    std::vector<Entry> read;
    bool ok = doc.is_object() && doc.contains("scores") && doc["scores"].is_array();
    if (ok) {
        for (const auto& e : doc["scores"]) {
            if (!e.is_object() || !e.contains("score") || !e["score"].is_number_integer() || !e.contains("date") ||
                !e["date"].is_string() || !e.contains("order") || !e["order"].is_number_integer()) {
                ok = false;
                break;
            }
            read.push_back({e["score"].get<long long>(), e["date"].get<std::string>(), e["order"].get<long long>()});
        }
    }
    if (!ok) {
        file_.MoveAside("a leaderboard");
        return;
    }
    entries_ = std::move(read);
}

void LocalGamesService::Save() const {
    nlohmann::json scores = nlohmann::json::array();
    for (const auto& e : entries_) scores.push_back({{"score", e.score}, {"date", e.date}, {"order", e.order}});
    file_.Write(nlohmann::json{{"player", kPlayer}, {"scores", scores}});
}

void LocalGamesService::Activate(bool debugLog) {
    debug_ = debugLog;
    if (debug_) spdlog::debug("games: local games service active");
}

void LocalGamesService::Authenticate(std::function<void(bool)> done) {
    due_.push_back([this, done = std::move(done)] {
        signedIn_ = true;
        spdlog::info("games: signed in as the local profile \"{}\"", kPlayer);
        if (done) done(true);
    });
}

void LocalGamesService::ReportScore(long long score, const std::string& leaderboardId,
                                    std::function<void(bool)> done) {
    due_.push_back([this, score, leaderboardId, done = std::move(done)] {
        if (!signedIn_) {
            if (done) done(false);
            return;
        }
        id_ = leaderboardId;
        // Newest() is -1 on an empty board, so the first report gets order 0.
        entries_.push_back({score, engine::Clock::FormatLocal(engine::Clock::Now()), Newest() + 1});
        // The 101st report cuts the list to the best 99. If the new one is among them, 99 remain;
        // otherwise it is added as the hundredth, however low its score. back() is the new report
        // because it was pushed just above.
        if (entries_.size() > kKeep) {
            // Keep the best ones (and the newest, which the screen points out).
            auto top = Top(kKeep - 1);
            const long long newest = Newest();
            if (std::none_of(top.begin(), top.end(), [&](const Entry& e) { return e.order == newest; }))
                top.push_back(entries_.back());
            entries_ = std::move(top);
        }
        Save();
        if (debug_) spdlog::info("games: score {} reported to \"{}\"", score, leaderboardId);
        if (done) done(true);
    });
}

void LocalGamesService::ShowLeaderboardUI(const std::string& leaderboardId) {
    id_ = leaderboardId;
    open_ = true;
}

void LocalGamesService::LoadPlayerBest(const std::string&, std::function<void(bool, std::optional<long long>)> done) {
    due_.push_back([this, done = std::move(done)] {
        if (!done) return;
        // Not being signed in gives ok false, while a readable but empty board gives ok true with
        // no score.
        if (!signedIn_) return done(false, std::nullopt);
        // One local profile: every report on the board is its own.
        const auto top = Top(1);
        done(true, top.empty() ? std::nullopt : std::optional<long long>(top.front().score));
    });
}

std::vector<LocalGamesService::Entry> LocalGamesService::Top(size_t count) const {
    std::vector<Entry> sorted = entries_;
    std::sort(sorted.begin(), sorted.end(), [](const Entry& a, const Entry& b) {
        return a.score != b.score ? a.score > b.score : a.order > b.order;
    });
    if (sorted.size() > count) sorted.resize(count);
    return sorted;
}

long long LocalGamesService::Newest() const {
    long long n = -1;
    for (const auto& e : entries_) n = std::max(n, e.order);
    return n;
}

void LocalGamesService::Tick(double) {
    // The queue is taken out before it runs: a callback may make a new request, which then lands
    // in due_ for the next Tick and does not disturb the vector being walked.
    auto due = std::move(due_);
    due_.clear();
    for (auto& d : due) d();
}

}  // namespace platform
