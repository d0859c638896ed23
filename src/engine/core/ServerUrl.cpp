/*
 * Takes a typed web address apart by string search: the text is refused at the first check it
 * fails, with the reason passed back through a pointer, and is otherwise cut in two where the path
 * starts.
 */
#include "engine/core/ServerUrl.h"

#include <algorithm>
#include <cctype>

namespace engine {

std::optional<ServerUrl> ServerUrl::Parse(const std::string& text, std::string* error) {
    auto fail = [&](const std::string& why) -> std::optional<ServerUrl> {
        if (error) *error = why;
        return std::nullopt;
    };
    if (std::any_of(text.begin(), text.end(), [](unsigned char c) { return c <= ' ' || c >= 0x7f; }))
        return fail("expected an address without spaces or control characters");
    const size_t sep = text.find("://");
    const std::string scheme = sep == std::string::npos ? "" : text.substr(0, sep);
    if (scheme != "http" && scheme != "https") return fail("expected an address starting with http:// or https://");
    const size_t hostStart = sep + 3;
    // With no slash after the host, find gives npos, which min turns into the text's length: the
    // authority then runs to the end and the prefix is empty.
    const size_t pathStart = std::min(text.find('/', hostStart), text.size());
    if (text.find_first_of("?#", hostStart) != std::string::npos)
        return fail("expected no query or fragment in the address");
    const std::string authority = text.substr(hostStart, pathStart - hostStart);
    if (authority.find('@') != std::string::npos) return fail("expected no user name in the address");
    std::string host = authority;
    // The last colon starts a port unless a ']' follows it: "[::1]" has no port, "[::1]:8080" has
    // port 8080.
    if (const size_t colon = authority.rfind(':');
        colon != std::string::npos && authority.find(']', colon) == std::string::npos) {
        host = authority.substr(0, colon);
        const std::string port = authority.substr(colon + 1);
        // The length and digit checks come first, so stol gets one to five digits and cannot
        // throw.
        if (port.empty() || port.size() > 5 || !std::all_of(port.begin(), port.end(), ::isdigit) ||
            std::stol(port) < 1 || std::stol(port) > 65535)
            return fail("expected a port from 1 to 65535 after the host");
    }
    if (host.empty()) return fail("expected a host name after " + scheme + "://");
    std::string prefix = text.substr(pathStart);
    while (!prefix.empty() && prefix.back() == '/') prefix.pop_back();
    return ServerUrl{text.substr(0, pathStart), prefix};
}

}  // namespace engine
