/*
 * Keeps score runs on disk, one JSON file each, and works out how long to wait between failed
 * sends. Add and Count both read the folder again through Load, so there is no list in memory that
 * could fall out of step with it. CheckBody guards both directions: a body has to pass it before
 * it is written and again after it is read back.
 */
#include "platform/RunQueue.h"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/DataFile.h"

namespace platform {

namespace fs = std::filesystem;

namespace {

constexpr const char* kExt = ".run";

// FNV-1a: a stable name for a body (not a security measure; the server checks the run itself).
std::string NameHash(const std::string& text) {
    unsigned long long h = 1469598103934665603ULL;
    for (unsigned char c : text) {
        h ^= c;
        h *= 1099511628211ULL;
    }
    return fmt::format("{:016x}", h);
}

DataFile FileOf(const fs::path& dir, const std::string& id) { return DataFile(dir / id, "scores"); }

}  // namespace

std::string RunQueue::CheckBody(const std::string& body, int* level) {
    // Parsing is told not to throw, so broken text comes back as a discarded value and fails the
    // object test.
    const nlohmann::json doc = nlohmann::json::parse(body, nullptr, false);
    if (!doc.is_object()) return "not a JSON object";
    for (const char* field : {"player", "name", "replay", "sig"})
        if (!doc.contains(field) || !doc[field].is_string()) return fmt::format("\"{}\" is not a string", field);
    for (const char* field : {"v", "level"})
        if (!doc.contains(field) || !doc[field].is_number_integer())
            return fmt::format("\"{}\" is not a whole number", field);
    if (level) *level = doc["level"].get<int>();
    return {};
}

std::string RunQueue::Add(const std::string& body) {
    if (const std::string why = CheckBody(body); !why.empty()) {
        spdlog::error("scores: not queueing a run whose body is faulty: {}", why);
        return {};
    }
    if (dir_.empty()) return {};  // no data dir: nothing is kept
    const nlohmann::json doc = nlohmann::json::parse(body);
    // Hashes the parsed form, whose keys nlohmann::json keeps sorted, so bodies that differ only
    // in spacing or key order count as the same run.
    const std::string hash = NameHash(doc.dump());
    std::error_code ec;
    fs::create_directories(dir_, ec);
    for (const Pending& p : Load())
        if (p.id.find(hash) != std::string::npos) return p.id;
    // A first Add at 1700000000000 ms gives an id starting 1700000000000-0001-. The counter
    // separates runs queued within one millisecond, and the zero padding makes text order agree
    // with number order.
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::system_clock::now().time_since_epoch())
                        .count();
    // Names sort in the order the runs were queued.
    const std::string id = fmt::format("{:013d}-{:04d}-{}{}", ms, ++sequence_ % 10000, hash, kExt);
    if (!FileOf(dir_, id).Write(doc)) return {};
    return id;
}

std::vector<RunQueue::Pending> RunQueue::Load() const {
    std::vector<Pending> out;
    std::error_code ec;
    if (dir_.empty() || !fs::is_directory(dir_, ec)) return out;
    for (const auto& entry : fs::directory_iterator(dir_, ec)) {
        if (!entry.is_regular_file(ec) || entry.path().extension() != kExt) continue;
        const std::string id = entry.path().filename().string();
        const DataFile file = FileOf(dir_, id);
        const std::optional<nlohmann::json> doc = file.Read();
        if (!doc) continue;
        Pending p{id, doc->is_discarded() ? std::string() : doc->dump(), 0};
        if (p.body.empty() || !CheckBody(p.body, &p.level).empty()) {
            file.MoveAside("a queued run");
            continue;
        }
        out.push_back(std::move(p));
    }
    // Directory iteration has no set order, so the age order comes from this sort alone.
    std::sort(out.begin(), out.end(), [](const Pending& a, const Pending& b) { return a.id < b.id; });
    return out;
}

void RunQueue::Remove(const std::string& id) const {
    std::error_code ec;
    // A file that is already gone is no error to fs::remove, so removing a run twice stays silent.
    fs::remove(dir_ / id, ec);
    if (ec) spdlog::warn("scores: cannot remove the sent run {}: {}", (dir_ / id).string(), ec.message());
}

size_t RunQueue::Count() const { return Load().size(); }

double Backoff::Fail(std::optional<double> retryAfter) {
    // Reads the count before raising it: with the defaults the waits are 2, 4, 8 and so on up to
    // 256, then 300.
    const double wait = std::min(max_, first_ * std::pow(2.0, std::min(failures_, 30)));
    ++failures_;
    // After a first failure a retryAfter of 1 still waits 2 seconds, 10 waits 10, and 7200 is cut
    // to 3600.
    return retryAfter && *retryAfter > wait ? std::min(*retryAfter, 3600.0) : wait;
}

}  // namespace platform
