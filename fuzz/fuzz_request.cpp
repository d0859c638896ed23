// The score server's reading of a request's method and target: a route or an HTTP error with a
// reason, never a throw; what a route names is within the protocol's bounds.
#include <cstdint>
#include <string_view>

#include "server/Requests.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    static constexpr std::string_view kMethods[] = {"GET", "POST", "HEAD", "PUT", "DELETE"};
    const std::string_view method = kMethods[data[0] % 5];
    const std::string_view target(reinterpret_cast<const char*>(data + 1), size - 1);
    const server::Route r = server::ParseRoute(method, target);
    switch (r.kind) {
        case server::Route::kNone:
            if (r.error.empty() || (r.status != 400 && r.status != 404 && r.status != 405)) __builtin_trap();
            break;
        case server::Route::kTop:
            if (r.n < 1 || r.n > server::kTopMax) __builtin_trap();
            break;
        case server::Route::kAround:
            if (r.n < 1 || r.n > server::kAroundMax || r.player.size() != 64) __builtin_trap();
            break;
        case server::Route::kRun:
            if (r.run.size() != 64) __builtin_trap();
            break;
        default:
            break;
    }
    if (r.kind == server::Route::kTop || r.kind == server::Route::kAround) {
        const std::optional<server::Board> again = server::ParseBoard(r.board.Name());
        if (!again || again->level != r.board.level) __builtin_trap();
    }
    return 0;
}
