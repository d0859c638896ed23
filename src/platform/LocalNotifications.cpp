/*
 * Keeps a list of timed messages in memory and writes it to a JSON file after each change. The
 * constructor loads the stored list, and Tick delivers what has fallen due, including entries
 * whose time passed while the program was not running. Due times are absolute seconds since the
 * epoch, which is what lets them carry over a restart. Tick takes the due entries out, saves, and
 * only then calls the handler.
 */
#include "platform/LocalNotifications.h"

#include <spdlog/spdlog.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/Clock.h"
#include "engine/core/JsonInt.h"

namespace platform {

namespace {

std::string LocalText(double epochSeconds) {
    const auto t = std::chrono::system_clock::time_point(
        std::chrono::duration_cast<std::chrono::system_clock::duration>(std::chrono::duration<double>(epochSeconds)));
    return engine::Clock::FormatLocal(t);
}

}  // namespace

double LocalNotifications::Now() {
    return std::chrono::duration<double>(engine::Clock::Now().time_since_epoch()).count();
}

LocalNotifications::LocalNotifications(std::filesystem::path file) : file_(std::move(file), "notifications") { Load(); }

void LocalNotifications::Load() {
    const std::optional<nlohmann::json> stored = file_.Read();
    if (!stored) return;
    const nlohmann::json& doc = *stored;
    bool ok = doc.is_array();
    std::vector<Notification> read;
    if (ok) {
        for (const auto& e : doc) {
            // One bad entry rejects the entire list. A missing title or body becomes a JSON null
            // here, which is not a string, so it fails the same test as a wrong type.
            if (!e.is_object() || !e.contains("id") || !engine::JsonInt(e["id"]) || !e.contains("due") ||
                !e["due"].is_number() || !e.value("title", nlohmann::json()).is_string() ||
                !e.value("body", nlohmann::json()).is_string()) {
                ok = false;
                break;
            }
            read.push_back({e["id"].get<int>(), e["title"].get<std::string>(), e["body"].get<std::string>(),
                            e["due"].get<double>()});
        }
    }
    if (!ok) {
        file_.MoveAside("a list of notifications");
        return;
    }
    entries_ = std::move(read);
    // New ids must not collide with stored ones: with 3 and 7 on file the next is 8.
    for (const auto& n : entries_) nextId_ = std::max(nextId_, n.id + 1);
    spdlog::info("notifications: {} scheduled", entries_.size());
    for (const auto& n : entries_) spdlog::info("notifications: #{} \"{}\" at {}", n.id, n.title, LocalText(n.due));
}

void LocalNotifications::Save() const {
    nlohmann::json doc = nlohmann::json::array();
    for (const auto& n : entries_) doc.push_back({{"id", n.id}, {"title", n.title}, {"body", n.body}, {"due", n.due}});
    file_.Write(doc);
}

int LocalNotifications::Schedule(std::string title, std::string body, double delaySeconds) {
    // NaN, infinite and negative delays become 0, so the entry falls due at the next Tick; it
    // still goes through the list and the file.
    if (!std::isfinite(delaySeconds) || delaySeconds < 0.0) {
        spdlog::warn("notifications: delay {} s for \"{}\" is not a time to come; delivered at once", delaySeconds,
                     title);
        delaySeconds = 0.0;
    }
    Notification n{nextId_++, std::move(title), std::move(body), Now() + delaySeconds};
    spdlog::info("notifications: scheduled #{} \"{}\" ({}) at {}", n.id, n.title, n.body, LocalText(n.due));
    entries_.push_back(std::move(n));
    Save();
    return entries_.back().id;
}

void LocalNotifications::Cancel(int id) {
    if (std::erase_if(entries_, [id](const Notification& n) { return n.id == id; }) > 0) {
        spdlog::info("notifications: cancelled #{}", id);
        Save();
    }
}

void LocalNotifications::CancelAll() {
    if (entries_.empty()) return;
    entries_.clear();
    spdlog::info("notifications: all cancelled");
    Save();
}

void LocalNotifications::Tick(double) {
    if (entries_.empty()) return;
    const double now = Now();
    // Copies, because the handler may schedule or cancel and so change entries_ during the
    // delivery loop. Both passes compare with the same now, so the entries copied are exactly the
    // ones erased.
    std::vector<Notification> due;
    for (const auto& n : entries_)
        if (n.due <= now) due.push_back(n);
    if (due.empty()) return;
    std::erase_if(entries_, [now](const Notification& n) { return n.due <= now; });
    // Saved before delivery: an entry being handed over is already out of the list that was
    // written.
    Save();
    for (const auto& n : due) {
        spdlog::info("notifications: delivered #{} \"{}\": {}", n.id, n.title, n.body);
        if (onDelivered_) onDelivered_(n);
    }
}

}  // namespace platform
