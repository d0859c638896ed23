#pragma once
#include <filesystem>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>

namespace platform {

// A service's JSON file in the data dir, written so that a kill at any moment leaves either the old
// or the new document, and read so that a damaged one is kept for support rather than lost.
class DataFile {
public:
    // `what` names the service in log lines ("store", "games", "notifications").
    DataFile(std::filesystem::path file, std::string what) : file_(std::move(file)), what_(std::move(what)) {}

    const std::filesystem::path& path() const { return file_; }
    bool empty() const { return file_.empty(); }

    // The stored document; nullopt when there is no file (or no path). Text that does not parse reads
    // as a discarded value, which callers treat like any other document they cannot accept.
    std::optional<nlohmann::json> Read() const;
    // Moves an unacceptable file beside itself as ".corrupt" and logs why (`expected` says what it
    // should have been).
    void MoveAside(const std::string& expected) const;
    // Replaces the file through a temporary and a rename. False (logged) when it cannot be written.
    bool Write(const nlohmann::json& doc) const;

private:
    std::filesystem::path file_;
    std::string what_;
};

}  // namespace platform
