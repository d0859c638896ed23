/*
 * Checks replays by having the game program re-run them in a child process. Submit queues a job
 * and returns a future, a worker thread takes the job to VerifyOnce, and RunCaptured starts the
 * child, collects its standard output and reaps it. The verdict then travels back through the
 * job's promise. The mutex guards the queue, the stop flag and the CPU total, and is never held
 * during a re-run.
 */
#include "server/Verifier.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace server {

namespace fs = std::filesystem;

namespace {

// Output beyond this is read but dropped. The size is checked before a block of up to 4096 bytes
// is added, so the text can reach 65535 + 4096 = 69631 bytes.
constexpr std::size_t kMaxAnswer = 64 * 1024;

// A private folder removed when the job ends.
struct TempDir {
    // Empty when the folder could not be made; callers check this, and the destructor then removes
    // nothing.
    fs::path path;
    TempDir() {
        std::string templ = (fs::temp_directory_path() / "vexar-verify-XXXXXX").string();
        // mkdtemp replaces the X characters in the string itself, so afterwards templ holds the
        // real path.
        if (::mkdtemp(templ.data())) path = templ;
    }
    ~TempDir() {
        std::error_code ec;
        if (!path.empty()) fs::remove_all(path, ec);
    }
};

}  // namespace

// The child gets an environment built from nothing, so sanitizer settings reach it only if they
// are copied here.
std::vector<std::string> SanitizerEnv() {
    std::vector<std::string> out;
    for (const char* name : {"ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"})
        if (const char* value = std::getenv(name)) out.push_back(std::string(name) + "=" + value);
    return out;
}

// args[0] must be a path, because posix_spawn does not search PATH. The child sees exactly env and
// nothing of the server's own environment.
Captured RunCaptured(const std::vector<std::string>& args, const std::vector<std::string>& env, int timeoutSeconds) {
    Captured c;
    // The spawn call wants mutable char pointers. The copies provide them and must not change
    // while argv and envp point into them.
    std::vector<std::string> a = args, e = env;
    std::vector<char*> argv, envp;
    for (std::string& s : a) argv.push_back(s.data());
    argv.push_back(nullptr);
    for (std::string& s : e) envp.push_back(s.data());
    envp.push_back(nullptr);

    int pipeFd[2];
    // Close-on-exec keeps both ends out of children that other workers start at the same moment; a
    // stray write end would delay end of file here.
    if (::pipe2(pipeFd, O_CLOEXEC) != 0) {
        c.error = std::string("cannot make a pipe: ") + std::strerror(errno);
        return c;
    }
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    // The duplicate on descriptor 1 does not inherit close-on-exec, so it stays open in the child.
    posix_spawn_file_actions_adddup2(&fa, pipeFd[1], 1);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    // The server's sockets and files stay out of the child.
    posix_spawn_file_actions_addclosefrom_np(&fa, 3);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    // Blocked and ignored signals survive an exec, so the child is given an empty mask and default
    // handling instead of the server's.
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &all);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t pid = -1;
    const int spawned = ::posix_spawn(&pid, argv[0], &fa, &attr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&fa);
    posix_spawnattr_destroy(&attr);
    ::close(pipeFd[1]);
    if (spawned != 0) {
        ::close(pipeFd[0]);
        // posix_spawn returns its error code, so the text comes from that value and not from
        // errno.
        c.error = "cannot start " + args[0] + ": " + std::strerror(spawned);
        return c;
    }
    c.started = true;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    while (true) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            c.timedOut = true;
            break;
        }
        pollfd p{pipeFd[0], POLLIN, 0};
        // Waits at most a second at a time; a wait that ends with nothing to read goes back to the
        // deadline check.
        const int ready = ::poll(&p, 1, static_cast<int>(std::min<long long>(left.count(), 1000)));
        if (ready <= 0) continue;
        char buf[4096];
        const ssize_t n = ::read(pipeFd[0], buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        // A result of 0 is end of file, which arrives only once all write ends are closed,
        // including the parent's copy closed after the spawn.
        if (n <= 0) break;
        // Reading continues past the limit so that a talkative child does not block on a full
        // pipe.
        if (c.out.size() < kMaxAnswer) c.out.append(buf, static_cast<std::size_t>(n));
    }
    ::close(pipeFd[0]);
    if (c.timedOut) ::kill(pid, SIGKILL);
    rusage usage{};
    // Waiting is needed after a kill too, or the child would stay a zombie. wait4 also reports the
    // CPU time, and a signal may interrupt it.
    while (::wait4(pid, &c.status, 0, &usage) < 0 && errno == EINTR) {
    }
    c.cpuSeconds = usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    return c;
}

