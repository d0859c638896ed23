// A store the program cannot use: never moved aside unless damaged, and save failures reported.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "E2eSupport.h"

using nlohmann::json;
using namespace e2e::lines;
namespace fs = std::filesystem;

namespace {

// Runs the real program against a preference store that is a directory, a file of garbage bytes,
// or a database locked by another connection, then checks exit status, answers and the files left
// behind. The lock is held by the test process itself through its own SQLite connection for the
// length of one run, and rolled back before the results are judged. Answers are matched to script
// lines by position, so a line added to a script shifts the indices checked after it.
std::string Contents(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}
}  // namespace

TEST(StoreFailure, StoreThatCannotBeOpenedExitsTwoAndIsLeftAlone) {
    fs::path dir = e2e::TempDir("store-unopenable");
    // A directory stands where the store file should be. The nested folder makes it non-empty, so
    // a plain remove of prefs.db would fail too, and its survival shows that nothing was cleared
    // away.
    fs::create_directories(dir / "prefs.db" / "keep");  // not a file SQLite can open
    e2e::Result r = e2e::RunErr("--headless --frames 2 --data-dir " + dir.string());
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.out.find("prefs.db"), std::string::npos) << r.out;
    EXPECT_TRUE(fs::is_directory(dir / "prefs.db" / "keep"));
    // A damaged store is renamed with ".corrupt" in its name, so no entry may carry it here:
    // failing to open is not taken as proof of damage.
    for (const auto& e : fs::directory_iterator(dir))
        EXPECT_EQ(e.path().filename().string().find(".corrupt"), std::string::npos) << e.path();
}

TEST(StoreFailure, DamagedFileIsKeptAsideAndTheGameStarts) {
    fs::path dir = e2e::TempDir("store-damaged");
    // 4096 bytes of 'x' lack the header of an SQLite database. The temporary stream closes at the
    // end of this statement, so the bytes are on disk before the program starts.
    std::ofstream(dir / "prefs.db", std::ios::binary) << std::string(4096, 'x');
    e2e::Result r = e2e::Run("--automation --data-dir " + dir.string(), {Step(2), R"({"op":"state"})"});
    EXPECT_EQ(r.status, 0);
    ASSERT_EQ(r.answers.size(), 2u) << r.out;
    // A copy counts only if its name starts with the prefix (rfind at position 0) and its bytes
    // are unchanged, so a truncated or rewritten copy leaves the count at 0.
    int kept = 0;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().rfind("prefs.db.corrupt-", 0) == 0 && Contents(e.path()) == std::string(4096, 'x'))
            ++kept;
    EXPECT_EQ(kept, 1);
}

// Another program holds the store's lock: every save answers ok:false with the reason, the
// player sees a banner, and the store still reads.
TEST(StoreFailure, LockedStoreReportsEverySaveAndShowsTheBanner) {
    fs::path dir = e2e::TempDir("store-locked");
    // This run saves 700 coins while the store is still free. Reading 700 back under the lock
    // later shows that reads work, not that a default was shown.
    e2e::Run("--automation --data-dir " + dir.string(),
             {R"({"op":"set_pref","key":"coin","int":700})", Step(2)});
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((dir / "prefs.db").c_str(), &db), SQLITE_OK);
    // BEGIN IMMEDIATE takes the write lock at once, where a plain BEGIN would wait for the first
    // statement. Other connections can still read but cannot write.
    ASSERT_EQ(sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    e2e::Result r = e2e::Run("--automation --data-dir " + dir.string(),
                             {Step(10), R"({"op":"set_pref","key":"sound","int":1})", Step(5), R"({"op":"ui"})",
                              R"({"op":"state"})"});
    // The lock must go before the second run, which expects its save to succeed. Nothing was
    // written in the transaction, so the stored values stay as they were.
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    ASSERT_EQ(r.answers.size(), 5u) << r.out;
    // Answer 1 belongs to set_pref, 3 to the element list and 4 to the state; 0 and 2 are the
    // steps between.
    EXPECT_FALSE(r.answers[1]["ok"].get<bool>()) << r.answers[1];
    EXPECT_NE(r.answers[1].value("error", "").find("locked"), std::string::npos) << r.answers[1];
    int banners = 0;
    // Elements without a text yield an empty string here, so they are passed over instead of
    // throwing.
    for (const json& e : r.answers[3]["elements"])
        if (e.value("text", "").rfind("Progress cannot be saved: ", 0) == 0) ++banners;
    EXPECT_GE(banners, 1) << r.answers[3];
    EXPECT_EQ(r.answers[4]["coins"], 700);

    // Free again: saves answer ok and the banner is gone.
    e2e::Result again = e2e::Run("--automation --data-dir " + dir.string(),
                                 {R"({"op":"set_pref","key":"sound","int":1})", Step(5), R"({"op":"ui"})"});
    ASSERT_EQ(again.answers.size(), 3u) << again.out;
    EXPECT_TRUE(again.answers[0]["ok"].get<bool>()) << again.answers[0];
    for (const json& e : again.answers[2]["elements"])
        EXPECT_EQ(e.value("text", "").find("Progress cannot be saved"), std::string::npos);
}

