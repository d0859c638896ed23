/*
 * Turns a request's method and target into a Route, or into one carrying an HTTP status and a
 * reason. The path is split at its slashes and matched by the number and text of its parts, then
 * ids, board names and the count are checked. Nothing is kept between calls.
 */
#include "server/Requests.h"

#include <charconv>
#include <vector>

#include "net/Codec.h"

namespace server {

namespace {

using net::IsLowerHex;

// The whole text must be a number within lo..hi: "12x" and "+5" are refused. Six characters at
// most always fit an int.
std::optional<int> Number(std::string_view s, int lo, int hi) {
    int v = 0;
    if (s.empty() || s.size() > 6) return std::nullopt;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size() || v < lo || v > hi) return std::nullopt;
    return v;
}

// Empty parts are kept, so "/v1/health" gives "", "v1" and "health", and a trailing slash adds a
// part. The views point into the caller's text.
std::vector<std::string_view> Split(std::string_view s, char by) {
    std::vector<std::string_view> out;
    while (true) {
        const std::size_t at = s.find(by);
        out.push_back(s.substr(0, at));
        if (at == std::string_view::npos) return out;
        s.remove_prefix(at + 1);
    }
}

Route Fault(int status, std::string error) {
    Route r;
    r.status = status;
    r.error = std::move(error);
    return r;
}

// The query's "n", within 1..max; `def` when not given. Other parameters are ignored.
bool ReadCount(std::string_view query, int def, int max, Route& r) {
    r.n = def;
    if (query.empty()) return true;
    for (std::string_view pair : Split(query, '&')) {
        const std::size_t eq = pair.find('=');
        if (pair.substr(0, eq) != "n") continue;
        // "n" without '=' is an error, not the default. Of several valid ones the last wins.
        const std::optional<int> n = eq == std::string_view::npos ? std::nullopt : Number(pair.substr(eq + 1), 1, max);
        if (!n) {
            // Replaces the whole route, dropping the kind, board and player already set, so
            // callers return r as it stands.
            r = Fault(400, "query 'n': a whole number from 1 to " + std::to_string(max) + " expected");
            return false;
        }
        r.n = *n;
    }
    return true;
}

}  // namespace

std::optional<Board> ParseBoard(std::string_view name) {
    // Level 0 stands for the campaign; numbered levels start at 1, so the two can't clash.
    if (name == "campaign") return Board{0};
    if (name.substr(0, 6) != "level-") return std::nullopt;
    const std::string_view digits = name.substr(6);
    // Refusing a leading zero gives each board a single name: "level-7", never "level-07".
    if (digits.empty() || digits[0] == '0') return std::nullopt;
    if (const std::optional<int> n = Number(digits, 1, 9999)) return Board{*n};
    return std::nullopt;
}

Route ParseRoute(std::string_view method, std::string_view target) {
    const std::size_t q = target.find('?');
    const std::string_view path = target.substr(0, q);
    const std::string_view query = q == std::string_view::npos ? std::string_view() : target.substr(q + 1);
    const std::vector<std::string_view> parts = Split(path, '/');
    // parts[0] is empty: the path starts with '/'.
    if (parts.size() < 3 || !parts[0].empty() || parts[1] != "v1") return Fault(404, "no such resource");
    const bool get = method == "GET" || method == "HEAD";
    // Applied last, so a bad id or count answers 400 even when the method is wrong too.
    auto onlyGet = [&](Route r) { return get ? r : Fault(405, "method not allowed"); };
    if (parts.size() == 3 && parts[2] == "health") {
        Route r;
        r.kind = Route::kHealth;
        return onlyGet(r);
    }
    if (parts[2] == "runs") {
        if (parts.size() == 3) {
            if (method != "POST") return Fault(405, "method not allowed");
            Route r;
            r.kind = Route::kSubmit;
            return r;
        }
        if (parts.size() != 4) return Fault(404, "no such resource");
        if (!IsLowerHex(parts[3], 64)) return Fault(400, "run id: 64 lower-case hex digits expected");
        Route r;
        r.kind = Route::kRun;
        r.run = std::string(parts[3]);
        return onlyGet(r);
    }
    // The size is tested before parts[3] and parts[4] are read; "/v1/boards/level-3/top" has
    // exactly five parts.
    if (parts[2] != "boards" || parts.size() < 5) return Fault(404, "no such resource");
    const std::optional<Board> board = ParseBoard(parts[3]);
    if (!board) return Fault(404, "no board '" + std::string(parts[3].substr(0, 40)) + "' (level-N or campaign)");
    Route r;
    r.board = *board;
    if (parts.size() == 5 && parts[4] == "top") {
        r.kind = Route::kTop;
        if (!ReadCount(query, kTopDefault, kTopMax, r)) return r;
        return onlyGet(r);
    }
    if (parts.size() == 6 && parts[4] == "around") {
        if (!IsLowerHex(parts[5], 64)) return Fault(400, "player id: 64 lower-case hex digits expected");
        r.kind = Route::kAround;
        r.player = std::string(parts[5]);
        if (!ReadCount(query, kAroundDefault, kAroundMax, r)) return r;
        return onlyGet(r);
    }
    return Fault(404, "no such resource");
}

}  // namespace server
