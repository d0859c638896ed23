#pragma once
#include <optional>
#include <string>

namespace engine {

// A web server's address as the player gives it: "http://host[:port][/path]" or https. `origin`
// is the scheme, host and port; `prefix` the path requests go under ("" or "/path", no slash at
// the end).
struct ServerUrl {
    std::string origin;
    std::string prefix;

    // Nullopt with `error` saying what is wrong with the text.
    static std::optional<ServerUrl> Parse(const std::string& text, std::string* error);
};

}  // namespace engine
