#include <gtest/gtest.h>

#include "RewardsFixture.h"
#include "engine/ui/Image.h"

using game::REWARDSTATE;
using rewards_test::kDaily;
using rewards_test::kHome;
using rewards_test::kReward;

namespace {

struct DailyTest : rewards_test::RewardsFixture {
    void OpenDaily() {
        Click(std::string(kHome) + "/RightFrame/btnDaily");
        Run(0.3f);
    }
    std::string Cell(int day, const char* part) { return std::string(kDaily) + "/bg/Day" + std::to_string(day) + "/" + part; }
    // A cell counts as claimed only when its background is grey and its received mark is active,
    // so a half-updated cell fails. The background is looked up without a null check, so day must
    // be an existing cell, 1 to 6.
    bool Claimed(int day) {
        auto* bg = Find(Cell(day, "imgBG"))->GetComponent<engine::Image>();
        return bg->grey() && Active(Cell(day, "objRecived"));
    }
    // Today's reward taken by a claim or a doubling video.
    void Take(bool video) {
        // Pressing the video button only requests a video; the payment comes with the DONE result
        // that Video() delivers. A claim pays on the press itself.
        if (video) {
            Click(std::string(kReward) + "/bg/btnVideo");
            Video();
        } else {
            Click(std::string(kReward) + "/bg/btnClaim");
        }
    }
};

TEST_F(DailyTest, FirstStartOpensDayOneWithItsLabelAndClaimPaysTheTableValue) {
    Start();
    EXPECT_TRUE(Badge("btnDaily"));
    OpenDaily();
    ASSERT_TRUE(Active(kDaily));
    ASSERT_TRUE(Active(kReward));
    EXPECT_EQ(TextAt(std::string(kReward) + "/bg/Header/Title"), "Reward");
    EXPECT_EQ(TextAt(std::string(kReward) + "/bg/txtNum"), "x100");
    EXPECT_EQ(TextAt(std::string(kReward) + "/bg/btnClaim/Text"), "Claim");
    EXPECT_TRUE(Active(std::string(kReward) + "/bg/btnVideo"));
    // The reward box is above the calendar.
    EXPECT_GT(Find(kReward)->transform().GetSiblingIndex(), Find(kDaily)->transform().GetSiblingIndex());
    // The day about to be claimed already shows as claimed behind the box.
    EXPECT_TRUE(Claimed(1));
    EXPECT_FALSE(Claimed(2));
    for (int d = 1; d <= 6; ++d) EXPECT_EQ(TextAt(Cell(d, "txtDay")), "Day " + std::to_string(d));
    EXPECT_EQ(TextAt(Cell(2, "txtValueName")), "x200");

    Take(false);
    EXPECT_EQ(dm->coin, 200);
    EXPECT_EQ(engine::Prefs::Get().GetInt(game::Keys::KEY_COIN), 200);
    EXPECT_EQ(dm->daily.coundDay, 1);
    EXPECT_TRUE(dm->daily.isReceived);
    EXPECT_FALSE(Active(kReward));
    EXPECT_TRUE(Claimed(1));
    EXPECT_FALSE(Claimed(2));

    // Closing the calendar updates the badge.
    Click(std::string(kDaily) + "/bg/btnClose");
    EXPECT_FALSE(Active(kDaily));
    EXPECT_FALSE(Badge("btnDaily"));
}

TEST_F(DailyTest, EachDayPaysItsKindAndTheVideoPaysTwice) {
    struct Case {
        int day;  // 0-based index of the day claimed
        bool video;
        int coins, tokens;
    };
    const Case cases[] = {
        {0, false, 200, 0}, {0, true, 400, 0},  {1, false, 300, 0},  {2, false, 0, 1}, {2, true, 0, 2},
        {3, true, 1000, 0}, {4, false, 1000, 0}, {5, false, 0, 5},  {5, true, 0, 10},
    };
    // Every case begins on an empty store, so the expected coins and tokens are the whole payment
    // and not a running total. The table pairs claims with videos: day index 0 gives 200 or 400
    // coins, index 2 gives 1 or 2 tokens, index 5 gives 5 or 10.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "day " << c.day + 1 << (c.video ? " video" : " claim"));
        engine::Prefs::Set(std::make_unique<engine::MemoryPrefs>());
        Start();
        // Moves the cycle on without claiming the earlier days. It has to happen after Start,
        // which creates dm, and before the calendar opens and picks the day to offer.
        dm->daily.coundDay = c.day;
        dm->SaveDaily();
        // The log and the video counter belong to the fixture, which serves all the cases, so they
        // are cleared to count this case alone.
        analytics->names.clear();
        videoRequests = 0;
        OpenDaily();
        Take(c.video);
        EXPECT_EQ(videoRequests, c.video ? 1 : 0);
        EXPECT_EQ(dm->coin, c.coins);
        EXPECT_EQ(dm->upgradeData.saveMe, c.tokens);
        EXPECT_EQ(dm->daily.coundDay, c.day + 1);
        EXPECT_FALSE(Active(kReward));
        EXPECT_EQ(analytics->Count("reward_video_x2_daily_reward"), c.video ? 1 : 0);
    }
}