// v.ran becomes true only at the end, once the child has exited by itself and printed a JSON
// object. Earlier returns leave it false with the reason in v.error.
Verdict VerifyOnce(const VerifierOptions& o, const std::string& replay, double* cpuSeconds) {
    Verdict v;
    TempDir dir;
    if (dir.path.empty()) {
        v.error = "cannot make a temporary folder in " + fs::temp_directory_path().string();
        return v;
    }
    const fs::path file = dir.path / "run.vxr";
    {
        std::ofstream out(file, std::ios::binary);
        out.write(replay.data(), static_cast<std::streamsize>(replay.size()));
        // The flush brings write errors, such as a full disk, to light here, and leaving the block
        // closes the file before the child opens it.
        if (!out.flush()) {
            v.error = "cannot write the replay to " + file.string();
            return v;
        }
    }
    std::vector<std::string> args = {o.program, "--verify-replay", file.string()};
    if (!o.assets.empty()) args.insert(args.end(), {"--assets", o.assets});
    const std::string d = dir.path.string();
    // Home, temporary and XDG folders all point into the job's folder, so what the child writes
    // there goes away with it. The SDL drivers need neither a display nor a sound device.
    std::vector<std::string> env = {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy", "TMPDIR=" + d, "HOME=" + d,
                                    "XDG_DATA_HOME=" + d,        "XDG_CONFIG_HOME=" + d,  "XDG_CACHE_HOME=" + d,
                                    "XDG_STATE_HOME=" + d,       "LANG=C.UTF-8"};
    for (std::string& e : SanitizerEnv()) env.push_back(std::move(e));
    const Captured c = RunCaptured(args, env, o.timeoutSeconds);
    // Set before the failure checks, so a run that timed out or crashed is still counted.
    if (cpuSeconds) *cpuSeconds = c.cpuSeconds;
    if (!c.started) {
        v.error = c.error;
        return v;
    }
    v.timedOut = c.timedOut;
    const int status = c.status;
    std::string out = c.out;
    if (v.timedOut) {
        v.error = "the re-run took longer than " + std::to_string(o.timeoutSeconds) + " s";
        return v;
    }
    if (!WIFEXITED(status)) {
        v.error = "the re-run ended by signal " + std::to_string(WIFSIGNALED(status) ? WTERMSIG(status) : 0);
        return v;
    }
    v.exitCode = WEXITSTATUS(status);
    // The answer is the last line of standard output.
    while (!out.empty() && out.back() == '\n') out.pop_back();
    const std::size_t nl = out.rfind('\n');
    // Unparsable text yields a value that is not an object instead of an exception, and the next
    // check reports it.
    v.result = nlohmann::json::parse(nl == std::string::npos ? out : out.substr(nl + 1), nullptr, false);
    if (!v.result.is_object()) {
        v.error = "the re-run (exit " + std::to_string(v.exitCode) + ") gave no answer";
        return v;
    }
    if (v.result.contains("error") && v.result["error"].is_string()) {
        v.error = v.result["error"].get<std::string>();
        // The temporary file's name says nothing to the one who sent the replay.
        if (const std::string prefix = file.string() + ": "; v.error.rfind(prefix, 0) == 0) v.error.erase(0, prefix.size());
    }
    v.ran = true;
    return v;
}

Verifier::Verifier(VerifierOptions options) : options_(std::move(options)) {
    // At least one worker is started, since queued jobs would otherwise never finish.
    for (int i = 0; i < std::max(1, options_.workers); ++i) threads_.emplace_back([this] { Work(); });
}

// Workers finish the job in hand and leave the queue alone. After the joins the remaining promises
// are answered here, as their waiters would otherwise get a broken promise exception.
Verifier::~Verifier() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : threads_) t.join();
    for (Job& j : jobs_) {
        Verdict v;
        v.error = "the server is stopping";
        j.promise.set_value(std::move(v));
    }
}

std::optional<std::future<Verdict>> Verifier::Submit(std::string replay) {
    Job job{std::move(replay), {}};
    std::future<Verdict> f = job.promise.get_future();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // The limit counts waiting jobs, not running ones: a limit of 8 with 4 workers allows 12
        // at once.
        if (stopping_ || static_cast<int>(jobs_.size()) >= options_.queueLimit) return std::nullopt;
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
    return f;
}

int Verifier::queued() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return static_cast<int>(jobs_.size());
}

double Verifier::cpuSeconds() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return cpu_;
}

void Verifier::Work() {
    while (true) {
        Job job;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            // Tested before the queue is touched, so stopping wins over waiting jobs, which the
            // destructor answers.
            if (stopping_) return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        double cpu = 0;
        Verdict v = VerifyOnce(options_, job.replay, &cpu);
        {
            std::lock_guard<std::mutex> lock(mutex_);
            cpu_ += cpu;
        }
        ++done_;
        // Comes last, so that the CPU total and the count already include this job when the
        // waiting thread wakes.
        job.promise.set_value(std::move(v));
    }
}

}  // namespace server
