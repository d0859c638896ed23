/*
 * Drives the prize wheel from the draw of a segment to the paid reward. The first cases call the
 * draw directly with fixed or seeded numbers; the rest build the menu, open the wheel screen,
 * press its buttons and advance simulated time, then compare screen, player data, store and
 * analytics. A spin paid for by the free turn, coins or a video leads to the reward box, where the
 * prize is claimed plain or doubled by another video. Store, clock and random generator are
 * global, so stored values have to be in place before Start, and loops that start several times
 * install a fresh store for each case.
 */
#include <gtest/gtest.h>

#include "RewardsFixture.h"
#include <set>

#include "engine/ui/Image.h"
#include "engine/resources/Resources.h"
#include "menus/TutManager.h"

#include <glm/common.hpp>
#include <glm/geometric.hpp>

using game::REWARDSTATE;
using game::UISpin;
using rewards_test::kHome;
using rewards_test::kReward;
using rewards_test::kSpin;

namespace {

struct SpinTest : rewards_test::RewardsFixture {
    std::string At(const char* part) { return std::string(kSpin) + "/" + part; }
    // Which of free / video / coin spin show.
    std::tuple<bool, bool, bool> Buttons() {
        return {Visible(At("btnFreeSpin")), Visible(At("btnVideoSpin")), Visible(At("btnCoinSpin"))};
    }
    // The reward box for segment i, as a finished turn opens it.
    void Won(int i) {
        // Opens the box without a draw or a turning wheel, so a test can name the prize it wants.
        Spin()->ShowReward(i);
        Run(0.4f);
    }
};

// The segments take their rates (Data/Economy.json) in tenths of the draw's range, in order.
TEST(SpinDraw, ThresholdsFollowTheShippedRates) {
    // The rates are read from the shipped data, so the asset root has to be set before the first
    // IndexForDraw.
    engine::Resources::SetRoot(VEXAR_SOURCE_DIR "/assets");
    struct Case {
        int r, segment;
    };
    // Each segment is probed at its first and last draw, so a threshold off by one fails. The
    // widths are 150, 100, 250, 50, 200, 100, 50 and 100, which add up to the 1000 possible draws;
    // segment 3, the x1000 prize, holds just 500..549.
    const Case cases[] = {{0, 0},   {149, 0}, {150, 1}, {249, 1}, {250, 2}, {499, 2}, {500, 3}, {549, 3},
                          {550, 4}, {749, 4}, {750, 5}, {849, 5}, {850, 6}, {899, 6}, {900, 7}, {999, 7}};
    for (const Case& c : cases) EXPECT_EQ(UISpin::IndexForDraw(c.r), c.segment) << c.r;
}

TEST(SpinDraw, TheSeededGeneratorMakesTheDrawRepeatable) {
    // The draw is one uniform integer in 0..999 from the wheel's own stream.
    for (std::uint32_t seed : {1u, 2u, 99u}) {
        engine::Random::Seed(seed);
        const int r = engine::Random::Spin().Range(0, 1000);
        // Seeding again rewinds the stream, so ReturnRewardIndex has to draw the same r. A wheel
        // that took an extra number first, or used another stream, would break the match.
        engine::Random::Seed(seed);
        UISpin spin;
        EXPECT_EQ(spin.ReturnRewardIndex(), UISpin::IndexForDraw(r)) << seed;
    }
}

TEST_F(SpinTest, FreeSpinTurnsTheWheelOntoTheDrawAndOffersThePrize) {
    Start();
    EXPECT_TRUE(Badge("btnSpin"));
    OpenSpin();
    ASSERT_NE(Spin(), nullptr);
    EXPECT_EQ(Buttons(), std::make_tuple(true, true, false));
    // The countdown to the next free spin stays hidden while a free one is available.
    EXPECT_FALSE(Active(At("NextFree")));
    EXPECT_EQ(TextAt(At("WheelStage/Wheel/Seg4/txtName")), "Good luck");

    Click(At("btnFreeSpin"));
    EXPECT_TRUE(Spin()->isSpining);
    EXPECT_FALSE(Active(At("btnBack")));
    EXPECT_EQ(Buttons(), std::make_tuple(false, false, false));
    // The free spin is spent and stored at the press, while the wheel still turns, so leaving in
    // the middle of a turn does not give it back.
    EXPECT_FALSE(dm->spin.rotateFree);
    EXPECT_EQ(engine::Prefs::Get().GetString(game::Keys::KEY_SPIN), R"({"rotateFree":false})");
    EXPECT_EQ(analytics->Count("spin_free"), 1);
    ASSERT_EQ(notifications.size(), 1u);
    EXPECT_EQ(notifications[0].title, "Vexar Raid");
    EXPECT_EQ(notifications[0].body, "Combe back game to lucky spin now!!!");
    // 24 hours of 3600 seconds, counted from the press and not from midnight.
    EXPECT_DOUBLE_EQ(notifications[0].delaySeconds, 86400.0);

    Run(1.f);
    EXPECT_FALSE(Active(kReward));
    EXPECT_FALSE(Active(At("btnBack")));
    RunUntilReward();
    ASSERT_TRUE(Active(kReward));
    // The index comes from the controller instead of being fixed here, so the checks hold for
    // whichever segment is drawn: the wheel must stop on it and the box must name its prize.
    const int drawn = Find(At("WheelStage/Wheel"))->GetComponent<game::SpinController>()->lastIndex();
    EXPECT_EQ(Wheel()->SegmentUnderPointer(), drawn);
    EXPECT_FALSE(Spin()->isSpining);
    EXPECT_TRUE(Active(At("btnBack")));
    EXPECT_EQ(TextAt(std::string(kReward) + "/bg/txtNum"), dm->spinReward[static_cast<size_t>(drawn)].name);
    Run(0.5f);
    EXPECT_EQ(Buttons(), std::make_tuple(false, true, true));
    EXPECT_TRUE(Active(At("NextFree")));
    // The time left until midnight, counting down from the press.
    const std::string left = TextAt(At("NextFree/txtTime"));
    // 14:29 left puts the clock between 09:30 and 09:31. The seconds are left out because they
    // depend on how long the turn took.
    EXPECT_EQ(left.substr(0, 6), "14:29:") << left;
}

TEST_F(SpinTest, EveryFreeSpinPressSchedulesTheReminderEvenWhenNoSpinStarts) {
    Start();
    OpenSpin();
    // Calls the control directly, since the button is hidden during a turn and after the free spin
    // is used. Three calls give three reminders but a single spin.
    Spin()->_SpinRWControl->freeSpin();
    Spin()->_SpinRWControl->freeSpin();  // while turning
    RunUntilReward();
    Spin()->_SpinRWControl->freeSpin();  // the free spin is used
    EXPECT_EQ(notifications.size(), 3u);
    EXPECT_EQ(analytics->Count("spin_free"), 1);
    for (const auto& n : notifications) EXPECT_DOUBLE_EQ(n.delaySeconds, 86400.0);
}

TEST_F(SpinTest, CoinSpinNeedsThreeHundredCoinsAndTakesThemInOneChange) {
    for (int coins : {299, 300, 1000}) {
        SCOPED_TRACE(coins);
        // A fresh store for each amount keeps the coins and spin state of the previous case out.
        // The used free spin is written before Start so that the screen offers the coin button.
        engine::Prefs::Set(std::make_unique<engine::MemoryPrefs>());
        engine::Prefs::Get().SetString(game::Keys::KEY_SPIN, R"({"rotateFree":false})");
        Start(coins);
        OpenSpin();
        analytics->names.clear();
        EXPECT_EQ(Buttons(), std::make_tuple(false, true, true));
        // Greyed while unaffordable.
        EXPECT_EQ(Find(At("btnCoinSpin"))->GetComponent<engine::Button>()->IsInteractable(), coins >= 300);
        // Bypasses the greyed button: with 299 coins the control itself has to refuse.
        Spin()->_SpinRWControl->coinSpin();
        const bool spun = coins >= 300;
        EXPECT_EQ(Spin()->isSpining, spun);
        // 299 stays 299, 300 becomes 0 and 1000 becomes 700. The store and the label must agree
        // with the value in memory.
        EXPECT_EQ(dm->coin, spun ? coins - 300 : coins);
        EXPECT_EQ(engine::Prefs::Get().GetInt(game::Keys::KEY_COIN), dm->coin);
        EXPECT_EQ(TextAt(At("Coin/txtCoin")), std::to_string(dm->coin));
        EXPECT_EQ(analytics->Count("spin_coin"), spun ? 1 : 0);
        // A second press while turning takes nothing.
        Spin()->_SpinRWControl->coinSpin();
        // With 1000 coins the first spin leaves 700, enough for two more, so it is the turning
        // wheel that blocks the second press and not the price.
        EXPECT_EQ(dm->coin, spun ? coins - 300 : coins);
    }
}

TEST_F(SpinTest, GoodLuckShowsOkOnlyAndPaysNothing) {
    Start(50);
    OpenSpin();
    Won(4);
    EXPECT_EQ(TextAt(std::string(kReward) + "/bg/txtNum"), "Good luck");
    EXPECT_EQ(TextAt(std::string(kReward) + "/bg/btnClaim/Text"), "Ok");
    EXPECT_FALSE(Active(std::string(kReward) + "/bg/btnVideo"));
    Click(std::string(kReward) + "/bg/btnClaim");
    EXPECT_FALSE(Active(kReward));
    EXPECT_EQ(dm->coin, 50);
    EXPECT_EQ(dm->upgradeData.saveMe, 0);
}

TEST_F(SpinTest, EachPrizePaysItsKindAndTheVideoDoublesIt) {
    struct Case {
        int segment;
        bool video;
        int coins, tokens;
    };
    // The amounts are what is paid in the end, so the video rows hold twice the prize: segment 2
    // is worth 100 coins and pays 200, segment 5 is worth 500 and pays 1000, segment 6 gives 5
    // tokens or 10. Segment 4 has no prize and is tested on its own above.
    const Case cases[] = {{0, false, 200, 0}, {1, false, 0, 1},  {2, true, 200, 0},  {3, false, 1000, 0},
                          {5, true, 1000, 0}, {6, false, 0, 5},  {6, true, 0, 10},   {7, false, 300, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "segment " << c.segment << (c.video ? " doubled" : " claimed"));
        engine::Prefs::Set(std::make_unique<engine::MemoryPrefs>());
        Start();
        OpenSpin();
        analytics->names.clear();
        Won(c.segment);
        EXPECT_EQ(TextAt(std::string(kReward) + "/bg/btnClaim/Text"), "Claim");
        EXPECT_TRUE(Active(std::string(kReward) + "/bg/btnVideo"));
        if (c.video) {
            Click(std::string(kReward) + "/bg/btnVideo");
            EXPECT_EQ(videoRequests, 1);
            Video();
        } else {
            Click(std::string(kReward) + "/bg/btnClaim");
        }
        EXPECT_FALSE(Active(kReward));
        EXPECT_EQ(dm->coin, c.coins);
        EXPECT_EQ(dm->upgradeData.saveMe, c.tokens);
        EXPECT_EQ(analytics->Count("reward_video_x2_spin"), c.video ? 1 : 0);
        // Paid once: a late video result adds nothing.
        Video();
        EXPECT_EQ(dm->coin, c.coins);
        EXPECT_EQ(dm->upgradeData.saveMe, c.tokens);
        // The counter belongs to the fixture and outlives the loop pass; without the reset the
        // next video case would read 2.
        videoRequests = 0;
    }
}

TEST_F(SpinTest, AWatchedVideoPaysForASpinAndAnEarlyCloseForNothing) {
    engine::Prefs::Get().SetString(game::Keys::KEY_SPIN, R"({"rotateFree":false})");
    Start();
    OpenSpin();
    Click(At("btnVideoSpin"));
    EXPECT_EQ(videoRequests, 1);
    // An early close leaves the request open: the completed result that follows starts the spin
    // without another click.
    Video(REWARDSTATE::CANCEL);
    EXPECT_FALSE(Spin()->isSpining);
    Video();
    EXPECT_TRUE(Spin()->isSpining);
    EXPECT_EQ(analytics->Count("spin_video"), 1);
    EXPECT_EQ(analytics->Count("reward_video_x2_spin"), 1);
    RunUntilReward();
    ASSERT_TRUE(Active(kReward));
    Run(0.5f);
    // The flag is spent: the next completed video doubles the prize instead.
    EXPECT_FALSE(Spin()->_SpinRWControl->isWatchVideoSpin);
}

TEST_F(SpinTest, WhileTheWalkThroughRunsEverySpinLandsOnTheBigPrize) {
    Start();
    scene->CreateObject("TutManager")->AddComponent<game::TutManager>();
    Frames(1);
    ASSERT_TRUE(game::TutManager::instance()->IsTut());
    OpenSpin();
    Click(At("btnFreeSpin"));
    RunUntilReward();
    // Segment 3 normally comes up for 50 draws in 1000, so landing here shows that the
    // walk-through overrides the draw.
    EXPECT_EQ(Wheel()->SegmentUnderPointer(), 3);
    EXPECT_EQ(TextAt(std::string(kReward) + "/bg/txtNum"), "x1000");
}

TEST_F(SpinTest, TheSpinBadgeGoesAfterTheFreeSpinAndComesBackTheNextDay) {
    Start();
    EXPECT_TRUE(Badge("btnSpin"));
    OpenSpin();
    Click(At("btnFreeSpin"));
    RunUntilReward();
    Click(std::string(kReward) + "/bg/btnClaim");
    Click(At("btnBack"));
    EXPECT_FALSE(Active(kSpin));
    Frames(2);
    EXPECT_FALSE(Badge("btnSpin"));
    // Reopened the same day: the free spin stays used.
    OpenSpin();
    EXPECT_EQ(Buttons(), std::make_tuple(false, true, true));
    NextDay();
    EXPECT_TRUE(Badge("btnSpin"));
    OpenSpin();
    EXPECT_EQ(Buttons(), std::make_tuple(true, true, false));
}

TEST_F(SpinTest, TheCountdownReachingMidnightBringsTheFreeSpinBack) {
    // Ten seconds to midnight: the turn must end within them, as the countdown is still expected
    // after the claim, and the 4 s run afterwards must cross midnight. That leaves roughly 6 to 10
    // s for a turn; if its length changes, this start time has to move too.
    engine::Clock::SetNow("2027-01-05T23:59:50");
    Start();
    OpenSpin();
    Click(At("btnFreeSpin"));
    RunUntilReward();
    Click(std::string(kReward) + "/bg/btnClaim");
    ASSERT_TRUE(Active(At("NextFree")));
    Run(4.f);
    EXPECT_FALSE(Active(At("NextFree")));
    EXPECT_TRUE(dm->spin.rotateFree);
    EXPECT_FALSE(dm->daily.isReceived);
    Run(0.5f);
    EXPECT_EQ(Buttons(), std::make_tuple(true, true, false));
}

// The clock set back while the countdown runs: at zero no new day has begun, so the countdown
// goes on to the next midnight instead of standing at zero, and the free spin stays used.
TEST_F(SpinTest, TheCountdownEndingWithTheClockSetBackCountsOnToTheNextMidnight) {
    engine::Clock::SetNow("2027-01-05T23:59:40");
    Start();
    OpenSpin();
    Click(At("btnFreeSpin"));
    RunUntilReward();
    Click(std::string(kReward) + "/bg/btnClaim");
    // The countdown began with about 20 s at the press. The turn and the 12 s below use them up
    // while the clock has only reached about 20:00:12 on the same day.
    engine::Clock::SetNow("2027-01-05T20:00:00");
    Run(12.f);
    EXPECT_FALSE(dm->spin.rotateFree);
    ASSERT_TRUE(Active(At("NextFree")));
    Run(1.f);
    // At about 20:00:13 there are 3 h 59 min and some seconds left to midnight.
    EXPECT_EQ(TextAt(At("NextFree/txtTime")).substr(0, 5), "03:59");
    EXPECT_EQ(Buttons(), std::make_tuple(false, true, true));
}

}  // namespace

