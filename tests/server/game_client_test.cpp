#include <gtest/gtest.h>
#include <httplib.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "net/Identity.h"
#include "platform/OnlineGamesService.h"
#include "replay/ReplayFile.h"
#include "server/rig/Rig.h"

// The game as a player runs it, pointed at a real score server and Redis on free loopback ports.

namespace fs = std::filesystem;
using nlohmann::json;
using platform::OnlineGamesService;

namespace {

const std::string kAssets = std::string(VEXAR_SOURCE_DIR) + "/assets";

// The player's key, fixed: the attempt's seed is derived from it, so the recorded game plays the same
// every time.
const net::Identity& Player() {
    static const net::Identity id = net::Identity::FromSeed(std::string(32, 'g'));
    return id;
}

struct Stack {
    fs::path dir;
    rig::Redis redis;
    std::unique_ptr<rig::Server> server;
    int port = rig::FreePort();  // the server's, whether it runs yet or not

    explicit Stack(const std::string& name)
        : dir(fs::temp_directory_path() / ("vexar-client-" + name + "-" + std::to_string(::getpid()))),
          redis((fs::remove_all(dir), dir / "redis")) {
        EXPECT_TRUE(redis.Start()) << "redis-server does not start; see " << (dir / "redis" / "redis.log");
    }
    bool StartServer() {
        server = std::make_unique<rig::Server>(
            rig::ServerArgs{VEXAR_SERVER_BINARY, VEXAR_BINARY, kAssets, redis.port(), port, {"--workers", "2"}},
            dir / "server");
        return server->Start();
    }
    ~Stack() {
        if (server) server->Kill();
        redis.Kill();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port); }
    json Get(const std::string& path) const {
        httplib::Client c("127.0.0.1", port);
        auto r = c.Get(path.c_str());
        return r && r->status == 200 ? json::parse(r->body, nullptr, false) : json();
    }
    fs::path data() const { return dir / "game" / "data"; }
    size_t Waiting() const {
        size_t n = 0;
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(data() / OnlineGamesService::kOutbox, ec))
            n += e.path().extension() == ".run";
        return n;
    }
    // Starts the game on its data folder for a while, as often as it takes to send what waits
    // (each start tries at once), up to `starts` times.
    bool RunGameUntilSent(int starts = 4) {
        for (int i = 0; i < starts && Waiting() > 0; ++i) {
            rig::Process game;
            if (!game.Start({VEXAR_BINARY, "--headless", "--frames", "400000", "--data-dir", data().string(), "--assets",
                             kAssets},
                            "", (dir / "game.log").string()))
                return false;
            if (!game.Wait(120)) return false;
        }
        return Waiting() == 0;
    }
    int Ranked() const {
        // The server's lines of the runs it took, on standard output and error.
        const std::string log = rig::Slurp(dir / "server" / "server.out") + (server ? server->log() : "");
        int n = 0;
        for (size_t at = log.find("points, rank"); at != std::string::npos; at = log.find("points, rank", at + 1)) ++n;
        return n;
    }
};

void ExpectRankedOnce(const Stack& s, const std::string& bytes) {
    game::replay::Replay r;
    std::string error;
    ASSERT_TRUE(game::replay::Read(bytes, r, error)) << error;
    ASSERT_TRUE(r.outcome.won);
    const json settings = json::parse(rig::Slurp(s.data() / OnlineGamesService::kSettingsFile), nullptr, false);
    ASSERT_TRUE(settings.is_object());
    for (const char* board : {"level-1", "campaign"}) {
        SCOPED_TRACE(board);
        const json top = s.Get(std::string("/v1/boards/") + board + "/top?n=100");
        ASSERT_TRUE(top.is_object()) << (s.server ? s.server->log() : "");
        ASSERT_EQ(top["entries"].size(), 1u) << top;
        EXPECT_EQ(top["entries"][0]["rank"], 1);
        EXPECT_EQ(top["entries"][0]["score"], r.outcome.score);
        EXPECT_EQ(top["entries"][0]["name"], settings["name"]);
        EXPECT_EQ(top["entries"][0]["player"], r.player) << "under the key the run is bound to";
        const json around = s.Get(std::string("/v1/boards/") + board + "/around/" +
                                  top["entries"][0]["player"].get<std::string>() + "?n=3");
        EXPECT_EQ(around["rank"], 1) << around;
    }
}

}  // namespace

// The game wins level 1 with the server up: the run it sends is re-run there and ranks, on the
// level's board and the campaign's, under the name the game keeps.
TEST(GameClient, AWonLevelTheGameSendsRanks) {
    Stack s("ranks");
    ASSERT_TRUE(s.StartServer()) << s.server->log();
    const std::string bytes =
        rig::RecordWonReplay(VEXAR_BINARY, kAssets, 11, s.dir / "game", {"--leaderboard-url", s.url()}, &Player());
    ASSERT_FALSE(bytes.empty()) << "the recording game did not finish";
    // The game may quit before the server answered: the run then waits for its next start.
    ASSERT_TRUE(s.RunGameUntilSent()) << rig::Slurp(s.dir / "game.log");
    ExpectRankedOnce(s, bytes);
}

// The server is down while the level is won: the run waits on disk through the game's exit, and
// reaches the board once the server is up, once, however often the game starts after.
TEST(GameClient, ARunQueuedWhileTheServerIsDownArrivesOnceItIsBack) {
    Stack s("queued");
    const std::string bytes =
        rig::RecordWonReplay(VEXAR_BINARY, kAssets, 11, s.dir / "game", {"--leaderboard-url", s.url()}, &Player());
    ASSERT_FALSE(bytes.empty()) << "the recording game did not finish";
    ASSERT_EQ(s.Waiting(), 1u);
    ASSERT_TRUE(s.StartServer()) << s.server->log();
    ASSERT_TRUE(s.RunGameUntilSent()) << rig::Slurp(s.dir / "game.log");
    ExpectRankedOnce(s, bytes);
    // A start with nothing waiting sends nothing more.
    const int ranked = s.Ranked();
    EXPECT_GE(ranked, 1);
    rig::Process again;
    ASSERT_TRUE(again.Start({VEXAR_BINARY, "--headless", "--frames", "400000", "--data-dir", s.data().string(),
                             "--assets", kAssets}));
    ASSERT_TRUE(again.Wait(120));
    EXPECT_EQ(s.Ranked(), ranked);
    ExpectRankedOnce(s, bytes);
}
