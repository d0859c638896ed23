/*
 * Keeps the boards, player records and replays in Redis through a small pool of hiredis
 * connections. A public method acquires a Conn, runs its commands on it and gives it back to the
 * idle list when the Conn is destroyed. Changes for an accepted run go through one Lua script, and
 * board pages through another, so each sees a consistent state. Failures surface as StoreDown. The
 * mutex guards only the idle list, and a connection in use belongs to one Conn alone.
 */
#include "server/Store.h"

#include <hiredis/hiredis.h>
#include <sys/time.h>

#include <memory>
#include <nlohmann/json.hpp>

namespace server {

namespace {

// A board's members are "<15 digits>:<player id>": equal scores rank in the order they were
// reached, as the digits (999999999999999 less a counter) fall with every new best. The player's
// hash keeps its members (m:N on level N, m:c on the campaign board).
//
// One accepted run: KEYS level board, campaign board, player hash, seen hash, run blob;
// ARGV player, name, level, score, run id, replay, runs kept, board name. Answers the stored answer.
constexpr const char* kCommit = R"lua(
local prev = redis.call('HGET', KEYS[4], ARGV[5])
if prev then return prev end
local player, level, score, run, keep = ARGV[1], ARGV[3], tonumber(ARGV[4]), ARGV[5], tonumber(ARGV[7])
redis.call('HSET', KEYS[3], 'name', ARGV[2])
local old = tonumber(redis.call('HGET', KEYS[3], 'best:' .. level) or '-1')
if score > old then
  local seq = redis.call('INCR', 'vr:seq')
  local member = string.format('%015d:', 999999999999999 - seq) .. player
  local oldRun = redis.call('HGET', KEYS[3], 'run:' .. level)
  if oldRun then redis.call('DEL', 'vr:run:' .. oldRun) end
  local oldMember = redis.call('HGET', KEYS[3], 'm:' .. level)
  if oldMember then redis.call('ZREM', KEYS[1], oldMember) end
  redis.call('ZADD', KEYS[1], score, member)
  redis.call('HSET', KEYS[3], 'best:' .. level, score, 'run:' .. level, run, 'm:' .. level, member)
  local total = 0
  local all = redis.call('HGETALL', KEYS[3])
  for i = 1, #all, 2 do
    if string.sub(all[i], 1, 5) == 'best:' then total = total + tonumber(all[i + 1]) end
  end
  local oldTotal = redis.call('HGET', KEYS[3], 'm:c')
  if oldTotal then redis.call('ZREM', KEYS[2], oldTotal) end
  redis.call('ZADD', KEYS[2], total, member)
  redis.call('HSET', KEYS[3], 'm:c', member)
  if redis.call('ZREVRANK', KEYS[1], member) < keep then
    redis.call('SET', KEYS[5], ARGV[6])
    local out = redis.call('ZREVRANGE', KEYS[1], keep, keep)
    if out[1] then
      local r = redis.call('HGET', 'vr:player:' .. string.sub(out[1], 17), 'run:' .. level)
      if r then redis.call('DEL', 'vr:run:' .. r) end
    end
  end
end
local answer = cjson.encode({run = run, board = ARGV[8], score = score, player = player})
redis.call('HSET', KEYS[4], run, answer)
return answer
)lua";

// Entries of a board: KEYS board; ARGV from, to, level ('' for the campaign), player, the
// player's member field. No player: ranks from..to; else `to` entries either side of the player.
// Answers own rank (-1 when not on the board), the first rank, then player, score, name, run for
// each entry.
constexpr const char* kEntries = R"lua(
local from, to = tonumber(ARGV[1]), tonumber(ARGV[2])
local own = -1
if ARGV[4] ~= '' then
  local m = redis.call('HGET', 'vr:player:' .. ARGV[4], ARGV[5])
  if not m then return {-1, 0} end
  local r = redis.call('ZREVRANK', KEYS[1], m)
  if not r then return {-1, 0} end
  own = r
  from = r - to
  if from < 0 then from = 0 end
  to = r + to
end
local ids = redis.call('ZREVRANGE', KEYS[1], from, to, 'WITHSCORES')
local out = {own, from}
for i = 1, #ids, 2 do
  local player = string.sub(ids[i], 17)
  local f = redis.call('HMGET', 'vr:player:' .. player, 'name', 'run:' .. ARGV[3])
  table.insert(out, player)
  table.insert(out, ids[i + 1])
  table.insert(out, f[1] or '')
  table.insert(out, f[2] or '')
end
return out
)lua";