namespace {

TEST_F(SpinTest, PurchasesAndPrizesTheStoreRefusesChangeNothing) {
    Start(500);
    OpenSpin();
    // The cast to a reference throws if another kind of store is installed, so the test cannot go
    // on without its simulated failures.
    auto& store = dynamic_cast<engine::MemoryPrefs&>(engine::Prefs::Get());
    store.FailCommits("disk full");
    // The free spin cannot be marked used: no spin.
    Click(At("btnFreeSpin"));
    EXPECT_FALSE(Spin()->isSpining);
    EXPECT_TRUE(dm->spin.rotateFree);
    EXPECT_TRUE(Active(At("btnBack")));
    store.FailCommits("");
    // The same press works once the store accepts writes again, so the refused one left nothing
    // half done.
    Click(At("btnFreeSpin"));
    RunUntilReward();
    Run(0.5f);
    // Neither the prize nor the price of a coin spin goes through while the store refuses.
    store.FailCommits("disk full");
    // Replaces whatever the free spin drew with segment 0, so the prize is known to be 200 coins.
    Won(0);
    Click(std::string(kReward) + "/bg/btnClaim");
    EXPECT_EQ(dm->coin, 500);
    EXPECT_TRUE(Active(kReward));
    // 500 coins would cover the price of 300, so a lack of coins is not what stops this spin.
    Spin()->_SpinRWControl->coinSpin();
    EXPECT_FALSE(Spin()->isSpining);
    EXPECT_EQ(dm->coin, 500);
    EXPECT_EQ(TextAt(At("Coin/txtCoin")), "500");
    store.FailCommits("");
    // The box stayed open after the refusal, so the claim can be repeated: 500 + 200 = 700, paid
    // once.
    Click(std::string(kReward) + "/bg/btnClaim");
    EXPECT_EQ(dm->coin, 700);
    EXPECT_FALSE(Active(kReward));
}

}  // namespace