TEST_F(DailyTest, AVideoClosedEarlyPaysNothingAndTheBoxStaysOpen) {
    Start();
    OpenDaily();
    Click(std::string(kReward) + "/bg/btnVideo");
    // Neither unfinished result may use up the day: the balance stays at 0, the day stays
    // unclaimed and the plain claim is still available afterwards.
    Video(REWARDSTATE::SKIP);
    Video(REWARDSTATE::CANCEL);
    EXPECT_EQ(dm->coin, 0);
    EXPECT_FALSE(dm->daily.isReceived);
    EXPECT_TRUE(Active(kReward));
    // A late result after the claim pays nothing more.
    Take(false);
    Video();
    EXPECT_EQ(dm->coin, 200);
    EXPECT_EQ(dm->daily.coundDay, 1);
}

TEST_F(DailyTest, AfterClaimingTheCalendarOpensAloneAndTheNextDayOffersTheNextCell) {
    Start();
    OpenDaily();
    Take(false);
    Click(std::string(kDaily) + "/bg/btnClose");
    OpenDaily();
    EXPECT_TRUE(Active(kDaily));
    EXPECT_FALSE(Active(kReward));
    EXPECT_TRUE(Claimed(1));
    EXPECT_FALSE(Claimed(2));

    // Several days later: the next day of the cycle, nothing lost or skipped.
    NextDay("2027-01-09T10:00:00");
    EXPECT_TRUE(Badge("btnDaily"));
    OpenDaily();
    EXPECT_EQ(TextAt(std::string(kReward) + "/bg/txtNum"), "x200");
    Take(false);
    EXPECT_EQ(dm->coin, 500);
    EXPECT_TRUE(Claimed(2));
}

TEST_F(DailyTest, AfterTheSixthClaimTheNextDayStartsAtDayOne) {
    Start();
    // Index 5 is the sixth and last day, so one claim completes the cycle.
    dm->daily.coundDay = 5;
    dm->SaveDaily();
    OpenDaily();
    Take(false);
    EXPECT_EQ(dm->daily.coundDay, 6);
    for (int d = 1; d <= 6; ++d) EXPECT_TRUE(Claimed(d)) << d;
    NextDay();
    // The wrap from 6 to 0 has already happened during start-up, before the calendar is opened.
    // Without it the index would point past the last cell.
    EXPECT_EQ(dm->daily.coundDay, 0);
    OpenDaily();
    EXPECT_EQ(TextAt(std::string(kReward) + "/bg/txtNum"), "x100");
    EXPECT_TRUE(Claimed(1));
    EXPECT_FALSE(Claimed(2));
}

