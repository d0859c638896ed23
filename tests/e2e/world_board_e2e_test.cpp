#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "E2eSupport.h"

using nlohmann::json;

namespace {

// A loopback port nothing listens on: the score server that cannot be reached.
int ClosedPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    const bool ok = ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
                    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0;
    ::close(fd);
    return ok ? ntohs(a.sin_port) : 1;
}

const std::string kBoard = "Canvas/WorldBoard/Screen/Panel/";
const std::string kEntry = "Canvas/WorldBoard/NameEntry/Panel/";

json Ask(e2e::Running& game, const std::string& line) { return json::parse(game.Send(line), nullptr, false); }

// The texts of the elements named `name` on screen.
std::vector<std::string> Texts(const json& ui, const std::string& name) {
    std::vector<std::string> out;
    for (const json& e : ui["elements"])
        if (e["name"] == name) out.push_back(e["text"]);
    return out;
}

}  // namespace

// With the score server out of reach the world board says so and shows the scores kept on this
// machine. Its name entry is worked by its keys: a name the board would not take is refused with
// the reason and changes nothing, a good one is kept; the back key closes the entry, then the board.
TEST(WorldBoard, OfflineItShowsTheLocalScoresAndItsNameEntryChecksTheName) {
    auto dir = e2e::TempDirTutorialDone("world-board");
    std::ofstream(dir / "leaderboard.json")
        << R"({"player":"Pilot","scores":[{"score":1200,"date":"2027-01-02T10:00:00","order":0},)"
        << R"({"score":3400,"date":"2027-01-03T11:20:00","order":1}]})";
    e2e::Running game("--automation --data-dir " + dir.string() + " --leaderboard-url http://127.0.0.1:" +
                      std::to_string(ClosedPort()));
    Ask(game, e2e::lines::Step(30));
    Ask(game, e2e::lines::Click("Canvas/Home/btnRanking"));
    // The answer comes from the network on its own thread: steps until it is in, bounded.
    json ui;
    for (int i = 0; i < 300; ++i) {
        Ask(game, e2e::lines::Step(2));
        ui = Ask(game, e2e::lines::kUi);
        const auto status = Texts(ui, "txtStatus");
        if (!status.empty() && status[0].starts_with("Offline")) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_EQ(Texts(ui, "txtStatus").size(), 1u) << ui;
    EXPECT_TRUE(Texts(ui, "txtStatus")[0].starts_with("Offline: the score server cannot be reached")) << ui;
    EXPECT_EQ(Texts(ui, "txtScore"), (std::vector<std::string>{"3,400", "1,200"}));
    EXPECT_EQ(Texts(ui, "txtBoard"), std::vector<std::string>{"ON THIS MACHINE"});
    EXPECT_EQ(Ask(game, e2e::lines::kState)["overlay"], "WorldBoard");

    Ask(game, e2e::lines::Click(kBoard + "btnName"));
    Ask(game, e2e::lines::Step(2));
    const std::string start = Texts(Ask(game, e2e::lines::kUi), "txtField").at(0);  // "Pilot 1a2b_"
    for (size_t i = 0; i + 1 < start.size(); ++i) Ask(game, e2e::lines::Click(kEntry + "keyDelete"));
    Ask(game, e2e::lines::Click(kEntry + "key10"));  // Q
    Ask(game, e2e::lines::Click(kEntry + "btnNameOk"));
    Ask(game, e2e::lines::Step(2));
    ui = Ask(game, e2e::lines::kUi);
    EXPECT_EQ(Ask(game, e2e::lines::kState)["overlay"], "NameEntry");
    EXPECT_EQ(Texts(ui, "txtField"), std::vector<std::string>{"Q_"});
    EXPECT_EQ(Texts(ui, "txtNameError"), std::vector<std::string>{"a name is 3 to 16 characters long"});
    EXPECT_EQ(json::parse(e2e::Slurp(dir / "online.json"))["name"], start.substr(0, start.size() - 1));

    for (const char* k : {"keyCase", "key11", "keySpace", "key12"}) Ask(game, e2e::lines::Click(kEntry + k));  // w, space, e
    Ask(game, e2e::lines::Click(kEntry + "btnNameOk"));
    Ask(game, e2e::lines::Step(2));
    EXPECT_EQ(Ask(game, e2e::lines::kState)["overlay"], "WorldBoard");
    EXPECT_EQ(json::parse(e2e::Slurp(dir / "online.json"))["name"], "Qw e");

    Ask(game, e2e::lines::Click(kBoard + "btnName"));
    Ask(game, e2e::lines::Step(2));
    Ask(game, R"({"op":"key","key":"back"})");
    Ask(game, e2e::lines::Step(2));
    EXPECT_EQ(Ask(game, e2e::lines::kState)["overlay"], "WorldBoard");
    Ask(game, R"({"op":"key","key":"back"})");
    Ask(game, e2e::lines::Step(2));
    const json st = Ask(game, e2e::lines::kState);
    EXPECT_TRUE(st["overlay"].is_null()) << st;
    EXPECT_EQ(st["screen"], "HOME");
    EXPECT_EQ(game.Finish(), 0);
}