namespace {

// Collects the path of every object that repeats the name of an earlier sibling. The set is new
// for each parent, so equal names under different parents are fine. Lookups go by path, and two
// siblings with one name would share it.
void Clashes(engine::Transform& t, const std::string& path, std::vector<std::string>& out) {
    std::set<std::string> seen;
    for (engine::Transform* c : t.children()) {
        const std::string p = path + "/" + c->gameObject().name();
        if (!seen.insert(c->gameObject().name()).second) out.push_back(p);
        Clashes(*c, p, out);
    }
}

TEST_F(SpinTest, TheCalendarTheRewardBoxAndTheSpinScreenNameEveryObjectByItsOwnPath) {
    Start();
    // Opens the calendar, claims its gift and spins once before the check, so that objects created
    // on opening are in the tree.
    Click(std::string(kHome) + "/RightFrame/btnDaily");
    Click(std::string(kReward) + "/bg/btnClaim");
    Click("Canvas/Popups/PopupDaily(Clone)/bg/btnClose");
    OpenSpin();
    Click(At("btnFreeSpin"));
    RunUntilReward();
    for (const char* group : {"Canvas/Overlays", "Canvas/Popups"}) {
        std::vector<std::string> clashes;
        Clashes(Find(group)->transform(), group, clashes);
        EXPECT_TRUE(clashes.empty()) << group << ": " << ::testing::PrintToString(clashes);
    }
}

}  // namespace

