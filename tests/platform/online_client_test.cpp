/*
 * Follows a won run from the game to a score server: the queue on disk, the growing wait between
 * tries, the server address, and the service that joins them. The first tests take the parts
 * alone; the fixture's tests run the service in a temporary folder, against a small HTTP server on
 * a loopback port with a thread of its own. The service is moved along by Tick calls from the
 * test, so results are awaited by polling a condition under a limit. What must outlast a quit is
 * tested by ending one queue or service and opening another on the same folder.
 */
#include <gtest/gtest.h>
#include <httplib.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <random>
#include <thread>

#include <nlohmann/json.hpp>

#include "engine/core/ServerUrl.h"
#include "platform/OnlineGamesService.h"
#include "platform/RunQueue.h"

namespace fs = std::filesystem;
using platform::Backoff;
using platform::OnlineGamesService;
using platform::RunQueue;

namespace {

// A folder that lives as long as the object. The random number sets apart several of them in one
// process, which the process id alone would not.
struct TempDir {
    fs::path path = fs::temp_directory_path() /
                    ("vexar-online-" + std::to_string(::getpid()) + "-" + std::to_string(std::random_device{}()));
    TempDir() { fs::create_directories(path); }
    ~TempDir() {
        // The error code overload reports a failed removal instead of throwing; an exception
        // leaving a destructor would end the whole test program.
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

std::string Body(int level, const std::string& replay = "replay-bytes", const std::string& name = "Ace") {
    return nlohmann::json{{"v", 1}, {"player", std::string(64, 'a')}, {"name", name}, {"level", level},
                          {"replay", replay}, {"sig", std::string(128, 'b')}}
        .dump();
}

// A folder that does not exist gives an empty list, not an exception. The names are sorted because
// directory order is unspecified.
std::vector<std::string> FilesIn(const fs::path& dir) {
    std::vector<std::string> out;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace

TEST(RunQueue, KeepsRunsAcrossInstancesOnceEachInTheOrderQueued) {
    TempDir dir;
    {
        // Level 3 is queued before level 1, so sorting by level could not pass for the order
        // queued.
        RunQueue q(dir.path / "outbox");
        const std::string a = q.Add(Body(3));
        ASSERT_FALSE(a.empty());
        ASSERT_FALSE(q.Add(Body(1)).empty());
        EXPECT_EQ(q.Add(Body(3)), a);  // the same run again is the same file
    }
    // The first queue is gone by now; whatever this one finds, it has read from the files.
    RunQueue q(dir.path / "outbox");
    auto pending = q.Load();
    ASSERT_EQ(pending.size(), 2u);
    EXPECT_EQ(pending[0].level, 3);
    EXPECT_EQ(pending[1].level, 1);
    // Compared as parsed JSON, so key order and spacing do not matter.
    EXPECT_EQ(nlohmann::json::parse(pending[0].body), nlohmann::json::parse(Body(3)));
    q.Remove(pending[0].id);
    EXPECT_EQ(q.Count(), 1u);
    // No temporary is left behind by the writes.
    for (const std::string& f : FilesIn(dir.path / "outbox")) EXPECT_EQ(fs::path(f).extension(), ".run") << f;
}

// A file that is not a run is set aside (kept, never sent) and the good ones still load.
TEST(RunQueue, DamagedFilesAreSetAsideAndTheRestStillSend) {
    const std::string damaged[] = {
        "",
        "{\"v\":1,",
        "[1,2]",
        R"({"v":1,"player":"a","name":"n","level":"3","replay":"r","sig":"s"})",
        R"({"v":1,"player":"a","name":"n","level":3,"replay":"r"})",
        R"({"v":1,"player":7,"name":"n","level":3,"replay":"r","sig":"s"})",
    };
    TempDir dir;
    RunQueue q(dir.path);
    ASSERT_FALSE(q.Add(Body(5)).empty());
    int n = 0;
    // Written past Add, which would refuse such text. Each unnamed stream closes at the end of its
    // statement, so Load sees complete files.
    for (const std::string& text : damaged) std::ofstream(dir.path / ("0-bad" + std::to_string(n++) + ".run")) << text;
    // Load does the setting aside: after it, "0-bad0.run" is found only as "0-bad0.run.corrupt".
    const auto pending = q.Load();
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(pending[0].level, 5);
    for (int i = 0; i < n; ++i) {
        SCOPED_TRACE(damaged[i]);
        EXPECT_TRUE(fs::exists(dir.path / ("0-bad" + std::to_string(i) + ".run.corrupt")));
        EXPECT_FALSE(fs::exists(dir.path / ("0-bad" + std::to_string(i) + ".run")));
    }
    // A faulty body is refused at the door.
    EXPECT_TRUE(q.Add("{\"v\":1}").empty());
    // Still only the good run: the refused body left nothing queued, and files set aside are not
    // counted.
    EXPECT_EQ(q.Count(), 1u);
}

TEST(Backoff, DoublesToItsCapHonoursTheServersWaitAndStartsOverAfterASuccess) {
    Backoff b(2.0, 30.0);
    std::vector<double> waits;
    for (int i = 0; i < 6; ++i) waits.push_back(b.Fail());
    // The fifth doubling would give 32, so the cap of 30 holds from there on. These whole numbers
    // are exact in a double, which is why plain equality works.
    EXPECT_EQ(waits, (std::vector<double>{2, 4, 8, 16, 30, 30}));
    EXPECT_EQ(b.Fail(120.0), 120.0);  // the server asks for longer
    EXPECT_EQ(b.Fail(1.0), 30.0);      // shorter than ours: ours
    EXPECT_EQ(b.Fail(1e9), 3600.0);    // never more than an hour, whatever it says
    b.Succeed();
    EXPECT_EQ(b.Fail(), 2.0);
}

TEST(ServerUrl, AcceptsWebAddressesAndSaysWhatIsWrongWithOthers) {
    struct Case {
        const char* text;
        const char* origin;  // null: refused
        const char* prefixOrError;
    };
    // An accepted prefix loses its closing slash, so "/vexar/" becomes "/vexar" and a path such as
    // "/v1/runs" can follow without a double one. For refused addresses the last column is a
    // fragment of the error.
    const Case cases[] = {
        {"http://127.0.0.1:8080", "http://127.0.0.1:8080", ""},
        {"https://scores.example.org/vexar/", "https://scores.example.org", "/vexar"},
        {"http://[::1]:9000/", "http://[::1]:9000", ""},
        {"ftp://host", nullptr, "http:// or https://"},
        {"127.0.0.1:8080", nullptr, "http:// or https://"},
        {"http://", nullptr, "host name"},
        {"http://host:0", nullptr, "port"},
        {"http://host:99999", nullptr, "port"},
        {"http://host:80a", nullptr, "port"},
        {"http://user@host", nullptr, "user name"},
        {"http://host/?q=1", nullptr, "query"},
        {"http://ho st", nullptr, "spaces"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string error;
        const auto url = engine::ServerUrl::Parse(c.text, &error);
        if (c.origin) {
            // An assertion that ends the test, because the next lines read through `url`.
            ASSERT_TRUE(url) << error;
            EXPECT_EQ(url->origin, c.origin);
            EXPECT_EQ(url->prefix, c.prefixOrError);
        } else {
            EXPECT_FALSE(url);
            EXPECT_NE(error.find(c.prefixOrError), std::string::npos) << error;
        }
    }
}

namespace {

// A stand-in score server on a free loopback port: answers each POST /v1/runs with the status
// the test sets, and counts what it received.
struct FakeServer {
    httplib::Server server;
    std::thread thread;
    int port = 0;
    // Held by the handler on the server's thread and by Count on the test's. The tests set
    // `status` and `answer` before Start, when no handler can be running yet.
    std::mutex mutex;
    int status = 200;
    std::string answer = R"({"status":"accepted","run":"r1","score":1200,"rank":1,"board":"level-3"})";
    std::vector<std::string> received;

    FakeServer() {
        server.Post("/v1/runs", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(mutex);
            received.push_back(req.body);
            res.status = status;
            res.set_content(answer, "application/json");
        });
    }
    // With 0 the system picks the port; otherwise the server takes the very port a client was
    // already pointed at. Binding comes before the thread starts, so `port` is set when Start
    // returns. If binding fails, the assertion returns with no thread started, which the
    // destructor allows for.
    void Start(int at = 0) {
        if (at == 0) {
            port = server.bind_to_any_port("127.0.0.1");
        } else {
            ASSERT_TRUE(server.bind_to_port("127.0.0.1", at));
            port = at;
        }
        thread = std::thread([this] { server.listen_after_bind(); });
    }
    ~FakeServer() {
        // Stop comes before join, since the thread stays in its listen loop until told to end.
        // Destroying a thread that was not joined would terminate the program.
        server.stop();
        if (thread.joinable()) thread.join();
    }
    size_t Count() {
        std::lock_guard lock(mutex);
        return received.size();
    }
};

// A port nothing listens on (taken from the system, then let go).
int FreePort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    // The zeroed address asks for port 0, which lets the system choose; getsockname then writes
    // the chosen number into `addr`. If a call fails, the function returns 0.
    const bool ok = ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
                    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0;
    ::close(fd);
    return ok ? ntohs(addr.sin_port) : 0;
}

struct OnlineFixture : ::testing::Test {
    TempDir dir;
    // Declared after `dir`, so it is destroyed first, while its folder still exists.
    std::unique_ptr<OnlineGamesService> online;

    // Can be called again on the same folder to play a restart. Reset `online` first: the new
    // service is built before the assignment destroys the old one, and the two would share the
    // files.
    void Start(int port) {
        platform::OnlineIdentity id;
        id.player = std::string(64, 'a');
        // Stands in for signing: the replay's bytes go into the body as they are.
        id.sign = [](const std::string& name, int level, const std::string& bytes, std::string&) {
            return Body(level, bytes, name);
        };
        id.nameFault = [](const std::string& n) { return n.size() < 3 ? std::string("too short") : std::string(); };
        online = std::make_unique<OnlineGamesService>(
            OnlineGamesService::Options{dir.path, "http://127.0.0.1:" + std::to_string(port), 0.05, 0.2}, id);
    }
    // Runs the service until `done` holds; bounded so a fault fails rather than hangs.
    bool Until(const std::function<bool()>& done) {
        // 1000 rounds with a 10 ms sleep give at least ten seconds of real time, while the time
        // passed to Tick adds up to about 16.7 seconds. The condition is first tested after one
        // Tick, so work that a Tick starts has had its chance.
        for (int i = 0; i < 1000; ++i) {
            online->Tick(1.0 / 60.0);
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
    // The file is named by a hash of its contents, so tests with different bytes do not overwrite
    // each other's replays.
    fs::path Replay(const std::string& bytes) {
        const fs::path f = dir.path / ("r" + std::to_string(std::hash<std::string>{}(bytes)) + ".vxr");
        std::ofstream(f, std::ios::binary) << bytes;
        return f;
    }
    // Opens a queue of its own each time, so it counts what is on disk and also works when no
    // service is running.
    size_t Outbox() { return RunQueue(dir.path / OnlineGamesService::kOutbox).Count(); }
};

}  // namespace

// The server is down: the run waits on disk, outlives the game, and goes out exactly once when
// the server is back.
TEST_F(OnlineFixture, QueuedRunSurvivesADownServerAndArrivesOnce) {
    // The number is kept so that the server can later come up exactly where the waiting run is to
    // be sent.
    const int port = FreePort();
    Start(port);
    online->SubmitRun(3, Replay("won-run").string());
    // Both conditions are needed: a queued run alone does not show that a try was made and failed.
    ASSERT_TRUE(Until([&] { return Outbox() == 1 && online->reach() == OnlineGamesService::Reach::Offline; }));
    online.reset();  // the game quits with the run unsent
    EXPECT_EQ(Outbox(), 1u);

    FakeServer server;
    server.Start(port);
    Start(port);
    ASSERT_TRUE(Until([&] { return online->lastSent().has_value(); }));
    EXPECT_EQ(online->lastSent()->rank, 1);
    EXPECT_EQ(online->lastSent()->board, "level-3");
    EXPECT_EQ(Outbox(), 0u);
    // Later tries find nothing to send.
    online->RetryNow();
    ASSERT_TRUE(Until([&] { return online->Idle(); }));
    // The service ends before the count is read, so no further request can arrive after it.
    online.reset();
    ASSERT_EQ(server.Count(), 1u);
    EXPECT_EQ(nlohmann::json::parse(server.received[0])["level"], 3);
    EXPECT_EQ(nlohmann::json::parse(server.received[0])["replay"], "won-run");
}

// A run leaves the queue only on an answer that settles it: accepted, or refused for good.
// A busy or failing server keeps it for the next try.
TEST_F(OnlineFixture, OnlySettlingAnswersTakeARunOffTheQueue) {
    struct Case {
        int status;
        const char* answer;
        bool kept;
        const char* refused;
    };
    // 200 and the refusals 400, 403, 409 and 422 settle a run; 429, 500 and 503 do not. When the
    // answer holds no readable error, as with "not json", the status itself becomes the reason:
    // "HTTP 400".
    const Case cases[] = {
        {200, R"({"status":"accepted","run":"x","score":5,"rank":7,"board":"level-2"})", false, ""},
        {422, R"({"error":"replay does not verify: score"})", false, "replay does not verify: score"},
        {403, R"({"error":"bad signature"})", false, "bad signature"},
        {409, R"({"error":"replay version 1, server 2"})", false, "replay version 1, server 2"},
        {400, "not json", false, "HTTP 400"},
        {429, R"({"error":"rate limited","retry_after":60})", true, ""},
        {503, R"({"error":"busy, retry","retry_after":1})", true, ""},
        {500, "", true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        FakeServer server;
        server.status = c.status;
        server.answer = c.answer;
        server.Start();
        Start(server.port);
        // The status makes each replay's bytes different, so no case queues a run equal to an
        // earlier one.
        online->SubmitRun(2, Replay(std::string("run-") + std::to_string(c.status)).string());
        // Count shows that the request arrived, Idle that the service has finished with the
        // answer; the queue is judged only after both.
        ASSERT_TRUE(Until([&] { return server.Count() >= 1 && online->Idle(); }));
        if (c.kept) {
            EXPECT_EQ(Outbox(), 1u);
            EXPECT_FALSE(online->lastSent());
        } else {
            ASSERT_TRUE(Until([&] { return online->lastSent().has_value(); }));
            EXPECT_EQ(Outbox(), 0u);
            EXPECT_EQ(online->lastSent()->refused, c.refused);
        }
        online.reset();
        // The cases share one folder, so a kept run would otherwise be sent to the next case's
        // server. The service is ended first, and the names are collected before the first file is
        // removed.
        for (const std::string& f : FilesIn(dir.path / OnlineGamesService::kOutbox)) fs::remove(dir.path / OnlineGamesService::kOutbox / f);
    }
}

// The settings file keeps the server, the switch and the name; a refused name changes nothing.
TEST_F(OnlineFixture, SettingsAreKeptAndBadNamesRefused) {
    const int port = FreePort();
    Start(port);
    EXPECT_EQ(online->name(), "Pilot aaaa");
    // The fixture's own rule refuses names under three bytes, and its text comes back unchanged;
    // an empty result means the name was taken.
    EXPECT_EQ(online->SetName("x"), "too short");
    EXPECT_EQ(online->SetName("Nova"), "");
    online->SetEnabled(false);
    EXPECT_EQ(online->reach(), OnlineGamesService::Reach::Off);
    // Off: nothing is queued or sent.
    online->SubmitRun(1, Replay("off-run").string());
    // Ticking on gives a wrongly accepted run the chance to show up in the outbox before it is
    // counted.
    ASSERT_TRUE(Until([&] { return online->Idle(); }));
    EXPECT_EQ(Outbox(), 0u);
    // The first service is gone before the second opens, so the name and the switch can only come
    // from the folder.
    online.reset();
    platform::OnlineIdentity id;
    id.player = std::string(64, 'a');
    OnlineGamesService again(OnlineGamesService::Options{dir.path, ""}, id);
    EXPECT_EQ(again.name(), "Nova");
    EXPECT_FALSE(again.enabled());
    EXPECT_EQ(again.url(), "http://127.0.0.1:" + std::to_string(port));
}
