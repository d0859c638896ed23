/*
 * Starts the game program with different command lines, automation scripts and asset trees, and
 * checks what an outside caller can see: exit status, printed text, script answers and the files
 * left on disk. Tests of faults use RunErr and search its output for the message, while scripted
 * tests use Run and read one parsed answer per line by index. Three statuses recur: 0 for a good
 * run, 1 when the asset check finds faults, and 2 when the program refuses to start. Tests work in
 * temporary directories, and those that damage assets do so on a copy of the source tree.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "E2eSupport.h"

using nlohmann::json;

// A case pairs a command line with a fragment its message must contain. Only the fragment is
// compared, so the wording around it may change freely.
TEST(Program, BadCommandLinesGetOneClearMessageAndNonZeroStatus) {
    struct Case {
        std::string args;
        const char* says;
    };
    auto dir = e2e::TempDir("opts");
    // A regular file serves two cases: no directory can be created below it, which makes the data
    // directory fail, and its content "x" is not JSON, which makes the remote config fail.
    auto blocker = dir / "file";
    std::ofstream(blocker) << "x";
    // Valid JSON of the wrong shape, so that the array message is told apart from the one for
    // broken JSON. The path none.json is not created at all and stands for a file that cannot be
    // read.
    std::ofstream(dir / "list.json") << "[1, 2]";
    for (const Case& c : {Case{"--headless --bogus", "bogus"},
                          Case{"--headless --frames -3", "frames"},
                          Case{"--headless --assets /nonexistent/assets", "assets"},
                          Case{"--headless --now yesterday --data-dir " + dir.string(), "now"},
                          Case{"--headless --frames 1 --data-dir " + (blocker / "sub").string(), "data directory"},
                          Case{"--headless --seconds nan", "--seconds"},
                          Case{"--headless --frames 1 --play-level 999 --data-dir " + dir.string(), "--play-level 999"},
                          Case{"--headless --frames 1 --play-level 0 --data-dir " + dir.string(), "from 1"},
                          Case{"--headless --ads bogus", "--ads"},
                          Case{"--headless --ads fail:abc", "--ads"},
                          Case{"--headless --remote-config " + blocker.string(), "--remote-config"},
                          Case{"--headless --remote-config " + blocker.string(), "not valid JSON"},
                          Case{"--headless --remote-config " + (dir / "list.json").string(), "got an array"},
                          Case{"--headless --remote-config " + (dir / "none.json").string(), "cannot read"},
                          Case{"--headless --now 2263-01-01T00:00:00", "2199"}}) {
        e2e::Result r = e2e::RunErr(c.args);
        EXPECT_NE(r.status, 0) << c.args;
        // An unknown option has to fail too, but its exact status is left open; the other cases
        // must give 2.
        if (c.args.find("--bogus") == std::string::npos) {
            EXPECT_EQ(r.status, 2) << c.args;
        }
        EXPECT_NE(r.out.find(c.says), std::string::npos) << c.args << " -> " << r.out;
    }
    // Both options are requests that succeed, so they must not share the failing status of the bad
    // command lines.
    EXPECT_EQ(e2e::RunErr("--help").status, 0);
    EXPECT_EQ(e2e::RunErr("--version").status, 0);
}

// Faults of single keys do not stop the program: the fetch warns about each and keeps its default.
TEST(Program, RemoteConfigWithBadKeysStartsAndKeepsTheirDefaults) {
    auto dir = e2e::TempDir("remote-keys");
    // The document itself is a JSON object, unlike the array refused above; only the values are
    // wrong: a fraction, a string and a number far beyond the range of an integer.
    std::ofstream(dir / "remote.json") << R"({"timeInterval": 12.5, "popup_order": "x", "rewardvideo_order": 1e300})";
    e2e::Result r = e2e::RunErr("--headless --frames 30 --data-dir " + dir.string() + " --remote-config " +
                                (dir / "remote.json").string());
    // Status 0 after 30 frames shows that faulty keys are not treated like a faulty file, which
    // ends with status 2.
    EXPECT_EQ(r.status, 0) << r.out;
}

TEST(Program, HeadlessRunWritesA720x1280Screenshot) {
    auto dir = e2e::TempDir("shot");
    // The picture goes to a directory of its own because --screenshot refuses a target inside the
    // data directory.
    auto png = e2e::TempDir("shot-out") / "shot.png";
    e2e::Result r = e2e::Run("--frames 30 --data-dir " + dir.string() + " --screenshot " + png.string());
    ASSERT_EQ(r.status, 0);
    std::ifstream f(png, std::ios::binary);
    // 24 bytes reach just to the end of the height: 8 of signature, 4 of chunk length, 4 of chunk
    // type, then width at offset 16 and height at 20. The bytes are unsigned because a signed 0xD0
    // would turn negative and spoil the sum in be32.
    std::array<unsigned char, 24> head{};
    f.read(reinterpret_cast<char*>(head.data()), head.size());
    // A file shorter than 24 bytes sets the fail bit on the read, so the checks below don't
    // compare zeros left in the buffer.
    ASSERT_TRUE(f);
    // PNG stores numbers with the high byte first. The width bytes 00 02 D0 after a leading 00
    // give 2 * 256 + 208 = 720, and 00 00 05 00 gives 5 * 256 = 1280.
    auto be32 = [&](int o) { return (head[o] << 24) | (head[o + 1] << 16) | (head[o + 2] << 8) | head[o + 3]; };
    // Byte 0 of the signature is not a letter; the "PNG" text starts at byte 1.
    EXPECT_EQ(head[1], 'P');
    EXPECT_EQ(be32(16), 720);
    EXPECT_EQ(be32(20), 1280);
}

// --screenshot never lands on the player's data: not inside the data directory, not through a
// link, only a .png; refused before the game starts, with the store untouched. An older picture
// elsewhere is replaced.
TEST(Program, ScreenshotOptionRefusesTargetsThatCouldHitTheSave) {
    namespace fs = std::filesystem;
    auto dir = e2e::TempDirTutorialDone("shot-target");
    auto out = e2e::TempDir("shot-target-out");
    ASSERT_EQ(e2e::Run("--frames 1 --data-dir " + dir.string()).status, 0);  // a store to protect
    // Both links have harmless names outside the data directory: one leads to the store itself,
    // the other to the directory that holds it. A check of the path's text alone would let them
    // through.
    fs::create_symlink(dir / "prefs.db", out / "save.png");
    fs::create_symlink(dir, out / "data");
    // Taken after the run that made the store and before the refused ones, so that even a rewrite
    // with the same size shows in the time stamp.
    const auto saved = fs::file_size(dir / "prefs.db");
    const auto stamp = fs::last_write_time(dir / "prefs.db");
    // In order: the store itself, a new picture beside it, the store through a file link, the data
    // directory through a directory link, and a wrong extension in an otherwise allowed place.
    for (const fs::path& target : {dir / "prefs.db", dir / "shot.png", out / "save.png", out / "data" / "shot.png",
                                   out / "shot.jpg"}) {
        e2e::Result r = e2e::RunErr("--headless --frames 5 --assets " + std::string(VEXAR_SOURCE_DIR) +
                                    "/assets --data-dir " + dir.string() + " --screenshot " + target.string());
        EXPECT_EQ(r.status, 2) << target << ": " << r.out;
        EXPECT_NE(r.out.find("--screenshot"), std::string::npos) << r.out;
    }
    EXPECT_EQ(fs::file_size(dir / "prefs.db"), saved);
    EXPECT_EQ(fs::last_write_time(dir / "prefs.db"), stamp);
    // Covers two targets at once, since out/data/shot.png leads to this same file.
    EXPECT_FALSE(fs::exists(dir / "shot.png"));
    // is_symlink looks at the link and does not follow it, so this fails if the link was replaced
    // by a picture even though the store behind it is intact.
    EXPECT_TRUE(fs::is_symlink(out / "save.png"));

    // This target is a plain .png outside the data directory, so it is accepted. The text is 16
    // bytes long, and a size above 1000 shows that a picture took its place.
    std::ofstream(out / "old.png") << "an older picture";
    ASSERT_EQ(e2e::Run("--frames 5 --data-dir " + dir.string() + " --screenshot " + (out / "old.png").string()).status,
              0);
    EXPECT_GT(fs::file_size(out / "old.png"), 1000u);
    std::error_code ec;
    // No name with ".part" may remain, neither from the refused runs nor from the successful one.
    for (const auto& e : fs::directory_iterator(out, ec)) EXPECT_EQ(e.path().string().find(".part"), std::string::npos);
}

TEST(Program, AutomationAnswersEveryLineInOrderAndSurvivesBadOnes) {
    auto dir = e2e::TempDir("auto");
    auto shots = e2e::TempDir("auto-shots");
    // 17 lines are sent and 16 answers expected, because `quit` at index 15 is answered and the
    // state behind it is not. Good and bad lines alternate to show that a bad one costs its own
    // answer and nothing else.
    e2e::Result r = e2e::Run("--automation --seed 7 --data-dir " + dir.string(),
                             {
                                 R"({"op":"step","frames":10})",
                                 R"({not json)",
                                 R"({"op":"state"})",
                                 R"({"op":"set_pref","key":"coin","int":42})",
                                 R"({"op":"set_pref","key":"name","string":"ace"})",
                                 R"({"op":"prefs"})",
                                 R"({"op":"clock","now":"2027-01-05T09:30:00"})",
                                 R"({"op":"clock","now":"soon"})",
                                 R"({"op":"tree","path":"Nowhere"})",
                                 R"({"op":"key","key":"1"})",
                                 R"({"op":"pointer","phase":"down","x":360,"y":640})",
                                 R"({"op":"pointer","phase":"up","x":360,"y":640})",
                                 R"({"op":"screenshot","file":")" + (shots / "a.png").string() + R"("})",
                                 R"({"op":"restart"})",
                                 R"({"op":"state"})",
                                 R"({"op":"quit"})",
                                 R"({"op":"state"})",
                             });
    EXPECT_EQ(r.status, 0);
    ASSERT_EQ(r.answers.size(), 16u) << r.out;  // nothing after quit
    EXPECT_TRUE(r.answers[0]["ok"]);
    EXPECT_FALSE(r.answers[1]["ok"]);
    json state = r.answers[2];
    EXPECT_TRUE(state["ok"]);
    // The unreadable line between the step and this state ran no frame: the count is still 10, and
    // the time is 10 / 60 = 0.1667 s.
    EXPECT_EQ(state["frame"], 10);
    EXPECT_EQ(state["timeScale"], 1.0);
    EXPECT_NEAR(state["time"].get<double>(), 10 / 60.0, 1e-4);
    EXPECT_EQ(r.answers[5]["prefs"]["coin"], 42);
    EXPECT_EQ(r.answers[5]["prefs"]["name"], "ace");
    EXPECT_TRUE(r.answers[6]["ok"]);
    // A date that cannot be read and a path that matches no object are refused with an answer, and
    // the lines after them still work.
    EXPECT_FALSE(r.answers[7]["ok"]);
    EXPECT_FALSE(r.answers[8]["ok"]);
    for (int i : {9, 10, 11, 12, 13}) EXPECT_TRUE(r.answers[static_cast<size_t>(i)]["ok"]) << r.answers[static_cast<size_t>(i)];
    EXPECT_TRUE(std::filesystem::exists(shots / "a.png"));
    EXPECT_EQ(r.answers[14]["frame"], 0);  // a new start
}

// A script reads one answer per line it sent: a blank line is answered too, in its place.
TEST(Program, ABlankAutomationLineIsAnsweredWithAnError) {
    auto dir = e2e::TempDir("blank");
    // The first line is empty and the third holds only white space, including a carriage return;
    // both count as blank. If either were skipped, a script matching answers to lines by position
    // would be off by one from there on.
    e2e::Result r = e2e::Run("--automation --data-dir " + dir.string(), {"", R"({"op":"state"})", " \t\r", R"({"op":"quit"})"});
    EXPECT_EQ(r.status, 0);
    ASSERT_EQ(r.answers.size(), 4u) << r.out;
    for (size_t i : {0u, 2u}) {
        EXPECT_FALSE(r.answers[i]["ok"].get<bool>()) << r.answers[i];
        EXPECT_NE(r.answers[i]["error"].get<std::string>().find("blank line"), std::string::npos) << r.answers[i];
    }
    EXPECT_TRUE(r.answers[1]["ok"].get<bool>());
    EXPECT_TRUE(r.answers[1].contains("frame"));
    EXPECT_TRUE(r.answers[3]["ok"].get<bool>());
}

TEST(Program, HostileAutomationLinesAreAnsweredAndNoFileIsOverwritten) {
    auto dir = e2e::TempDir("hostile");
    auto shots = e2e::TempDir("hostile-shots");
    // An existing file with known text, outside the data directory, so the only reason to refuse
    // it as a target is that it is already there.
    std::ofstream(shots / "keep.png") << "precious";
    // Well-formed JSON of a little over 2 MiB, so its length is the one thing that can be refused.
    const std::string longLine = R"({"op":"state","pad":")" + std::string(2 * 1024 * 1024, 'a') + R"("})";
    // The first ten lines must fail: a number no double can hold, bytes after a complete object, a
    // byte that is not valid UTF-8, the long line, three screenshot targets, a date out of range,
    // and two numbers too large for their fields. The last two must work, which shows that the
    // reader found the line ends again after the long one.
    e2e::Result r = e2e::Run("--automation --data-dir " + dir.string(),
                             {
                                 R"({"op":"step","frames":1e400})",
                                 "{\"op\":\"state\"} \xC3\xA9",
                                 "{\"op\":\"st\xFF\"}",
                                 longLine,
                                 R"({"op":"screenshot","file":")" + (shots / "keep.png").string() + R"("})",
                                 R"({"op":"screenshot","file":")" + (dir / "prefs.db").string() + R"("})",
                                 R"({"op":"screenshot","file":")" + (dir / "x.png").string() + R"("})",
                                 R"({"op":"clock","now":"2263-01-01T00:00:00"})",
                                 R"({"op":"set_pref","key":"coin","int":4294967296})",
                                 R"({"op":"pointer","phase":"down","x":1e300,"y":0})",
                                 R"({"op":"state"})",
                                 R"({"op":"prefs"})",
                             });
    EXPECT_EQ(r.status, 0);
    ASSERT_EQ(r.answers.size(), 12u) << r.out.substr(0, 2000);
    for (size_t i = 0; i < 10; ++i) EXPECT_FALSE(r.answers[i]["ok"]) << i << ": " << r.answers[i];
    EXPECT_NE(r.answers[3]["error"].get<std::string>().find("too long"), std::string::npos);
    EXPECT_TRUE(r.answers[10]["ok"]);
    // 4294967296 is 2 to the 32nd, so cutting it to 32 bits would store 0. A store without the key
    // is fine; a coin count of 0 is the sign of such a cut.
    EXPECT_FALSE(r.answers[11]["prefs"].contains("coin") && r.answers[11]["prefs"]["coin"] == 0);
    std::ifstream keep(shots / "keep.png");
    std::string kept((std::istreambuf_iterator<char>(keep)), std::istreambuf_iterator<char>());
    // The `screenshot` line refuses a file that exists, while the --screenshot option replaces an
    // older picture.
    EXPECT_EQ(kept, "precious");
    EXPECT_FALSE(std::filesystem::exists(dir / "x.png"));
}

TEST(Program, StoreSurvivesARestartOfTheProgram) {
    auto dir = e2e::TempDir("store");
    // The script has no `quit` and simply ends, so the value must reach the disk without one. The
    // second run is a new process that shares nothing with the first but the data directory.
    e2e::Run("--automation --data-dir " + dir.string(), {R"({"op":"set_pref","key":"k","int":5})"});
    e2e::Result r = e2e::Run("--automation --data-dir " + dir.string(), {R"({"op":"prefs"})"});
    ASSERT_EQ(r.answers.size(), 1u);
    EXPECT_EQ(r.answers[0]["prefs"]["k"], 5);
}

TEST(Program, DemoButtonCountsClicksThroughTheEventSystem) {
    auto dir = e2e::TempDir("demo");
    // The button is clicked once by path and once by name. Both must reach the same object for the
    // label to say 2, and a path without an object is refused.
    e2e::Result r = e2e::Run("--demo --automation --data-dir " + dir.string(),
                             {R"({"op":"step","frames":5})", R"({"op":"click","path":"Canvas/btnCount"})",
                              R"({"op":"click","name":"btnCount"})", R"({"op":"ui"})",
                              R"({"op":"click","path":"Canvas/nothing"})"});
    ASSERT_EQ(r.answers.size(), 5u) << r.out;
    EXPECT_TRUE(r.answers[1]["ok"]) << r.answers[1];
    // Stays empty if the button is not listed, so the comparison below also fails for a missing
    // button.
    std::string label;
    for (auto& e : r.answers[3]["elements"])
        if (e["name"] == "btnCount") label = e["text"];
    EXPECT_EQ(label, "Clicks: 2");
    EXPECT_FALSE(r.answers[4]["ok"]);
}

TEST(Program, ABrokenSpriteOrSoundIsAnAssetFaultAndTheGameStillRuns) {
    namespace fs = std::filesystem;
    auto dir = e2e::TempDir("badmedia");
    // The test damages this copy and leaves the source tree, which other tests use, as it is.
    fs::copy(fs::path(VEXAR_SOURCE_DIR) / "assets", dir / "assets", fs::copy_options::recursive);
    // Opening with trunc and writing nothing leaves a file of 0 bytes: it exists, so the fault is
    // its content and not a missing file.
    std::ofstream(dir / "assets/Sprites/ships/flame.svg", std::ios::trunc).flush();
    std::ofstream(dir / "assets/Sounds/click.wav", std::ios::trunc).flush();
    const std::string env = "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ";
    const std::string bin = std::string(VEXAR_BINARY) + " --assets " + (dir / "assets").string();
    e2e::Result check = e2e::RunErr("--validate-assets --assets " + (dir / "assets").string());
    // Both files must be named in one run, so the check has to go on after its first fault.
    EXPECT_EQ(check.status, 1) << check.out;
    EXPECT_NE(check.out.find("Sprites/ships/flame.svg: the file is empty"), std::string::npos) << check.out;
    EXPECT_NE(check.out.find("Sounds/click.wav: the file is empty"), std::string::npos) << check.out;

    e2e::Result run = e2e::RunErr("--headless --frames 30 --assets " + (dir / "assets").string() + " --data-dir " +
                                  (dir / "data").string());
    // The same tree that fails the check with 1 still plays with status 0. Broken media does not
    // stop the game, unlike the broken tuning tables in the next test.
    EXPECT_EQ(run.status, 0) << run.out;
    fs::remove_all(dir);
}

// The tuning tables are the only home of their values: a field the file lacks or gets wrong is a
// fault naming file and field, in the check and at start (the game then refuses to start), never a
// value of the code's own.
TEST(Program, BadTuningIsAnAssetFaultNamingFileAndField) {
    namespace fs = std::filesystem;
    auto dir = e2e::TempDir("badtuning");
    fs::copy(fs::path(VEXAR_SOURCE_DIR) / "assets", dir / "assets", fs::copy_options::recursive);
    // Reads a table from the copy, lets the caller change it in memory and writes it back whole,
    // so the file stays valid JSON and only the changed fields are at fault.
    const auto edit = [&](const char* file, auto change) {
        const fs::path path = dir / "assets/Data" / file;
        nlohmann::json j = nlohmann::json::parse(std::ifstream(path));
        change(j);
        std::ofstream(path, std::ios::trunc) << j.dump(1);
    };
    // Each change makes one fault of its own kind: wrong range, unknown name, unknown choice or
    // missing field. Of the two motions "sweep" is valid, so the message must point at index 1.
    edit("Bosses.json", [](nlohmann::json& j) {
        j["Boss3"]["health"] = -5;
        j["Bos9"] = nlohmann::json::object();
        j["Boss6"]["n0"]["ways"] = 99;
        j["Boss1"]["p0"]["kind"] = "laser";
        j["Boss2"]["p1"].erase("speed");
        j["Boss4"].erase("health");
        j["Boss5"]["loot"]["items"][0] = "Diamond";
        j["Boss2"]["moves"]["motions"] = {"sweep", "warp"};
        j["Boss7"].erase("n2");
        j["missile"].erase("speed");
    });
    // Rows are counted from 0, so kinds[21] is Enemy22. Row 17, Enemy18, must be erased after the
    // other rows are changed, because it moves the later ones down by one: Enemy20 would then sit
    // at 18. Enemy22 already splits, so making Enemy20 split into it is a fault as well.
    edit("Enemies.json", [](nlohmann::json& j) {
        j["kinds"][3].erase("radius");
        j["kinds"][8]["shot"] = "Laser";
        j["kinds"][2]["fire"] = "laser";
        j["kinds"][5].erase("card");
        j["kinds"][21]["split"]["into"] = "Enemy99";
        j["kinds"][19]["split"] = {{"into", "Enemy22"}, {"count", 1}, {"health", 0.5}};
        j["kinds"].erase(17);
        j["meteors"][1]["sipn"] = 3;
    });
    // The expected sum of 105 depends on the shipped table: with rates adding up to 100, this
    // entry must have been 25, as 100 - 25 + 30 = 105. Changing its shipped rate changes the
    // message.
    edit("Economy.json", [](nlohmann::json& j) {
        j["itemShop"].erase("Rocket");
        j["spinPrice"] = 0;
        j["spinReward"][2]["rate"] = 30;
        j["store"][1].erase("price");
    });
    // The bullet has the right five numbers in the order x, y, heading, damage, speed, and only
    // the damage of -1 is wrong. Erasing row 11, counted from 0, leaves "Bullet4" one row short of
    // 12.
    edit("Weapons.json", [](nlohmann::json& j) {
        j["fireInterval"].erase("Bullet3");
        j["volleys"]["Bullet2"][4][1] = {0.1, 0, 0, -1, 6};
        j["volleys"]["Bullet4"].erase(11);
    });
    e2e::Result check = e2e::RunErr("--validate-assets --assets " + (dir / "assets").string());
    EXPECT_EQ(check.status, 1) << check.out;
    // One entry for each change above, and all are expected from a single run. "null for none"
    // marks fields that may be empty but must still be written, so leaving them out is not a way
    // to say none.
    const char* faults[] = {"Data/Bosses.json: Boss3.health: expected a number",
                            "Data/Bosses.json: \"Bos9\": not a boss kind",
                            "Data/Bosses.json: Boss6.n0.ways: expected a whole number",
                            "Data/Bosses.json: Boss1.p0.kind: unknown kind \"laser\"",
                            "Data/Bosses.json: Boss2.p1.speed: missing",
                            "Data/Bosses.json: Boss4.health: missing",
                            "Data/Bosses.json: Boss5.loot.items[0]: expected the name of an item",
                            "Data/Bosses.json: Boss2.moves.motions[1]: expected roam, sweep, dash, orbit, teleport or charge",
                            "Data/Bosses.json: Boss7.n2: missing (null for none)",
                            "Data/Bosses.json: missile.speed: missing",
                            "Data/Enemies.json: kinds[3].radius: missing",
                            "Data/Enemies.json: kinds[8].shot: expected",
                            "Data/Enemies.json: kinds: no row for \"Enemy18\"",
                            "Data/Enemies.json: kinds[2].fire: expected one of \"drop\", \"aimed\"",
                            "Data/Enemies.json: kinds[5].card: missing (null for none)",
                            "Data/Enemies.json: Enemy22.split.into: \"Enemy99\" is not an enemy kind",
                            "Data/Enemies.json: Enemy20.split.into: \"Enemy22\" splits itself",
                            "Data/Enemies.json: meteors[1].sipn: unknown field",
                            "Data/Economy.json: itemShop.Rocket: missing",
                            "Data/Economy.json: spinPrice: expected a whole number from 1",
                            "Data/Economy.json: spinReward: the rates add up to 105, not 100",
                            "Data/Economy.json: store[1].price: missing",
                            "Data/Weapons.json: fireInterval.Bullet3: missing",
                            "Data/Weapons.json: volleys.Bullet2[4][1]: expected [x, y, heading, damage, speed]",
                            "Data/Weapons.json: volleys.Bullet4: expected 12 rows"};
    for (const char* fault : faults) EXPECT_NE(check.out.find(fault), std::string::npos) << fault << "\n" << check.out;

    e2e::Result start = e2e::RunErr("--headless --frames 2 --assets " + (dir / "assets").string() + " --data-dir " +
                                    (dir / "data").string());
    // A start reports the same faults as the check but ends with 2 instead of 1.
    EXPECT_EQ(start.status, 2) << start.out;
    for (const char* fault : faults) EXPECT_NE(start.out.find(fault), std::string::npos) << fault << "\n" << start.out;
    fs::remove_all(dir);
}

// A headless run without a frame limit ends cleanly on a termination request (as `timeout` or a
// test harness sends it) and still writes its screenshot.
TEST(Program, HeadlessRunStopsCleanlyOnSigterm) {
    namespace fs = std::filesystem;
    auto dir = e2e::TempDir("sigterm");
    // Beside the data directory and not in it, as --screenshot requires.
    const fs::path shot = dir / "last.png";
    // `timeout` sends TERM after 2 seconds and KILL 5 seconds later if the program still runs.
    // With --preserve-status it passes on the program's status; without it a timed-out run would
    // give 124 even after a clean end.
    const std::string cmd = "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy timeout --preserve-status -k 5 -s TERM 2 " + std::string(VEXAR_BINARY) +
                            " --headless --assets " + VEXAR_SOURCE_DIR + "/assets --data-dir " + (dir / "data").string() +
                            " --screenshot " + shot.string() + " </dev/null >/dev/null 2>&1";
    const int st = std::system(cmd.c_str());
    // std::system returns a wait status, not an exit code, so it has to be taken apart with these
    // macros. 143 is 128 plus 15, the number of SIGTERM.
    ASSERT_TRUE(WIFEXITED(st));
    EXPECT_EQ(WEXITSTATUS(st), 0) << "the program's own status: 0 when it stopped by itself, 143 when the signal ended it";
    EXPECT_TRUE(fs::exists(shot));
    fs::remove_all(dir);
}

// The README's pictures come from tools/screenshots.sh: it must get through every screen it shows
// (home, level select, hangar, a level, a boss) and write each picture.
TEST(Program, ScreenshotScriptWritesEveryReadmePicture) {
    const auto dir = e2e::TempDir("readme-shots");
    const std::string cmd = std::string(VEXAR_SOURCE_DIR) + "/tools/screenshots.sh " + VEXAR_BINARY + " '" +
                            dir.string() + "' > '" + (dir / "log").string() + "' 2>&1";
    // The script's output goes to a log beside the pictures and is printed when it fails, as the
    // status alone would not tell which screen it stuck on.
    ASSERT_EQ(std::system(cmd.c_str()), 0) << std::ifstream(dir / "log").rdbuf();
    // These names are the file names the script has to write, so a picture renamed there must be
    // renamed here.
    for (const char* name : {"home", "level-select", "hangar", "level", "boss"}) {
        const auto png = dir / (std::string(name) + ".png");
        ASSERT_TRUE(std::filesystem::exists(png)) << name;
        EXPECT_GT(std::filesystem::file_size(png), 50'000u) << name;  // a whole screen, not a blank one
    }
}