// Midnight with the calendar open after today's claim: the calendar offers the new day at once,
// as it does when opened on a new day.
TEST_F(DailyTest, MidnightWithTheCalendarOpenOffersTheNewDay) {
    engine::Clock::SetNow("2027-01-05T23:59:50");
    Start();
    OpenDaily();
    Take(false);
    ASSERT_FALSE(Active(kReward));
    Run(12.f);
    EXPECT_FALSE(dm->daily.isReceived);
    ASSERT_TRUE(Active(kReward));
    EXPECT_EQ(TextAt(std::string(kReward) + "/bg/txtNum"), "x200");
    Take(false);
    EXPECT_EQ(dm->coin, 500);
    EXPECT_TRUE(Claimed(2));
}

// The fields of an earlier month with a later day differ from today's, but the clock was set back:
// no new day until the clock is past the latest moment seen.
TEST_F(DailyTest, AClockSetBackToAnEarlierMonthWithALaterDayIsNoNewDay) {
    engine::Clock::SetNow("2027-05-10T12:00:00");
    Start();
    OpenDaily();
    Take(false);
    NextDay("2027-03-20T12:00:00");
    EXPECT_TRUE(dm->daily.isReceived);
    EXPECT_FALSE(Badge("btnDaily"));
    NextDay("2027-05-11T09:00:00");
    EXPECT_FALSE(dm->daily.isReceived);
    EXPECT_TRUE(Badge("btnDaily"));
}

}  // namespace

namespace {

TEST_F(DailyTest, AClaimTheStoreRefusesPaysNothingAndStaysOffered) {
    Start();
    OpenDaily();
    // The cast is to a reference, so a store of another type throws here instead of giving a null
    // pointer.
    auto& store = dynamic_cast<engine::MemoryPrefs&>(engine::Prefs::Get());
    store.FailCommits("disk full");
    Click(std::string(kReward) + "/bg/btnClaim");
    // A refused commit must leave nothing behind in memory either: if the coins or the day counter
    // had moved, the game would show a reward that is gone after a restart. The box stays open so
    // the same button can be pressed again.
    EXPECT_EQ(dm->coin, 0);
    EXPECT_FALSE(dm->daily.isReceived);
    EXPECT_EQ(dm->daily.coundDay, 0);
    EXPECT_TRUE(Active(kReward));
    store.FailCommits("");
    Click(std::string(kReward) + "/bg/btnClaim");
    EXPECT_EQ(dm->coin, 200);
    EXPECT_EQ(engine::Prefs::Get().GetInt(game::Keys::KEY_COIN), 200);
    EXPECT_TRUE(dm->daily.isReceived);
    EXPECT_FALSE(Active(kReward));
}

}  // namespace

// The reward box over the calendar: the box's ribbon hides the calendar's title whole, and the
// calendar's close button stays outside the box.
TEST_F(DailyTest, UnderTheRewardBoxTheCalendarsTitleIsHiddenAndItsCloseButtonDimmed) {
    Start();
    OpenDaily();
    Run(1.5f);  // both have popped in
    ASSERT_TRUE(Active(kReward));
    auto rect = [&](const std::string& path) { return Find(path)->GetComponent<engine::RectTransform>()->rect(); };
    const engine::CanvasRect title = rect(std::string(kDaily) + "/bg/Header");
    const engine::CanvasRect ribbon = rect(std::string(kReward) + "/bg/Header");
    EXPECT_NEAR(title.x, ribbon.x, 0.5f);
    EXPECT_NEAR(title.y, ribbon.y, 0.5f);
    EXPECT_NEAR(title.w, ribbon.w, 0.5f);
    EXPECT_NEAR(title.h, ribbon.h, 0.5f);

    const engine::CanvasRect close = rect(std::string(kDaily) + "/bg/btnClose");
    const engine::CanvasRect box = rect(std::string(kReward) + "/bg");
    EXPECT_LE(close.y + close.h * 0.5f, box.y) << "the button's centre is above the box";
    EXPECT_GE(close.x + close.w * 0.5f, box.x + box.w) << "and right of it";
}
