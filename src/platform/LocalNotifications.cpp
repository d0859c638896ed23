#include "platform/LocalNotifications.h"

#include <spdlog/spdlog.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/Clock.h"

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

LocalNotifications::LocalNotifications(std::filesystem::path file) : file_(std::move(file)) { Load(); }

void LocalNotifications::Load() {
    std::error_code ec;
    if (file_.empty() || !std::filesystem::exists(file_, ec)) return;
    std::ifstream in(file_, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    in.close();
    nlohmann::json doc = nlohmann::json::parse(text.str(), nullptr, false);
    bool ok = doc.is_array();
    std::vector<Notification> read;
    if (ok) {
        for (const auto& e : doc) {
            if (!e.is_object() || !e.contains("id") || !e["id"].is_number_integer() || !e.contains("due") ||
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
        const auto aside = std::filesystem::path(file_.string() + ".corrupt");
        std::filesystem::rename(file_, aside, ec);
        spdlog::warn("notifications: {} does not read as a list of notifications; kept as {}, starting afresh",
                     file_.string(), aside.string());
        return;
    }
    entries_ = std::move(read);
    for (const auto& n : entries_) nextId_ = std::max(nextId_, n.id + 1);
    spdlog::info("notifications: {} scheduled", entries_.size());
    for (const auto& n : entries_) spdlog::info("notifications: #{} \"{}\" at {}", n.id, n.title, LocalText(n.due));
}

void LocalNotifications::Save() const {
    if (file_.empty()) return;
    nlohmann::json doc = nlohmann::json::array();
    for (const auto& n : entries_) doc.push_back({{"id", n.id}, {"title", n.title}, {"body", n.body}, {"due", n.due}});
    const auto tmp = std::filesystem::path(file_.string() + ".tmp");
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out << doc.dump(1) << '\n';
        if (!out) {
            spdlog::error("notifications: cannot write {}", tmp.string());
            return;
        }
    }
    std::error_code ec;
    std::filesystem::rename(tmp, file_, ec);
    if (ec) spdlog::error("notifications: cannot replace {}: {}", file_.string(), ec.message());
}

int LocalNotifications::Schedule(std::string title, std::string body, double delaySeconds) {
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
    std::vector<Notification> due;
    for (const auto& n : entries_)
        if (n.due <= now) due.push_back(n);
    if (due.empty()) return;
    std::erase_if(entries_, [now](const Notification& n) { return n.due <= now; });
    Save();
    for (const auto& n : due) {
        spdlog::info("notifications: delivered #{} \"{}\": {}", n.id, n.title, n.body);
        if (onDelivered_) onDelivered_(n);
    }
}

}  // namespace platform
