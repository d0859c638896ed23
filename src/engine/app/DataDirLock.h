#pragma once
#include <filesystem>
#include <memory>
#include <string>

namespace engine {

// One running game per data directory. The lock is an flock on a file in the directory, so it
// goes with the process that holds it: a game that crashed or was killed never locks the player
// out. The holder's process id is written into the file for the refusal to name.
class DataDirLock {
public:
    static constexpr const char* kFileName = "game.lock";

    // Takes the lock of `dir` (creating the directory if need be). On refusal returns null and
    // *error says why: another copy running (naming the folder and its process id), or a folder
    // that cannot be written. The refused caller has written nothing.
    static std::unique_ptr<DataDirLock> Take(const std::filesystem::path& dir, std::string* error);
    ~DataDirLock();

    DataDirLock(const DataDirLock&) = delete;
    DataDirLock& operator=(const DataDirLock&) = delete;

private:
    explicit DataDirLock(int fd) : fd_(fd) {}
    int fd_;
};

}  // namespace engine
