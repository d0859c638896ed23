/*
 * Checks when GPGSManager signs in and which scores it reports, with LocalGamesService keeping the
 * board in a file in a temporary folder. Start installs the service, builds a scene with the
 * manager and runs a few frames, and Run advances scene, platform and clock together. Platform,
 * clock and preferences are shared by the whole program and the folder lasts for the whole test.
 * Tests that loop over cases therefore call TearDown and remove the board file between them.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "engine/prefs/MemoryPrefs.h"
#include "engine/prefs/Prefs.h"

#include "ServicesFixture.h"
#include "menus/TutManager.h"
#include "platform/LocalGamesService.h"
#include "services/GPGSManager.h"

using namespace game;
using platform::LocalGamesService;

namespace {

struct LeaderboardTest : ::testing::Test {
    svc::TempDir dir;
    std::shared_ptr<LocalGamesService> games;
    std::unique_ptr<engine::Scene> scene;
    GPGSManager* gpgs = nullptr;

    // The service is installed before the manager starts. A TutManager with countTut at 0 stands
    // for a running tutorial, which keeps the manager from signing in by itself, so such tests
    // call Login by hand.
    void Start(bool tutorialRunning) {
        engine::Clock::SetNow("2027-01-05T09:30:00");
        games = std::make_shared<LocalGamesService>(dir.path);
        platform::Platform::SetGames(games);
        scene = std::make_unique<engine::Scene>("Game");
        if (tutorialRunning) scene->CreateObject("TutManager")->AddComponent<TutManager>()->countTut = 0;
        gpgs = scene->CreateObject("GPGSManager")->AddComponent<GPGSManager>();
        scene->Begin();
        Run();
    }
    // Each frame moves the clock on by a full minute, though the scene only advances by a sixtieth
    // of a second. Scores sent in separate runs thus get different dates.
    void Run(int frames = 3) {
        for (int i = 0; i < frames; ++i) {
            scene->Step(1.f / 60.f);
            platform::Platform::Tick(1.0 / 60.0);
            engine::Clock::Advance(60.0);
        }
    }
    // Looping tests call this by hand and GoogleTest calls it once more at the end, so it must
    // bear being repeated; resetting an empty pointer does nothing.
    void TearDown() override {
        scene.reset();
        platform::Platform::Reset();
        engine::Clock::Reset();
    }
};

}  // namespace

TEST_F(LeaderboardTest, EveryOperationWaitsForTheSignIn) {
    struct Case {
        bool tutorial;
        bool signedIn;
    };
    for (Case c : {Case{false, true}, Case{true, false}}) {
        SCOPED_TRACE(c.tutorial);
        Start(c.tutorial);
        EXPECT_EQ(gpgs->isLogin, c.signedIn);
        gpgs->SendScore(900);
        gpgs->ShowLeaderboard();
        Run();
        EXPECT_EQ(games->Top(10).size(), c.signedIn ? 1u : 0u);
        EXPECT_EQ(games->leaderboardOpen(), c.signedIn);
        // A score sent before the sign-in is not queued for later.
        gpgs->Login();
        Run();
        EXPECT_TRUE(gpgs->isLogin);
        // After the late sign-in the count is unchanged: still 1 if the score went out at once,
        // still 0 if it was sent too early.
        EXPECT_EQ(games->Top(10).size(), c.signedIn ? 1u : 0u);
        TearDown();
        // Without this the second case would begin with the score that the first one stored.
        std::filesystem::remove(dir.path / LocalGamesService::kFileName);
    }
}

TEST_F(LeaderboardTest, EqualBestIsSubmittedAgainAndTheNewestIsPointedOut) {
    Start(false);
    gpgs->SendScore(500);
    Run();
    gpgs->SendScore(800);
    Run();
    gpgs->SendScore(800);
    Run();
    const auto top = games->Top(10);
    // Sending 500, 800 and 800 gives three entries, so a score equal to the best is stored and not
    // skipped.
    ASSERT_EQ(top.size(), 3u);
    EXPECT_EQ(top[0].score, 800);
    EXPECT_EQ(top[0].order, games->Newest());  // the newer of the equal scores comes first
    EXPECT_EQ(top[1].score, 800);
    EXPECT_EQ(top[2].score, 500);
    EXPECT_NE(top[0].date, top[2].date);
    // Kept across program starts.
    LocalGamesService again(dir.path);
    EXPECT_EQ(again.Top(10).size(), 3u);
    EXPECT_EQ(again.Newest(), games->Newest());
}

TEST_F(LeaderboardTest, AtSignInTheStoredBestGoesToABoardWithNothingAsGood) {
    struct Case {
        const char* what;
        // The rule under test is that the stored best is sent only if it is above 0 and no
        // reported score reaches it. With 700 stored, a board of 300 and 650 grows to three
        // entries, while a board holding 700 stays at one.
        int high;                 // the stored best score
        std::vector<long long> board;  // already reported
        bool tutorial;            // signed in later, by hand
        bool sent;
    };
    const Case cases[] = {
        {"empty board", 700, {}, false, true},
        {"only lower scores", 700, {300, 650}, false, true},
        {"an equal score", 700, {700}, false, false},
        {"a better score", 700, {900}, false, false},
        {"no level won", 0, {}, false, false},
        {"won during the walk-through", 450, {}, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(dir.path / LocalGamesService::kFileName);
        if (!c.board.empty()) {
            // A separate service object fills the board file and is gone before Start opens the
            // same folder with the fixture's own.
            LocalGamesService seed(dir.path);
            seed.Authenticate(nullptr);
            for (long long s : c.board) seed.ReportScore(s, GPGSIds::leaderboard_top_score, nullptr);
            seed.Tick(0);
        }
        auto store = std::make_unique<engine::MemoryPrefs>();
        if (c.high > 0) store->SetInt("high", c.high);
        // Set before Start, because without a tutorial the sign-in, and with it the look at the
        // stored best, already happens in there.
        engine::Prefs::Set(std::move(store));
        Start(c.tutorial);
        if (c.tutorial) {
            EXPECT_FALSE(gpgs->isLogin);
            gpgs->Login();
        }
        Run();
        ASSERT_TRUE(gpgs->isLogin);
        const auto top = games->Top(10);
        EXPECT_EQ(top.size(), c.board.size() + (c.sent ? 1 : 0));
        if (c.sent) {
            ASSERT_FALSE(top.empty());
            EXPECT_EQ(top.front().score, c.high);
        }
        TearDown();
        engine::Prefs::Set(nullptr);
    }
}

TEST_F(LeaderboardTest, UnreadableBoardIsKeptAside) {
    // Three ways to be unreadable: JSON that breaks off, the right layout with text where the
    // score should be a number, and valid JSON that is not an object.
    for (const char* text : {"{", R"({"scores":[{"score":"x","date":"d","order":1}]})", R"([])"}) {
        SCOPED_TRACE(text);
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the service below reads it.
        std::ofstream(dir.path / LocalGamesService::kFileName, std::ios::trunc) << text;
        LocalGamesService g(dir.path);
        EXPECT_TRUE(g.Top(10).empty());
        EXPECT_TRUE(std::filesystem::exists(dir.path / (std::string(LocalGamesService::kFileName) + ".corrupt")));
    }
}

TEST_F(LeaderboardTest, DuplicateManagerDestroysItsOwnObject) {
    Start(false);
    // Added after the scene has begun, so the first manager already holds the instance and the
    // newcomer has to give way along with its object.
    auto* second = scene->CreateObject("GPGSManager2")->AddComponent<GPGSManager>();
    (void)second;
    Run();
    EXPECT_EQ(GPGSManager::instance(), gpgs);
    EXPECT_EQ(scene->Find("GPGSManager2"), nullptr);
}
