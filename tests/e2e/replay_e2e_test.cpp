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

struct Recorded {
    fs::path file;
    game::replay::Replay replay;
};

Recorded Record(const std::string& name, const std::string& args, std::vector<std::string> script) {
    const fs::path dir = e2e::TempDirTutorialDone(name);
    e2e::Result r = e2e::Run(args + " --data-dir " + dir.string(), script);
    EXPECT_EQ(r.answers.size(), script.size()) << name << r.out.substr(0, 1500);
    Recorded out;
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
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Recorded rec = Record(std::string("replay-") + c.name, c.args, c.script);
        ASSERT_FALSE(rec.file.empty());
        EXPECT_GE(rec.replay.hashes.size(), 3u) << "long enough for a few checksums";
        if (std::string(c.name) == "continue") {
            EXPECT_EQ(rec.replay.outcome.continues, 1) << rec.file << " steps " << rec.replay.outcome.steps << " level " << rec.replay.level;
        }
        const e2e::Result v = Verify(rec.file);
        EXPECT_EQ(v.status, 0) << v.out;
        const json j = json::parse(v.out, nullptr, false);
        ASSERT_TRUE(j.is_object()) << v.out;
        EXPECT_EQ(j["verified"], true);
        EXPECT_EQ(j["steps"], rec.replay.outcome.steps);
        EXPECT_EQ(j["score"], rec.replay.outcome.score);
        EXPECT_EQ(j["continues"], rec.replay.outcome.continues);
        EXPECT_LT(fs::file_size(rec.file), 16u * 1024) << "a few kB for this much play";
    }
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