namespace {

// Every segment's label, drawn upright, clears its icon (which turns with the segment, so a circle
// bounds it) and stays inside the ring of pegs.
TEST_F(SpinTest, EachSegmentsLabelClearsItsIconAndThePegs) {
    Start();
    Click(std::string(kHome) + "/RightFrame/btnSpin");
    Run(1.f);
    UISpin* ui = Spin();
    ASSERT_NE(ui, nullptr);
    auto* wheel = Find(At("WheelStage/Wheel"))->GetComponent<engine::RectTransform>();
    const glm::vec2 centre = wheel->canvasCenter();
    // A wheel drawn 280 px wide gives 0.5. Text sizes, icon sizes, kLabelMax and kHubClear are in
    // wheel px and need this factor; canvasCenter is in canvas px already.
    const float px = wheel->rect().w / 560.f;  // canvas px per wheel px
    for (size_t i = 0; i < ui->txtName.size(); ++i) {
        engine::Text* label = ui->txtName[i];
        SCOPED_TRACE(label->text);
        const glm::vec2 lc = label->gameObject().GetComponent<engine::RectTransform>()->canvasCenter();
        const glm::vec2 half = label->PreferredSize() * 0.5f * px;
        auto* icon = ui->imgIcon[i]->gameObject().GetComponent<engine::RectTransform>();
        const glm::vec2 size = icon->size() * icon->transform().localScale().x * px;
        const float radius = 0.5f * std::max(size.x, size.y);
        // Distance from the icon's centre to the nearest point of the label's rectangle, zero when
        // the centre lies inside. With half = (40, 10) and the icon (60, 8) away, the difference
        // (20, -2) is clamped to (20, 0), a distance of 20.
        const glm::vec2 d = glm::max(glm::abs(icon->canvasCenter() - lc) - half, glm::vec2(0.f));
        EXPECT_GE(glm::length(d), radius) << "the label runs into its icon";
        // Distance from the wheel's centre to the label's farthest corner. A label offset by (-90,
        // 120) with half = (30, 40) reaches (120, 160), which is 200.
        const float far = glm::length(glm::abs(lc - centre) + half);
        EXPECT_LE(far, UISpin::kLabelMax * px) << "the label reaches the pegs";
        // The icon's inner edge has to stay outside the hub, with one per cent of slack.
        EXPECT_GE(glm::length(icon->canvasCenter() - centre) - radius, UISpin::kHubClear * px * 0.99f);
    }
}

}  // namespace