// The player's rank on a board: KEYS board, player hash; ARGV member field. -1 when not on it.
constexpr const char* kRank = R"lua(
local m = redis.call('HGET', KEYS[2], ARGV[1])
if not m then return -1 end
return redis.call('ZREVRANK', KEYS[1], m) or -1
)lua";

// Board{3} gives vr:board:{level-3} and Board{0} gives vr:board:{campaign}.
std::string BoardKey(const Board& b) { return "vr:board:{" + b.Name() + "}"; }
// Has to match the fields the commit script writes: m:3 for level 3, m:c for the campaign.
std::string MemberField(const Board& b) { return b.level > 0 ? "m:" + std::to_string(b.level) : std::string("m:c"); }

struct ReplyFree {
    void operator()(redisReply* r) const { freeReplyObject(r); }
};
using Reply = std::unique_ptr<redisReply, ReplyFree>;

// Copies by length, not up to a zero byte, so replay bytes come back whole. A reply without text
// gives an empty string.
std::string Text(const redisReply* r) { return r && r->str ? std::string(r->str, r->len) : std::string(); }

}  // namespace

// A connection on loan from the store. The destructor hands it back, so it returns to the pool or
// is closed on exceptions too.
struct Store::Conn {
    Store* store;
    redisContext* c;
    bool reused;  // taken from the idle ones: may have been cut since (Redis restarted)
    // Cleared when a command gets no reply; Release then closes the connection instead of pooling
    // it.
    bool healthy = true;
    Conn(Store* s, redisContext* ctx, bool fromIdle) : store(s), c(ctx), reused(fromIdle) {}
    // The source is emptied so that only one of the two releases the connection.
    Conn(Conn&& o) noexcept : store(o.store), c(o.c), reused(o.reused), healthy(o.healthy) { o.c = nullptr; }
    ~Conn() {
        if (c) store->Release(c, healthy);
    }
    // Every command the store sends may be sent twice (the commit script checks its run first), so
    // a command lost on a connection cut while idle goes once more on a new one.
    Reply Run(const std::vector<std::string>& args) {
        // Arguments go with explicit lengths, which lets a replay contain zero bytes. The pointers
        // refer to args, which outlives both sends.
        std::vector<const char*> argv;
        std::vector<size_t> lens;
        for (const std::string& a : args) {
            argv.push_back(a.data());
            lens.push_back(a.size());
        }
        auto send = [&] {
            return Reply(static_cast<redisReply*>(redisCommandArgv(c, static_cast<int>(argv.size()), argv.data(), lens.data())));
        };
        Reply r = send();
        // Only a connection taken from the pool earns a second try; on a fresh one a missing reply
        // is a real failure.
        if (!r && reused) {
            redisFree(c);
            // Cleared before Connect, which may throw: the destructor would otherwise release a
            // context that is already freed.
            c = nullptr;
            // What cut this connection has probably cut the other idle ones as well, so they are
            // dropped rather than tried in turn.
            store->DropIdle();
            c = store->Connect();
            reused = false;
            r = send();
        }
        if (!r) {
            healthy = false;
            throw StoreDown(std::string("redis: ") + (c->err ? c->errstr : "no answer"));
        }
        // An error reply is still a complete answer, so the connection stays healthy and goes back
        // to the pool.
        if (r->type == REDIS_REPLY_ERROR) throw StoreDown("redis: " + Text(r.get()));
        return r;
    }
};