// The banner of a store that cannot save covers none of the controls a player needs: the ad
// banner, the booster panel's START button and coins, the level map's header.
TEST(StoreFailure, TheSaveBannerClearsStartTheAdBannerAndTheHeaders) {
    fs::path dir = e2e::TutorialDone(e2e::TempDir("store-banner"));
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((dir / "prefs.db").c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    // The nine lines give two element lists: answer 3 after the failed save, and answer 8 once
    // level 1 has been clicked on the map.
    e2e::Result r = e2e::Run("--automation --data-dir " + dir.string(),
                             {Step(10), R"({"op":"set_pref","key":"sound","int":1})", Step(5), R"({"op":"ui"})",
                              R"({"op":"screen","name":"SELECTLEVEL"})", Step(30),
                              R"({"op":"click","path":"Canvas/SelectLevel/Map/Content/Level1"})", Step(40),
                              R"({"op":"ui"})"});
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    ASSERT_EQ(r.answers.size(), 9u) << r.out;
    // Maps each element's path to its rectangle. If two elements share a path, the later one
    // replaces the earlier.
    auto rects = [](const json& ui) {
        std::map<std::string, json> byPath;
        for (const json& e : ui["elements"]) byPath[e["path"]] = e["rect"];
        return byPath;
    };
    // The comparisons are strict, so rectangles that only touch do not overlap: with a at x 0,
    // width 100, and b at x 100, the test 100 < 100 is false.
    auto overlap = [](const json& a, const json& b) {
        return a["x"].get<double>() < b["x"].get<double>() + b["w"].get<double>() &&
               b["x"].get<double>() < a["x"].get<double>() + a["w"].get<double>() &&
               a["y"].get<double>() < b["y"].get<double>() + b["h"].get<double>() &&
               b["y"].get<double>() < a["y"].get<double>() + a["h"].get<double>();
    };
    for (size_t at : {3u, 8u}) {
        const auto byPath = rects(r.answers[at]);
        ASSERT_TRUE(byPath.count("SaveBanner/Banner")) << r.answers[at].dump().substr(0, 600);
        const json& banner = byPath.at("SaveBanner/Banner");
        for (const char* other : {"Canvas/HouseAds/Banner", "Canvas/SelectLevel/PanelShop/objStart",
                                  "Canvas/SelectLevel/PanelShop/Coin", "Canvas/SelectLevel/Header",
                                  "Canvas/SelectLevel/Coin", "Canvas/Home/Coin", "Canvas/Home/btnSetting"}) {
            // The list mixes controls of the home screen and the level map, so those absent from
            // the current screen are skipped.
            if (byPath.count(other)) {
                EXPECT_FALSE(overlap(banner, byPath.at(other))) << other;
            }
        }
    }
    // Because absent controls are skipped above, this makes sure START was really there to be
    // compared.
    EXPECT_TRUE(rects(r.answers[8]).count("Canvas/SelectLevel/PanelShop/objStart"));
}
