#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// The runs waiting for the score server: one file per run in a folder of the data dir, each the
// exact body to send, written through a temporary and a rename so a kill leaves the old or the
// new file. A run leaves the folder only once the server answered for it.
class RunQueue {
public:
    struct Pending {
        std::string id;  // the file's name
        std::string body;
        int level = 0;
    };

    explicit RunQueue(std::filesystem::path dir) : dir_(std::move(dir)) {}

    const std::filesystem::path& dir() const { return dir_; }
    // Stores a run and returns its id; the id comes from the body, so the same run queued twice is
    // one file. Empty (logged) when the body is not a run or the file cannot be written.
    std::string Add(const std::string& body);
    // The pending runs, oldest first. A file that is not a run is set aside as ".damaged" with a
    // warning (kept for support, never sent).
    std::vector<Pending> Load() const;
    void Remove(const std::string& id) const;
    size_t Count() const;

    // Why a body cannot be a queued run, or empty; the level read into `level`.
    static std::string CheckBody(const std::string& body, int* level = nullptr);

private:
    std::filesystem::path dir_;
    mutable unsigned long long sequence_ = 0;
};

// Waits between tries at an unreachable server: doubling from `first` up to `max` seconds; a
// server's own "retry after" is honoured when it asks for longer.
class Backoff {
public:
    Backoff(double first = 2.0, double max = 300.0) : first_(first), max_(max) {}
    // The wait before the next try after a failure.
    double Fail(std::optional<double> retryAfter = std::nullopt);
    void Succeed() { failures_ = 0; }
    int failures() const { return failures_; }

private:
    double first_, max_;
    int failures_ = 0;
};

}  // namespace platform
