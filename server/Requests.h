// What a request to the score server asks for, read from its method and target (path and query)
// alone, so that everything a client sends passes through one checked reader.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace server {

// "level-N" (N from 1) or "campaign".
struct Board {
    int level = 0;  // 0: the campaign total
    std::string Name() const { return level > 0 ? "level-" + std::to_string(level) : "campaign"; }
};
std::optional<Board> ParseBoard(std::string_view name);

struct Route {
    enum Kind { kNone, kSubmit, kTop, kAround, kRun, kHealth };
    Kind kind = kNone;
    Board board;
    std::string player;  // kAround
    std::string run;     // kRun
    int n = 0;           // entries asked for
    int status = 404;    // kNone: 400 (a fault in a known route), 404 or 405
    std::string error;   // kNone: why
};

constexpr int kTopDefault = 100, kTopMax = 100;
constexpr int kAroundDefault = 5, kAroundMax = 25;

// GET /v1/boards/BOARD/top?n=N, GET /v1/boards/BOARD/around/PLAYER?n=N, GET /v1/runs/RUNID,
// POST /v1/runs, GET /v1/health.
Route ParseRoute(std::string_view method, std::string_view target);

}  // namespace server