// Does not connect; the first command does, so a store can be built while Redis is down.
Store::Store(std::string host, int port, int keepRuns) : host_(std::move(host)), port_(port), keepRuns_(keepRuns) {}

Store::~Store() { DropIdle(); }

// Closes only the idle connections. Those in use are not in the list and come back through
// Release.
void Store::DropIdle() {
    std::lock_guard<std::mutex> lock(mutex_);
    for (redisContext* c : idle_) redisFree(c);
    idle_.clear();
}

// Returns a context the caller owns, or throws StoreDown. Connecting may take 1 s, and each later
// read or write 5 s.
redisContext* Store::Connect() {
    const timeval connectTimeout{1, 0}, timeout{5, 0};
    redisContext* c = redisConnectWithTimeout(host_.c_str(), port_, connectTimeout);
    // hiredis gives null when it cannot allocate, and otherwise a context that carries the error
    // and still has to be freed.
    if (!c || c->err) {
        const std::string why = c ? c->errstr : "out of memory";
        if (c) redisFree(c);
        throw StoreDown("redis at " + host_ + ":" + std::to_string(port_) + ": " + why);
    }
    redisSetTimeout(c, timeout);
    return c;
}

// The lock ends before Connect is called, so a slow connection attempt does not hold up threads
// that could take or return an idle one.
Store::Conn Store::Acquire() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!idle_.empty()) {
            redisContext* c = idle_.back();
            idle_.pop_back();
            return Conn(this, c, true);
        }
    }
    return Conn(this, Connect(), false);
}

// Keeps at most 64 idle connections and closes the rest, so a burst of requests does not leave its
// connections open.
void Store::Release(redisContext* c, bool healthy) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (healthy && !c->err && idle_.size() < 64)
        idle_.push_back(c);
    else
        redisFree(c);
}

namespace {

std::optional<Accepted> FromAnswer(const std::string& text) {
    // Parsing without exceptions turns malformed text into a value that is not an object, which
    // the next check refuses.
    const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (!j.is_object() || !j["run"].is_string() || !j["board"].is_string() || !j["score"].is_number() ||
        !j["player"].is_string())
        return std::nullopt;
    // The rank is not part of the stored answer, since it changes as others play. It stays 0 until
    // the caller asks for it.
    Accepted a;
    a.player = j["player"].get<std::string>();
    a.run = j["run"].get<std::string>();
    a.board = j["board"].get<std::string>();
    a.score = j["score"].get<long long>();
    return a;
}

}  // namespace

// Redis counts ranks from 0, so 0 becomes 1, and the script's -1 for a player not on the board
// becomes 0. It runs on the caller's connection rather than taking a second.
long long Store::Rank(Conn& c, const Board& board, const std::string& player) {
    Reply r = c.Run({"EVAL", kRank, "2", BoardKey(board), "vr:player:" + player, MemberField(board)});
    return r->type == REDIS_REPLY_INTEGER && r->integer >= 0 ? r->integer + 1 : 0;
}

// The score is the one stored at acceptance, but the rank is read afresh, so a resubmission shows
// where the player stands now.
std::optional<Accepted> Store::Seen(const std::string& run) {
    Conn c = Acquire();
    Reply r = c.Run({"HGET", "vr:seen", run});
    if (r->type != REDIS_REPLY_STRING) return std::nullopt;
    std::optional<Accepted> a = FromAnswer(Text(r.get()));
    if (!a) return std::nullopt;
    if (const std::optional<Board> board = ParseBoard(a->board))
        a->rank = Rank(c, *board, a->player);
    return a;
}

