#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "E2eSupport.h"
#include "replay/ReplayFile.h"

namespace fs = std::filesystem;
using nlohmann::json;
using namespace e2e::lines;

namespace {

// The latest recent replay the run in `dir` wrote.
fs::path LatestRecent(const fs::path& dir) {
    std::vector<fs::path> found;
    for (const auto& e : fs::directory_iterator(dir / "replays"))
        if (e.path().filename().string().rfind("recent-", 0) == 0) found.push_back(e.path());
    std::sort(found.begin(), found.end());
    EXPECT_FALSE(found.empty()) << dir;
    return found.empty() ? fs::path() : found.back();
}

e2e::Result Verify(const fs::path& file, const std::string& extra = "") {
    return e2e::Shell("SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy " + std::string(VEXAR_BINARY) + extra +
                      " --verify-replay '" + file.string() + "' 2>/dev/null");
}

// A sweep under the formation with the pointer held, its moves and the steps between them at
// uneven spacing, as a window's frames would bring them.
void Sweep(std::vector<std::string>& script, int moves) {
    script.push_back(Pointer("down", 360, 1200));
    for (int i = 0; i < moves; ++i) {
        script.push_back(Pointer("move", 150 + (i * 37) % 420, 1130 + (i % 5) * 17));
        if (i % 3 == 0) script.push_back(Pointer("move", 150 + (i * 53) % 420, 1150));
        script.push_back(Step(1 + (i * 7) % 5));
    }
    script.push_back(Pointer("up", 360, 1200));
}

// A veteran's attempt flown to the end: sweeps low under the formation, the moves and steps at
// uneven spacing, and whenever the ship is lost the continue bought with coins. A state line now
// and then (the answers show what the attempt met).
std::vector<std::string> VeteranRun(int level, int sweeps) {
    std::vector<std::string> s = {R"({"op":"set_pref","key":"KeyUpgradeData","string":)" + json(e2e::VeteranShips()).dump() + "}",
                                  R"({"op":"set_pref","key":"coin","int":20000})",
                                  R"({"op":"set_pref","key":"level","int":)" + std::to_string(level) + "}",
                                  R"({"op":"restart"})",
                                  Step(210),
                                  Pointer("down", 360, 1040)};
    for (int i = 0; i < sweeps; ++i) {
        const int k = i % 24;
        const int x = 60 + 50 * (k < 12 ? k : 24 - k);
        s.push_back(Pointer("move", x, 1040));
        if (i % 3 == 0) s.push_back(Pointer("move", x + 9, 1032));
        s.push_back(Step(6 + (i * 5) % 9));
        if (i % 10 == 0) s.push_back(kState);
        if (i % 12 == 11) {
            s.insert(s.end(), {Pointer("up", x, 1040), R"({"op":"click","name":"btnBuyCoin"})", Step(20), Pointer("down", x, 1040)});
        }
    }
    s.push_back(Pointer("up", 360, 1040));
    return s;
}

struct Recorded {
    fs::path file;
    game::replay::Replay replay;
    std::vector<json> answers;
};

Recorded Record(const std::string& name, const std::string& args, std::vector<std::string> script) {
    const fs::path dir = e2e::TempDirTutorialDone(name);
    e2e::Result r = e2e::Run(args + " --data-dir " + dir.string(), script);
    EXPECT_EQ(r.answers.size(), script.size()) << name << r.out.substr(0, 1500);
    Recorded out;
    out.answers = r.answers;
    out.file = LatestRecent(dir);
    std::string error;
    EXPECT_TRUE(game::replay::Read(e2e::Slurp(out.file), out.replay, error)) << error;
    return out;
}

// Attempts recorded through the menus and across a bought continue, their input arriving between
// steps at uneven spacing, re-run without drawing with every checksum equal and the same outcome.
TEST(Replay, RecordedAttemptsVerifyWithEveryChecksumEqual) {
    struct Case {
        const char* name;
        std::string args;
        std::vector<std::string> script;
    };
    std::vector<Case> cases;
    {  // level 1 from the home screen, with a pause on the way
        std::vector<std::string> s = {Step(30), Click("Canvas/Home/btnPlay"), Step(30),
                                      Click("Canvas/SelectLevel/Map/Content/Level1"), Step(30),
                                      Click("Canvas/SelectLevel/PanelShop/objStart"), Step(200)};
        Sweep(s, 60);
        s.insert(s.end(), {R"({"op":"click","name":"btnPause"})", Step(13), R"({"op":"click","name":"btnResume"})"});
        Sweep(s, 60);
        cases.push_back({"menus", "--automation --seed 21", s});
    }
    {  // shot down in level 5, the continue bought with coins, played on
        std::vector<std::string> s = {R"({"op":"set_pref","key":"coin","int":900})", R"({"op":"restart"})", Step(200),
                                      Pointer("down", 360, 1200)};
        // Flown up into the formation.
        for (int i = 0; i < 60; ++i) s.insert(s.end(), {Pointer("move", 200 + (i * 41) % 320, std::max(400, 1200 - i * 20)), Step(1 + i % 4)});
        // The offer comes a while after the fatal hit; a press before it finds no button.
        for (int i = 0; i < 30; ++i) s.insert(s.end(), {Step(30), R"({"op":"click","name":"btnBuyCoin"})"});
        Sweep(s, 60);
        cases.push_back({"continue", "--automation --seed 8 --play-level 5", s});
    }
    // Level 5 won by a veteran through its boss, with continues bought on the way.
    cases.push_back({"boss", "--automation --ads nofill --seed 4 --play-level 5", VeteranRun(5, 1500)});
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Recorded rec = Record(std::string("replay-") + c.name, c.args, c.script);
        ASSERT_FALSE(rec.file.empty());
        EXPECT_GE(rec.replay.hashes.size(), 3u) << "long enough for a few checksums";
        if (std::string(c.name) == "continue") {
            EXPECT_EQ(rec.replay.outcome.continues, 1) << rec.file << " steps " << rec.replay.outcome.steps << " level " << rec.replay.level;
        }
        if (std::string(c.name) == "boss") {
            EXPECT_TRUE(rec.replay.outcome.won) << rec.file;
            EXPECT_GE(rec.replay.outcome.continues, 1);
            const bool bossSeen = std::any_of(rec.answers.begin(), rec.answers.end(), [](const json& a) {
                return a.contains("boss") && a["boss"].is_object();
            });
            EXPECT_TRUE(bossSeen) << "the attempt never reached the boss";
        }
        const e2e::Result v = Verify(rec.file);
        EXPECT_EQ(v.status, 0) << v.out;
        const json j = json::parse(v.out, nullptr, false);
        ASSERT_TRUE(j.is_object()) << v.out;
        EXPECT_EQ(j["verified"], true);
        EXPECT_EQ(j["steps"], rec.replay.outcome.steps);
        EXPECT_EQ(j["score"], rec.replay.outcome.score);
        EXPECT_EQ(j["continues"], rec.replay.outcome.continues);
        EXPECT_EQ(j["outcome"], rec.replay.outcome.won ? "won" : "lost");
        EXPECT_LT(fs::file_size(rec.file), 16u * 1024) << "a few kB for this much play";
    }
}

