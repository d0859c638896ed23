// Submissions per player key: a token bucket each, in this server's memory (a player's requests
// reach one server while the balancer keeps them there; see docs/ARCHITECTURE.md).
#pragma once

#include <chrono>
#include <mutex>
#include <string>
#include <unordered_map>

namespace server {

class RateLimit {
public:
    using Clock = std::chrono::steady_clock;
    // `burst` submissions at once, then one every `everySeconds`. burst 0: no limit.
    RateLimit(int burst, double everySeconds) : burst_(burst), every_(everySeconds) {}

    // Takes a token for `key`; false with the seconds until the next one when there is none.
    bool Take(const std::string& key, double& retryAfter, Clock::time_point now = Clock::now());

private:
    struct Bucket {
        double tokens;
        Clock::time_point at;
    };
    int burst_;
    double every_;
    std::mutex mutex_;
    std::unordered_map<std::string, Bucket> buckets_;
};

}  // namespace server
