// Re-runs submitted replays with the game's own program (`--verify-replay`), one subprocess per
// replay: the game keeps global state, so runs in this process could not go side by side. A fixed
// number of workers takes jobs from a bounded queue; a full queue refuses at once.
#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <future>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

namespace server {

struct Verdict {
    bool ran = false;       // the program ran to its end and answered
    int exitCode = -1;      // 0 played as recorded, 3 departed, 2 refused or unreadable
    nlohmann::json result;  // its answer line
    std::string error;      // why it did not run (ran == false), or the program's own error
    bool timedOut = false;
};

struct VerifierOptions {
    std::string program;  // the game program
    std::string assets;   // its assets folder; empty: the program finds its own
    int workers = 2;
    int queueLimit = 32;  // jobs waiting beyond those in the workers
    int timeoutSeconds = 60;
};

// A program's standard output, run without a shell from a clean argument list and environment,
// killed after `timeoutSeconds`; its standard input and error are /dev/null.
struct Captured {
    bool started = false;
    bool timedOut = false;
    int status = 0;  // as from waitpid
    std::string out;
    std::string error;  // why it did not start
    double cpuSeconds = 0;  // user and system time
};
// A sanitizer build's settings (its leak suppressions), to hold for the programs it starts too.
std::vector<std::string> SanitizerEnv();

Captured RunCaptured(const std::vector<std::string>& args, const std::vector<std::string>& env, int timeoutSeconds);

// One re-run in a private temporary folder (the replay file, the game's data, its TMPDIR), with a
// clean argument list and environment, no shell, killed after `timeoutSeconds`. `cpuSeconds`
// receives the child's user and system time.
Verdict VerifyOnce(const VerifierOptions& o, const std::string& replay, double* cpuSeconds = nullptr);

class Verifier {
public:
    explicit Verifier(VerifierOptions options);
    ~Verifier();
    Verifier(const Verifier&) = delete;
    Verifier& operator=(const Verifier&) = delete;

    // nullopt when the queue is full.
    std::optional<std::future<Verdict>> Submit(std::string replay);

    int queued() const;
    long long verifications() const { return done_.load(); }
    double cpuSeconds() const;
    const VerifierOptions& options() const { return options_; }

private:
    struct Job {
        std::string replay;
        std::promise<Verdict> promise;
    };
    void Work();

    VerifierOptions options_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> jobs_;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
    std::atomic<long long> done_{0};
    double cpu_ = 0;  // under mutex_
};

}  // namespace server
