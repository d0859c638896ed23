/*
 * Refills a key's bucket from the time passed only when that key asks, so no timer is needed; one
 * mutex covers the whole map.
 */
#include "server/RateLimit.h"

#include <algorithm>
#include <cmath>

namespace server {

namespace {
constexpr std::size_t kSweepAt = 100000;  // buckets kept before the full ones are dropped
}

bool RateLimit::Take(const std::string& key, double& retryAfter, Clock::time_point now) {
    if (burst_ <= 0) return true;
    std::lock_guard<std::mutex> lock(mutex_);
    auto refilled = [&](const Bucket& b) {
        const double seconds = std::chrono::duration<double>(now - b.at).count();
        return std::min<double>(burst_, b.tokens + std::max(0.0, seconds) / every_);
    };
    // A full bucket equals the one a new key gets, so dropping it changes no answer.
    if (buckets_.size() >= kSweepAt)
        std::erase_if(buckets_, [&](const auto& kv) { return refilled(kv.second) >= burst_; });
    auto it = buckets_.try_emplace(key, Bucket{static_cast<double>(burst_), now}).first;
    Bucket& b = it->second;
    b.tokens = refilled(b);
    b.at = now;
    if (b.tokens >= 1) {
        b.tokens -= 1;
        return true;
    }
    // With 0.25 tokens and one every 10 s, 7.5 is rounded up to 8.
    retryAfter = std::ceil((1 - b.tokens) * every_);
    return false;
}

}  // namespace server
