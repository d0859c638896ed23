/*
 * Runs the score server binary against a Redis process on loopback and checks what it answers over
 * HTTP. Most tests have the game binary record a won attempt, sign it with a key made from a fixed
 * seed, post it to /v1/runs and read the boards back. Won holds the recording and Stack owns both
 * processes and their folder, so each test works on a database of its own. Redis has to be up
 * before the server, which is given its port. Refusals are provoked by editing a parsed copy of
 * the recording and signing it again, or by breaking the signature itself.
 */
#include <gtest/gtest.h>
#include <httplib.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>

#include "net/Codec.h"
#include "net/SignedRun.h"
#include "replay/ReplayFile.h"
#include "server/Store.h"
#include "server/rig/Rig.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

const std::string kAssets = std::string(VEXAR_SOURCE_DIR) + "/assets";

// The process id keeps parallel test programs apart. Within one process the same name gives the
// same path, and a second call wipes what the first one left there. That is why Won adds
// "-record": Won("ranks") and Stack("ranks") live side by side in one test.
fs::path TempDir(const std::string& name) {
    const fs::path dir = fs::temp_directory_path() / ("vexar-server-" + name + "-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// Redis and the score server on free loopback ports, in a folder of their own; both killed after.
struct Stack {
    // Must stay declared before redis: members are initialised in declaration order, and redis
    // takes its folder from dir.
    fs::path dir;
    rig::Redis redis;
    // A pointer, so that StartServer can put a server with other arguments in its place while
    // Redis keeps running. It stays null when Redis did not start, and ASSERT_TRUE(s.server) in
    // the tests stops on that.
    std::unique_ptr<rig::Server> server;
    explicit Stack(const std::string& name, std::vector<std::string> extra = {})
        : dir(TempDir(name)), redis(dir / "redis") {
        // The fatal ASSERT macros cannot be used in a constructor, so the failure is only recorded
        // here and the constructor returns by hand.
        if (!redis.Start()) {
            ADD_FAILURE() << "redis-server does not start; see " << (dir / "redis" / "redis.log");
            return;
        }
        // The list is passed on even when it is empty, so a Stack made without extra arguments
        // does not pick up the "--workers 2" default of StartServer.
        StartServer(std::move(extra));
    }
    bool StartServer(std::vector<std::string> extra = {"--workers", "2"}) {
        // The new Server object is built before the old one is destroyed, and both use the same
        // folder. A test that replaces a running server therefore calls Kill on it first.
        server = std::make_unique<rig::Server>(
            rig::ServerArgs{VEXAR_SERVER_BINARY, VEXAR_BINARY, kAssets, redis.port(), 0, std::move(extra)}, dir / "server");
        if (server->Start()) return true;
        ADD_FAILURE() << "the server does not start: " << server->log();
        return false;
    }
    // Both processes are stopped before their folder is removed, because they keep their files in
    // it. The error_code form reports a failed removal in ec instead of throwing out of a
    // destructor.
    ~Stack() {
        if (server) server->Kill();
        redis.Kill();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    // Each call makes a new client, so no connection is carried over a server restart. Without a
    // server it aims at port 1 rather than following a null pointer. The read timeout is a
    // generous 60 seconds because the answer to a posted run can wait for the attempt to be played
    // again.
    httplib::Client Client() const {
        httplib::Client c("127.0.0.1", server ? server->port() : 1);
        c.set_read_timeout(60, 0);
        return c;
    }
    // Status and JSON answer of a request.
    std::pair<int, json> Get(const std::string& path) const {
        // A status of -1 means that no HTTP answer came at all. With exceptions turned off in
        // parse, a body that is not JSON becomes a discarded value, on which is_object() is false,
        // so the caller's own check reports it.
        auto r = Client().Get(path.c_str());
        if (!r) return {-1, json()};
        return {r->status, json::parse(r->body, nullptr, false)};
    }
    std::pair<int, json> Post(const std::string& body) const {
        auto r = Client().Post("/v1/runs", body, "application/json");
        if (!r) return {-1, json()};
        return {r->status, json::parse(r->body, nullptr, false)};
    }
};

// The key comes from a fixed 32-byte seed, so every test and every call speaks for the same player
// with the same id. It is built once, on first use.
const net::Identity& Me() {
    static const net::Identity id = net::Identity::FromSeed(std::string(32, 'm'));
    return id;
}

// One won attempt at level 1, recorded by the game for this test, played under `player`'s key.
struct Won {
    // The recording exactly as the game wrote it, which is what gets signed, posted and compared
    // with the served replay. The parsed copy beside it supplies the expected score and the
    // starting point for forged variants.
    std::string bytes;
    game::replay::Replay replay;
    explicit Won(const std::string& name, const net::Identity& player = Me()) {
        const fs::path dir = TempDir(name + "-record");
        bytes = rig::RecordWonReplay(VEXAR_BINARY, kAssets, 11, dir, {}, &player);
        std::error_code ec;
        // The folder can go at once, since bytes already holds the whole recording.
        fs::remove_all(dir, ec);
        std::string error;
        EXPECT_TRUE(game::replay::Read(bytes, replay, error)) << error;
        EXPECT_TRUE(replay.outcome.won) << "the recorded attempt at level 1 was not won";
        EXPECT_EQ(replay.player, player.playerId()) << "the attempt is bound to the player's key";
    }
};

// A won level, submitted signed, ranks with the score the server computed; its replay is served,
// and a resubmission is answered alike without ranking it twice.
TEST(ScoreServer, AWonLevelRanksOnceAndItsReplayIsServed) {
    const Won won("ranks");
    ASSERT_GT(won.replay.outcome.score, 0);
    Stack s("ranks");
    ASSERT_TRUE(s.server);
    const std::string body = net::ToJson(net::SignRun(Me(), "Ace Pilot", 1, won.bytes));
    const auto [status, a] = s.Post(body);
    ASSERT_EQ(status, 200) << a << s.server->log();
    EXPECT_EQ(a["status"], "accepted");
    EXPECT_EQ(a["board"], "level-1");
    EXPECT_EQ(a["score"], won.replay.outcome.score);
    EXPECT_EQ(a["rank"], 1);
    ASSERT_TRUE(a["run"].is_string());
    const std::string run = a["run"];

    // The very same bytes are posted again. Comparing the whole answer covers the run id and the
    // rank as well: it must still be rank 1, not a second entry at rank 2.
    const auto [again, b] = s.Post(body);
    EXPECT_EQ(again, 200) << b;
    EXPECT_EQ(b, a) << "a resubmission is answered as the first time";
    // Handed in again under a new name: the same run, the boards show the new name.
    const auto [renamed, c] = s.Post(net::ToJson(net::SignRun(Me(), "Ace Pilot 2", 1, won.bytes)));
    EXPECT_EQ(renamed, 200) << c;
    EXPECT_EQ(c, a);
    EXPECT_EQ(s.Get("/v1/boards/level-1/top").second["entries"][0]["name"], "Ace Pilot 2");
    // Posting the first body again restores the name "Ace Pilot", which the loop below expects on
    // both boards.
    ASSERT_EQ(s.Post(body).first, 200);  // and back

    for (const char* board : {"level-1", "campaign"}) {
        const auto [st, top] = s.Get(std::string("/v1/boards/") + board + "/top?n=10");
        ASSERT_EQ(st, 200) << top;
        ASSERT_EQ(top["entries"].size(), 1u) << board << ": ranked once: " << top;
        const json& e = top["entries"][0];
        EXPECT_EQ(e["rank"], 1);
        EXPECT_EQ(e["player"], Me().playerId());
        EXPECT_EQ(e["name"], "Ace Pilot");
        EXPECT_EQ(e["score"], won.replay.outcome.score);
        // Only the level board links an entry to a run; the campaign entry is expected to carry
        // null there.
        EXPECT_EQ(e["run"], std::string(board) == "campaign" ? json(nullptr) : json(run));
    }
    const auto [st, around] = s.Get("/v1/boards/level-1/around/" + Me().playerId() + "?n=3");
    EXPECT_EQ(st, 200);
    EXPECT_EQ(around["rank"], 1) << around;
    EXPECT_EQ(around["score"], won.replay.outcome.score);
    // A well-formed id that has no score is not an error: the answer is 200 with a null rank.
    const auto [nobody, none] = s.Get("/v1/boards/level-1/around/" + std::string(64, 'e'));
    EXPECT_EQ(nobody, 200);
    EXPECT_TRUE(none["rank"].is_null()) << none;

    auto replay = s.Client().Get(("/v1/runs/" + run).c_str());
    ASSERT_TRUE(replay);
    EXPECT_EQ(replay->status, 200);
    EXPECT_EQ(replay->body, won.bytes);
    // 64 hex digits have the form of a run id, so this is "not found". A malformed id such as
    // "abc" gets 400 instead, as the test of paths below shows.
    EXPECT_EQ(s.Get("/v1/runs/" + std::string(64, 'a')).first, 404);
}

// Equal scores rank in the order they were reached, on the level and the campaign board; only the
// top entries keep their replays. Each player's own run has its own seed, so the equal scores are
// committed to the store the server reads, as a verified run would be.
TEST(ScoreServer, EqualScoresRankFirstComeFirstAndOnlyTheTopKeepTheirReplays) {
    Stack s("ties", {"--workers", "2", "--keep-runs", "1"});
    ASSERT_TRUE(s.server);
    // A second Store on the same Redis writes next to the running server. This goes past HTTP and
    // the replay check, so plain text can stand in for the replay bytes.
    server::Store store("127.0.0.1", s.redis.port(), 1);
    std::vector<std::string> players, runs;
    for (char seed : {'z', 'a', 'q'}) {  // their ids in no particular order
        const net::Identity id = net::Identity::FromSeed(std::string(32, seed));
        const std::string run = net::Sha256Hex(id.playerId());
        // The rank is compared before the player is added to the list, so size() is 0, 1 and 2 on
        // the three passes and the expected ranks are 1, 2 and 3, although every score is 500.
        const server::Accepted a =
            store.Commit(id.playerId(), std::string("Pilot ") + seed, 1, 500, run, "VXRP run of " + run);
        EXPECT_EQ(a.rank, static_cast<long long>(players.size() + 1)) << seed;
        players.push_back(id.playerId());
        runs.push_back(run);
    }
    for (const char* board : {"level-1", "campaign"}) {
        const json top = s.Get(std::string("/v1/boards/") + board + "/top").second;
        ASSERT_EQ(top["entries"].size(), 3u) << top;
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(top["entries"][i]["player"], players[i]) << board << " " << i;
            EXPECT_EQ(top["entries"][i]["rank"], i + 1);
        }
    }
    // With n=1 the answer reaches one place to each side of the player. The third of three has
    // nobody below, so two entries come back, the second player first.
    const json around = s.Get("/v1/boards/level-1/around/" + players[2] + "?n=1").second;
    EXPECT_EQ(around["rank"], 3) << around;
    ASSERT_EQ(around["entries"].size(), 2u) << around;
    EXPECT_EQ(around["entries"][0]["player"], players[1]);
    // With --keep-runs 1 only the first run is still served. The other two keep their places on
    // the boards but their replays answer 404.
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(s.Client().Get(("/v1/runs/" + runs[i]).c_str())->status, i == 0 ? 200 : 404) << i;
}

// Runs that must never rank are refused with their own answer, and nothing reaches the boards.
TEST(ScoreServer, ForgedTamperedForeignAndOtherVersionRunsAreRefused) {
    const Won won("refused");
    Stack s("refused");
    ASSERT_TRUE(s.server);
    const net::Identity other = net::Identity::FromSeed(std::string(32, 'o'));
    // Works on a copy, so one case cannot leak into the next. Callers that sign the result
    // afterwards get a valid signature over the changed bytes, which means the refusal has to come
    // from a later check than the signature.
    auto rewritten = [&](const std::function<void(game::replay::Replay&)>& change) {
        game::replay::Replay r = won.replay;
        change(r);
        return game::replay::Write(r);
    };
    struct Case {
        // Names the case in failure messages. The last field, says, is only a part of the expected
        // error text, since the loop searches for it instead of comparing the whole.
        const char* what;
        std::string body;
        int status;
        std::string says;
    };
    // Still carries the first player's identity, but the signature over that same message is made
    // with the other key.
    net::SignedRun foreign = net::SignRun(Me(), "Ace Pilot", 1, won.bytes);
    foreign.sig = other.Sign(net::SignedMessage(foreign));
    // Here the key is right, but the replay is exchanged after signing, so the signature covers
    // bytes that are no longer in the body.
    net::SignedRun swapped = net::SignRun(Me(), "Ace Pilot", 1, won.bytes);
    swapped.replay = rewritten([](game::replay::Replay& r) { r.outcome.score += 1000; });
    const std::string newVersion = "d-0123456789abcdef";
    const std::vector<Case> cases = {
        {"forged score", net::ToJson(net::SignRun(Me(), "Ace Pilot", 1, rewritten([](game::replay::Replay& r) {
                                                      // The inputs stay as recorded and only the claim
                                                      // changes. If the attempt was worth 5000, the answer
                                                      // must name 6000 claimed and 5000 re-run.
                                                      r.outcome.score += 1000;
                                                  }))),
         422, "score " + std::to_string(won.replay.outcome.score + 1000) + " claimed, " +
                  std::to_string(won.replay.outcome.score) + " re-run"},
        {"tampered input", net::ToJson(net::SignRun(Me(), "Ace Pilot", 1, rewritten([](game::replay::Replay& r) {
                                                        // Mirrors the horizontal position around 360, so 100
                                                        // becomes 620, from step 300 onward. The recording
                                                        // must be longer than 300 steps, or nothing would
                                                        // change and the run would be accepted.
                                                        for (std::size_t i = 300; i < r.steps.size(); ++i) r.steps[i].pos.x = 720 - r.steps[i].pos.x;
                                                    }))),
         422, "departs from the recording at step"},
        {"replay swapped after signing", net::ToJson(swapped), 403, "bad signature"},
        {"another player's signature", net::ToJson(foreign), 403, "bad signature"},
        {"another data version", net::ToJson(net::SignRun(Me(), "Ace Pilot", 1, rewritten([&](game::replay::Replay& r) {
                                                              // The expected text gives game version and data
                                                              // version on both sides. The recording can stand for
                                                              // the server's versions because the same game binary
                                                              // and assets are handed to both.
                                                              r.dataVersion = newVersion;
                                                          }))),
         409, "replay version " + won.replay.gameVersion + "/" + newVersion + ", server " + won.replay.gameVersion + "/" + won.replay.dataVersion},
        {"another game version", net::ToJson(net::SignRun(Me(), "Ace Pilot", 1, rewritten([](game::replay::Replay& r) {
                                                              r.gameVersion = "9.9.9";
                                                          }))),
         409, "replay version 9.9.9/"},
        {"a lost run", net::ToJson(net::SignRun(Me(), "Ace Pilot", 1, rewritten([](game::replay::Replay& r) {
                                                    r.outcome.won = false;
                                                }))),
         422, "lost run"},
        {"another level", net::ToJson(net::SignRun(Me(), "Ace Pilot", 2, won.bytes)), 422, "of level 1, submitted for level 2"},
        {"a copied replay signed by another key", net::ToJson(net::SignRun(other, "Copy Cat", 1, won.bytes)), 403,
         "played by another player"},
        {"a copy re-labelled for another key", net::ToJson(net::SignRun(other, "Copy Cat", 1, rewritten([&](game::replay::Replay& r) {
                                                                             // Only the label changes. The seed still belongs to
                                                                             // the first player's id and nonce, which gives the
                                                                             // copy away without a look at the inputs.
                                                                             r.player = other.playerId();
                                                                         }))),
         403, "seed is not the one its player and nonce give"},
        // Labelled and seeded as the other key's own: the recorded inputs no longer play the same.
        {"a copy re-seeded for another key", net::ToJson(net::SignRun(other, "Copy Cat", 1, rewritten([&](game::replay::Replay& r) {
                                                                          r.player = other.playerId();
                                                                          // Reads r.player, so the new id must be set first.
                                                                          // The seed then fits its player and nonce, and it
                                                                          // takes the re-run to refuse the copy.
                                                                          r.seed = net::BoundSeed(r.player, r.nonce);
                                                                      }))),
         422, "replay does not verify"},
        {"a run played without a key", net::ToJson(net::SignRun(Me(), "Ace Pilot", 1, rewritten([](game::replay::Replay& r) {
                                                                   r.player.clear();
                                                                   r.nonce.clear();
                                                               }))),
         403, "not bound to a player"},
        {"not a replay", net::ToJson(net::SignRun(Me(), "Ace Pilot", 1, "VXRP nothing")), 422, "unreadable replay"},
        {"bad name", net::ToJson(net::SignRun(Me(), " Ace", 1, won.bytes)), 400, "field 'name'"},
        {"not JSON", "{\"v\":1,", 400, "not a JSON object"},
    };
    // All cases go to one server, one after the other, so the empty boards checked after the loop
    // speak for every one of them.
    for (const Case& c : cases) {
        const auto [status, a] = s.Post(c.body);
        EXPECT_EQ(status, c.status) << c.what << ": " << a;
        // Has to be fatal and come first, because value() throws on anything but an object. A
        // missing "error" gives an empty string, in which the expected text is not found.
        ASSERT_TRUE(a.is_object()) << c.what;
        EXPECT_NE(a.value("error", std::string()).find(c.says), std::string::npos) << c.what << ": " << a;
    }
    // Level 2 is looked at too, because one case submits a level 1 recording as level 2.
    for (const char* board : {"level-1", "level-2", "campaign"})
        EXPECT_TRUE(s.Get(std::string("/v1/boards/") + board + "/top").second["entries"].empty()) << board;
}

// Paths and queries outside the protocol get a JSON error, never a crash or a board.
TEST(ScoreServer, RequestsOutsideTheProtocolAreAnswered) {
    Stack s("paths");
    ASSERT_TRUE(s.server);
    // Unknown boards and routes give 404, while a known route with a bad argument gives 400. An n
    // out of range is refused, not clamped.
    for (const auto& [path, status] : std::initializer_list<std::pair<const char*, int>>{
             {"/v1/boards/level-0/top", 404},
             {"/v1/boards/level-x/top", 404},
             {"/v1/boards/level-1/top?n=0", 400},
             {"/v1/boards/level-1/top?n=1000", 400},
             {"/v1/boards/level-1/around/XYZ", 400},
             {"/v1/runs/../../etc/passwd", 404},
             {"/v1/runs/abc", 400},
             {"/", 404},
         }) {
        const auto [st, a] = s.Get(path);
        EXPECT_EQ(st, status) << path << ": " << a;
        EXPECT_TRUE(a.is_object() && a["error"].is_string()) << path << ": " << a;
    }
    // The body is 10 bytes over the limit and is not JSON either. Getting 413 and not 400 shows
    // that the size is judged before the content.
    auto big = s.Client().Post("/v1/runs", std::string(net::kMaxRunBody + 10, 'x'), "application/json");
    ASSERT_TRUE(big);
    EXPECT_EQ(big->status, 413);
}

// The queue full answers "busy, retry"; a player past the burst is told when to come back.
TEST(ScoreServer, AFullQueueAndAHastyPlayerAreToldToRetry) {
    const Won won("retry");
    // A queue limit of 0 makes the very first run find the queue full, so the test needs no timing
    // or parallel posts.
    Stack s("retry", {"--workers", "1", "--queue-limit", "0"});
    ASSERT_TRUE(s.server);
    const auto [busy, b] = s.Post(net::ToJson(net::SignRun(Me(), "Ace Pilot", 1, won.bytes)));
    EXPECT_EQ(busy, 503) << b;
    EXPECT_EQ(b["error"], "busy, retry");
    EXPECT_GT(b["retry_after"].get<int>(), 0);

    s.server->Kill();
    // The burst of 1 is used up by the first post. The next token is a whole interval of 600 away,
    // so retry_after must still be above 500 even after a slow first run.
    ASSERT_TRUE(s.StartServer({"--workers", "1", "--rate-burst", "1", "--rate-every", "600"}));
    EXPECT_EQ(s.Post(net::ToJson(net::SignRun(Me(), "Ace Pilot", 1, won.bytes))).first, 200);
    game::replay::Replay forged = won.replay;
    // One point more makes this a different run from the one just accepted, so it cannot be
    // answered as a resubmission.
    forged.outcome.score += 1;
    const auto [limited, l] = s.Post(net::ToJson(net::SignRun(Me(), "Ace Pilot", 1, game::replay::Write(forged))));
    EXPECT_EQ(limited, 429) << l;
    EXPECT_EQ(l["error"], "rate limited");
    EXPECT_GT(l["retry_after"].get<int>(), 500);
    // Another player still has tokens: their (refused) hand-in is looked at, not rate limited.
    const net::Identity other = net::Identity::FromSeed(std::string(32, 'p'));
    // The recording is bound to the first player, hence 403. What matters is that it is not 429.
    EXPECT_EQ(s.Post(net::ToJson(net::SignRun(other, "Other", 1, won.bytes))).first, 403) << "a bucket per player";
}

// An accepted score is in Redis's append-only file: Redis killed and started again still has it,
// and the server carries on with the new connection.
TEST(ScoreServer, AnAcceptedScoreSurvivesARedisRestart) {
    const Won won("restart");
    Stack s("restart");
    ASSERT_TRUE(s.server);
    ASSERT_EQ(s.Post(net::ToJson(net::SignRun(Me(), "Ace Pilot", 1, won.bytes))).first, 200);
    s.redis.Kill();
    EXPECT_EQ(s.Get("/v1/boards/level-1/top").first, 503) << "Redis down: retry later";
    // The new process takes over the folder with the append-only file, and also the port, since
    // the running server was started with that port and is not told of another.
    rig::Redis again(s.redis.dir(), s.redis.port());
    ASSERT_TRUE(again.Start());
    const auto [st, top] = s.Get("/v1/boards/level-1/top");
    ASSERT_EQ(st, 200) << top;
    ASSERT_EQ(top["entries"].size(), 1u) << top;
    EXPECT_EQ(top["entries"][0]["score"], won.replay.outcome.score);
    // Stack only knows its own Redis object, so this second process is stopped here, before the
    // folder is removed.
    again.Kill();
}

}  // namespace
