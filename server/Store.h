// The boards in Redis. Keys (all under "vr:"):
//   vr:board:{level-N}, vr:board:{campaign}  sorted sets, score the best, member "<15 digits>:ID"
//                  (the digits fall with each new best, so equal scores rank first come first)
//   vr:player:ID   hash: name, best:N (best score on level N), run:N (its run id), m:N and m:c
//                  (the player's members on level N and on the campaign board)
//   vr:seq         the counter behind the members' digits
//   vr:seen        hash: run id -> the accepted answer (a resubmission is answered from it)
//   vr:run:RUNID   the replay bytes of a run while it is in the top entries of its board
// Every change of one accepted run is one Lua script, so Redis applies all of it or none.
#pragma once

#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "server/Requests.h"

struct redisContext;

namespace server {

// Redis cannot be reached or answered with an error: the request may be retried.
struct StoreDown : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct Entry {
    long long rank = 0;  // from 1
    std::string player, name;
    long long score = 0;
    std::string run;  // empty on the campaign board
};

struct Accepted {
    std::string run, board, player;
    long long score = 0;  // as re-run
    long long rank = 0;   // the player's place on the board now
};

class Store {
public:
    Store(std::string host, int port, int keepRuns);
    ~Store();
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    // The answer given when `run` was accepted, if it was.
    std::optional<Accepted> Seen(const std::string& run);
    // Ranks an accepted run: the player's name, best on the level, the campaign total, the replay
    // while it is in the top `keepRuns`, and the run marked seen. Once only per run id.
    Accepted Commit(const std::string& player, const std::string& name, int level, long long score,
                    const std::string& run, const std::string& replay);
    // The name the player's boards show.
    void SetName(const std::string& player, const std::string& name);
    std::vector<Entry> Top(const Board& board, int n);
    // The player's rank and score (nullopt when not on the board) and up to n entries either side.
    std::vector<Entry> Around(const Board& board, const std::string& player, int n, std::optional<Entry>& own);
    std::optional<std::string> Replay(const std::string& run);
    void Ping();

private:
    struct Conn;
    Conn Acquire();
    redisContext* Connect();
    void Release(redisContext* c, bool healthy);
    void DropIdle();
    long long Rank(Conn& c, const Board& board, const std::string& player);

    std::string host_;
    int port_;
    int keepRuns_;
    std::mutex mutex_;
    std::vector<redisContext*> idle_;
};

}  // namespace server