// The script raises a counter for each new best: 1 gives the member 999999999999998:ID, 2 gives
// 999999999999997:ID. Redis lists equal scores in reverse member order, so the earlier one comes
// first. The prefix is 16 characters long, which is why the scripts cut the player from position
// 17. A score that does not beat the player's best leaves the boards alone but is still marked
// seen.
Accepted Store::Commit(const std::string& player, const std::string& name, int level, long long score,
                       const std::string& run, const std::string& replay) {
    const Board board{level};
    Conn c = Acquire();
    // The 5 tells Redis how many of the following arguments are KEYS; the rest are ARGV. Their
    // order must match the script's numbering.
    Reply r = c.Run({"EVAL", kCommit, "5", BoardKey(board), BoardKey(Board{0}), "vr:player:" + player, "vr:seen",
                     "vr:run:" + run, player, name, std::to_string(level), std::to_string(score), run,
                     replay, std::to_string(keepRuns_), board.Name()});
    std::optional<Accepted> a = FromAnswer(Text(r.get()));
    if (!a) throw StoreDown("redis: the run's answer does not read back");
    // This is the place of the player's best on the level, which may come from an earlier, higher
    // run than this one.
    a->rank = Rank(c, board, player);
    return *a;
}

namespace {

// Reads the flat reply: own rank, first rank, then four values per entry. A player not on the
// board gives just {-1, 0}, hence an empty list.
std::vector<Entry> Entries(const redisReply* r, long long& own) {
    std::vector<Entry> out;
    own = -1;
    if (!r || r->type != REDIS_REPLY_ARRAY || r->elements < 2) return out;
    own = r->element[0]->integer;
    const long long from = r->element[1]->integer;
    for (std::size_t i = 2; i + 3 < r->elements; i += 4) {
        Entry e;
        // With from 10, the second entry is at i = 6 and gets rank 10 + 1 + 1 = 12.
        e.rank = from + 1 + static_cast<long long>((i - 2) / 4);
        e.player = Text(r->element[i]);
        e.score = std::atoll(Text(r->element[i + 1]).c_str());
        e.name = Text(r->element[i + 2]);
        e.run = Text(r->element[i + 3]);
        out.push_back(std::move(e));
    }
    return out;
}

// Empty for the campaign, so the script looks up a field run: that is never written, and the
// entries carry no run id.
std::string LevelArg(const Board& b) { return b.level > 0 ? std::to_string(b.level) : std::string(); }

}  // namespace

std::vector<Entry> Store::Top(const Board& board, int n) {
    Conn c = Acquire();
    // The range includes both ends, so 100 entries are 0 to 99. The empty player selects the plain
    // range.
    Reply r = c.Run({"EVAL", kEntries, "1", BoardKey(board), "0", std::to_string(n - 1), LevelArg(board), "", ""});
    long long own = 0;
    return Entries(r.get(), own);
}

// For rank 8 and n = 5 the script reads positions 2 to 12, which are ranks 3 to 13. Near the top
// the start is held at 0: rank 3 gives ranks 1 to 8.
std::vector<Entry> Store::Around(const Board& board, const std::string& player, int n, std::optional<Entry>& mine) {
    Conn c = Acquire();
    Reply r = c.Run({"EVAL", kEntries, "1", BoardKey(board), "0", std::to_string(n), LevelArg(board), player,
                     MemberField(board)});
    long long own = -1;
    std::vector<Entry> out = Entries(r.get(), own);
    mine.reset();
    // The player's own entry is picked from the page by rank; own counts from 0 and e.rank from 1.
    for (const Entry& e : out)
        if (own >= 0 && e.rank == own + 1) mine = e;
    return out;
}

// Boards look the name up in the player's hash when they are read, so one write renames the player
// on all of them.
void Store::SetName(const std::string& player, const std::string& name) {
    Conn c = Acquire();
    c.Run({"HSET", "vr:player:" + player, "name", name});
}

std::optional<std::string> Store::Replay(const std::string& run) {
    Conn c = Acquire();
    Reply r = c.Run({"GET", "vr:run:" + run});
    // A missing key answers nil, which is a normal result here and not an error.
    if (r->type != REDIS_REPLY_STRING) return std::nullopt;
    return Text(r.get());
}

// The reply is not needed: Run throws when there is none.
void Store::Ping() {
    Conn c = Acquire();
    c.Run({"PING"});
}

}  // namespace server
