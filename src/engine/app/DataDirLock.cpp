#include "engine/app/DataDirLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

namespace engine {

namespace {

// The process id the holder wrote; empty when it cannot be read. The holder writes it right
// after taking the lock, so a refusal at that moment waits a little for it.
std::string HolderPid(int fd) {
    for (int attempt = 0; attempt < 20; ++attempt) {
        char buf[32] = {};
        const ssize_t n = ::pread(fd, buf, sizeof buf - 1, 0);
        std::string text(buf, n > 0 ? static_cast<size_t>(n) : 0);
        while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
        if (!text.empty() && text.find_first_not_of("0123456789") == std::string::npos) return text;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return {};
}

}  // namespace

std::unique_ptr<DataDirLock> DataDirLock::Take(const std::filesystem::path& dir, std::string* error) {
    auto fail = [error](std::string why) {
        if (error) *error = std::move(why);
        return nullptr;
    };
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) return fail("cannot create data directory " + dir.string() + ": " + ec.message());
    const std::filesystem::path file = dir / kFileName;
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return fail("data directory " + dir.string() + " is not writable: " + std::strerror(errno));
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int why = errno;
        std::string message;
        if (why == EWOULDBLOCK) {
            const std::string pid = HolderPid(fd);
            message = "another copy of the game" + (pid.empty() ? std::string() : " (process " + pid + ")") +
                      " is running on the data directory " + dir.string() + "; close it first";
        } else {
            message = "cannot lock the data directory " + dir.string() + ": " + std::strerror(why);
        }
        ::close(fd);
        return fail(std::move(message));
    }
    const std::string pid = std::to_string(::getpid()) + "\n";
    // Without the id the lock holds all the same; only a refused copy could not name this one.
    [[maybe_unused]] const bool named =
        ::ftruncate(fd, 0) == 0 && ::pwrite(fd, pid.data(), pid.size(), 0) == static_cast<ssize_t>(pid.size());
    return std::unique_ptr<DataDirLock>(new DataDirLock(fd));
}

DataDirLock::~DataDirLock() { ::close(fd_); }

}  // namespace engine