// The store's every entry but the latest time the game saw the clock (which the player's own game,
// started again, moves on).
json Prefs(e2e::Running& game) {
    json p = json::parse(game.Send(R"({"op":"prefs"})"), nullptr, false)["prefs"];
    p.erase("KeyClockSeen");
    return p;
}

std::vector<std::string> Listing(const fs::path& dir) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

// A won attempt that paid coins and unlocked the next level, watched in the game from the victory
// panel (a press) and then from the level map (the keys): it plays to its end as recorded (paying and unlocking in a
// folder of its own), the watcher's controls answer, and leaving comes back to the level map
// with the player's stored data and replays exactly as they were.
TEST(Replay, WatchedInTheGameChangesNothingOfThePlayers) {
    const fs::path dir = e2e::TempDirTutorialDone("replay-watch");
    e2e::Running game("--automation --ads nofill --seed 4 --play-level 1 --data-dir " + dir.string());
    for (const std::string& line : VeteranRun(1, 700)) ASSERT_FALSE(game.Send(line).empty()) << line;
    json s = json::parse(game.Send(kState));
    ASSERT_EQ(s["panel"], "victory") << s;
    const int coinsBefore = s["coins"].get<int>();
    // The watcher has the music off, the recorded player had it on: the replay is heard the watcher's way.
    game.Send(R"({"op":"set_pref","key":"music","int":1})");

    struct Entry {
        const char* button;  // where watching starts
        const char* before;  // the screen it is on
    };
    for (const Entry& entry : {Entry{"btnWatchReplay", "GAMEPLAY"}, Entry{"btnWatchBest1", "SELECTLEVEL"}}) {
        SCOPED_TRACE(entry.button);
        const json before = Prefs(game);
        ASSERT_TRUE(before.is_object());
        EXPECT_EQ(before["max"], 2) << "the win unlocked level 2";
        const std::vector<std::string> replays = Listing(dir / "replays");
        ASSERT_EQ(json::parse(game.Send(kState))["screen"], entry.before);
        if (std::string(entry.before) == "SELECTLEVEL") {
            // The map's button is in the focus ring's reach: moved onto with the keys and pressed.
            std::string focus;
            for (int i = 0; i < 12 && !focus.ends_with(entry.button); ++i) {
                game.Send(std::string(R"({"op":"key","key":")") + (i % 3 == 2 ? "left" : "down") + R"("})");
                const json f = json::parse(game.Send(kState))["focus"];
                focus = f.is_string() ? f.get<std::string>() : "";
            }
            ASSERT_TRUE(focus.ends_with(entry.button)) << "the focus never reached it: " << focus;
            game.Send(R"({"op":"key","key":"submit"})");
        } else {
            ASSERT_EQ(json::parse(game.Send(R"({"op":"click","name":")" + std::string(entry.button) + R"("})"))["ok"], true);
        }
        game.Send(Step(30));
        s = json::parse(game.Send(kState));
        ASSERT_TRUE(s["replay"].is_object()) << "not watching: " << s;
        EXPECT_EQ(s["screen"], "GAMEPLAY");
        EXPECT_EQ(s["music"], false);

        game.Send(Step(300));
        ASSERT_GT(json::parse(game.Send(kState))["replay"]["step"].get<long long>(), 100) << "under way";
        // The controls: keys and controller buttons as the window brings them, and a press.
        struct Press {
            const char* line;
            int speed;
            bool held;
            const char* focus;
        };
        for (const Press& p : {Press{R"("key":"2")", 2, false, "btnReplayHold"},
                               Press{R"("key":"space")", 0, true, "btnReplayHold"},
                               Press{R"("key":"right")", 0, true, "btnReplayHold"},  // shows the ring first
                               Press{R"("key":"right")", 0, true, "btnReplay1x"},
                               Press{R"("button":"dpright")", 0, true, "btnReplay2x"},
                               Press{R"("button":"dpright")", 0, true, "btnReplay4x"},
                               Press{R"("key":"enter")", 0, true, "btnReplay4x"},
                               Press{R"("button":"start")", 4, false, "btnReplay4x"},
                               Press{R"("button":"leftshoulder")", 2, false, "btnReplay4x"},
                               Press{R"("click":"btnReplayHold")", 0, true, "btnReplay4x"},
                               Press{R"("click":"btnReplay1x")", 0, true, "btnReplay4x"},
                               Press{R"("key":"p")", 1, false, "btnReplay4x"},
                               Press{R"("button":"x")", 1, false, "btnReplay4x"}}) {  // from the start again
            const json a = json::parse(game.Send(R"({"op":"watcher",)" + std::string(p.line) + "}"));
            EXPECT_EQ(a["speed"], p.speed) << p.line << " " << a;
            EXPECT_EQ(a["held"], p.held) << p.line;
            EXPECT_EQ(a["focus"], p.focus) << p.line;
        }
        game.Send(Step(2));
        s = json::parse(game.Send(kState));
        EXPECT_LT(s["replay"]["step"].get<long long>(), 10) << "started over: " << s["replay"];
        // Only the recording plays the game: a key pressed meanwhile never reaches it.
        game.Send(R"({"op":"key","key":"pause"})");
        for (int i = 0; i < 80 && !s["replay"]["finished"].get<bool>(); ++i) {
            game.Send(Step(120));
            s = json::parse(game.Send(kState));
        }
        ASSERT_TRUE(s["replay"]["finished"].get<bool>()) << s;
        EXPECT_EQ(s["replay"]["divergedAt"], -1) << "watched otherwise than it was played";
        EXPECT_EQ(s["panel"], "victory");
        EXPECT_GT(s["coins"].get<int>(), 0) << "the replay's own balance";

        const json left = json::parse(game.Send(R"({"op":"watcher","key":"escape"})"));
        EXPECT_EQ(left["ok"], true) << left;
        game.Send(Step(5));
        s = json::parse(game.Send(kState));
        EXPECT_EQ(s["screen"], "SELECTLEVEL") << "back on the level map";
        EXPECT_FALSE(s.contains("replay"));
        EXPECT_EQ(s["coins"], coinsBefore);
        EXPECT_EQ(Prefs(game), before) << "the player's data changed";
        EXPECT_EQ(Listing(dir / "replays"), replays) << "the watched attempt was recorded";
        EXPECT_EQ(json::parse(game.Send(R"({"op":"watcher","key":"escape"})"))["ok"], false) << "still watching";
    }
    EXPECT_EQ(game.Finish(), 0);
}

// Game data changed after recording: the replay is refused naming both data versions; played
// anyway (the recorded version made to match), the change shows at the first checksum after it
// takes effect.
TEST(Replay, ChangedTuningIsRefusedAndCaughtAtTheFirstDivergentStep) {
    std::vector<std::string> s = {Step(200)};
    Sweep(s, 150);
    const Recorded rec = Record("replay-tuning", "--automation --seed 3 --play-level 1", s);
    ASSERT_FALSE(rec.file.empty());

    const fs::path assets = e2e::TempDir("replay-tuning-assets");
    fs::copy(fs::path(VEXAR_SOURCE_DIR) / "assets", assets, fs::copy_options::recursive);
    {  // the first wave's enemies twice as tough
        const fs::path f = assets / "Maps" / "Map1.json";
        json map = json::parse(e2e::Slurp(f));
        int changed = 0;
        std::function<void(json&)> tougher = [&](json& j) {
            if (j.is_object() && j.contains("Health") && j["Health"].is_number_integer()) {
                j["Health"] = j["Health"].get<int>() * 2;
                ++changed;
            }
            if (j.is_structured())
                for (json& v : j) tougher(v);
        };
        tougher(map["lsInfo"][0]);
        ASSERT_GT(changed, 0) << "Map1.json: the first wave has no Health";
        std::ofstream(f) << map.dump(1);
    }
    const e2e::Result refused = Verify(rec.file, " --assets '" + assets.string() + "'");
    EXPECT_EQ(refused.status, 2) << refused.out;
    EXPECT_NE(refused.out.find(rec.replay.dataVersion), std::string::npos) << refused.out;
    EXPECT_NE(refused.out.find("this game's data is version d-"), std::string::npos) << refused.out;

    // The same replay, its data version set to the changed data's.
    const fs::path plain = e2e::TempDir("replay-tuning-probe");
    {
        const e2e::Result probe = e2e::Shell("SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy " + std::string(VEXAR_BINARY) +
                                             " --assets '" + assets.string() + "' --headless --play-level 1 --frames 400 --data-dir " +
                                             plain.string() + " >/dev/null");
        ASSERT_EQ(probe.status, 0) << probe.out;
    }
    game::replay::Replay changedData;
    std::string error;
    const fs::path probeFile = LatestRecent(plain);
    ASSERT_TRUE(game::replay::Read(e2e::Slurp(probeFile), changedData, error)) << error;
    game::replay::Replay r = rec.replay;
    r.dataVersion = changedData.dataVersion;
    const fs::path patched = plain / "patched.vxr";
    std::ofstream(patched, std::ios::binary) << game::replay::Write(r);
    const e2e::Result v = Verify(patched, " --assets '" + assets.string() + "'");
    EXPECT_EQ(v.status, 3) << v.out;
    const json j = json::parse(v.out, nullptr, false);
    ASSERT_TRUE(j.is_object()) << v.out;
    EXPECT_EQ(j["verified"], false);
    ASSERT_TRUE(j["divergedAt"].is_number()) << v.out;
    const long long at = j["divergedAt"].get<long long>();
    EXPECT_EQ(at % game::replay::kHashEvery, 0) << "found at a checksum";
    EXPECT_GT(at, 0);
    EXPECT_LT(at, rec.replay.outcome.steps) << "before the end: the first checksum that differs";
}

// A file the game cannot read says which part is at fault and exits 2.
// The balance bot plays as a player does (its rocket, the continue offer and an ad's close button
// pressed through the input), so the attempt it keeps re-runs to the same end: a clean win, and a
// loss after both continues were taken and the offer then closed.
TEST(Replay, TheBotsKeptAttemptVerifies) {
    struct Case {
        int level, seed;
        const char* pilot;
        bool won;
        int continues;
    };
    const fs::path dir = e2e::TempDir("replay-bot");
    for (const Case& c : {Case{1, 1, "super", true, 0}, Case{5, 1, "human", false, 2}}) {
        const std::string name = "level" + std::to_string(c.level) + "-" + c.pilot;
        SCOPED_TRACE(name);
        const fs::path file = dir / (name + ".vxr"), out = dir / (name + ".json");
        const e2e::Result played = e2e::Shell(
            "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy " + std::string(VEXAR_BOT_PROGRAM) + " --level " +
            std::to_string(c.level) + " --seed " + std::to_string(c.seed) + " --pilot " + c.pilot + " --assets '" +
            VEXAR_SOURCE_DIR + "/assets' --replay '" + file.string() + "' --out '" + out.string() + "' 2>/dev/null");
        ASSERT_EQ(played.status, 0) << played.out;
        const json bot = json::parse(e2e::Slurp(out), nullptr, false);
        ASSERT_TRUE(bot.is_object()) << e2e::Slurp(out);
        EXPECT_EQ(bot["won"], c.won);
        EXPECT_EQ(bot["continues"], c.continues);

        const e2e::Result v = Verify(file);
        const json j = json::parse(v.out, nullptr, false);
        ASSERT_TRUE(j.is_object()) << v.out;
        EXPECT_EQ(j["verified"], true);
        EXPECT_EQ(j["continues"], bot["continues"]);
        EXPECT_EQ(j["score"], bot["score"]);
        EXPECT_EQ(j["outcome"], bot["won"].get<bool>() ? "won" : "lost");
    }
    fs::remove_all(dir);
}

TEST(Replay, UnreadableFilesNameTheirFault) {
    const fs::path dir = e2e::TempDir("replay-bad");
    struct Case {
        std::string bytes;
        const char* says;
    };
    game::replay::Replay r;
    r.level = 1;
    r.gameVersion = "x";
    const std::string good = game::replay::Write(r);
    std::string noLevel = good;
    noLevel.replace(noLevel.find("\"level\":1"), 9, "\"levez\":1");
    for (const Case& c : {Case{"hello", "not a replay"}, Case{good.substr(0, good.size() - 3), "hashes"},
                          Case{noLevel, "field 'level': missing"}}) {
        const fs::path f = dir / "bad.vxr";
        std::ofstream(f, std::ios::binary | std::ios::trunc) << c.bytes;
        const e2e::Result v = Verify(f);
        EXPECT_EQ(v.status, 2) << v.out;
        EXPECT_NE(v.out.find(c.says), std::string::npos) << v.out;
        EXPECT_NE(v.out.find(f.string()), std::string::npos) << v.out;
    }
    const e2e::Result missing = Verify(dir / "none.vxr");
    EXPECT_EQ(missing.status, 2);
}

}  // namespace
