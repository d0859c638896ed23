#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "E2eSupport.h"

using nlohmann::json;

// The home screen's leaderboard button opens the local board (signed in silently at start): the
// best first, the newest report highlighted; closing it returns to the home screen.
TEST(Leaderboard, HomeButtonOpensTheLocalBoard) {
    auto dir = e2e::TempDirTutorialDone("leaderboard");
    // The scores are listed unsorted. The highest order, 2, belongs to 3400 while the latest date
    // belongs to 900, so a mark on the first row means that order, not date, decides which report
    // is newest.
    std::ofstream(dir / "leaderboard.json")
        << R"({"player":"Pilot","scores":[{"score":1200,"date":"2027-01-02T10:00:00","order":0},)"
        << R"({"score":3400,"date":"2027-01-03T11:20:00","order":2},{"score":900,"date":"2027-01-04T08:00:00","order":1}]})";
    e2e::Result r = e2e::Run("--automation --data-dir " + dir.string(),
                             {R"({"op":"step","frames":30})", R"({"op":"click","path":"Canvas/Home/btnRanking"})",
                              R"({"op":"step","frames":10})", R"({"op":"state"})", R"({"op":"ui"})",
                              R"({"op":"click","path":"Canvas/Leaderboard/Screen/Panel/btnClose"})",
                              R"({"op":"step","frames":10})", R"({"op":"state"})"});
    ASSERT_EQ(r.answers.size(), 8u) << r.out.substr(0, 2000);
    EXPECT_TRUE(r.answers[3]["signedIn"].get<bool>());
    EXPECT_EQ(r.answers[3]["overlay"], "Leaderboard") << r.answers[3];
    std::vector<std::string> scores;
    bool markOnFirst = false, markElsewhere = false;
    for (const json& e : r.answers[4]["elements"]) {
        const std::string path = e["path"];
        if (e["name"] == "txtScore") scores.push_back(e["text"]);
        // A mark outside Row1 sets markElsewhere, so a second mark fails the test as well.
        if (e["name"] == "imgNew") (path.find("/Row1/") != std::string::npos ? markOnFirst : markElsewhere) = true;
    }
    EXPECT_EQ(scores, (std::vector<std::string>{"3400", "1200", "900"}));
    EXPECT_TRUE(markOnFirst);
    EXPECT_FALSE(markElsewhere);
    EXPECT_TRUE(r.answers[7]["overlay"].is_null()) << r.answers[7];
    EXPECT_EQ(r.answers[7]["screen"], "HOME");
}

// A level won while signed out (the first-run walk-through's fight) is on the board once the
// game signs in: the stored best goes to a board that holds nothing as good.
TEST(Leaderboard, TheStoredBestIsOnTheBoardAfterTheSignIn) {
    auto dir = e2e::TempDirTutorialDone("leaderboard-best");
    {
        std::string error;
        auto store = engine::SqlitePrefs::Open(dir / "prefs.db", &error);
        ASSERT_TRUE(store) << error;
        store->SetInt("high", 418);
    }
    e2e::Result r = e2e::Run("--automation --data-dir " + dir.string(),
                             {R"({"op":"step","frames":30})", R"({"op":"click","path":"Canvas/Home/btnRanking"})",
                              R"({"op":"step","frames":10})", R"({"op":"ui"})"});
    ASSERT_EQ(r.answers.size(), 4u) << r.out.substr(0, 2000);
    std::vector<std::string> scores;
    for (const json& e : r.answers[3]["elements"])
        if (e["name"] == "txtScore") scores.push_back(e["text"]);
    EXPECT_EQ(scores, std::vector<std::string>{"418"});
}
