/*
 * Runs the data store on in-memory preferences with a fixed clock, and checks both its fields and
 * the record texts it writes. Starting again builds a new store on the same preferences, so what
 * survives a restart is what was stored, and pointers into the earlier store must not be used
 * afterwards. Day changes are tested by moving the clock between starts or by setting the time
 * fields directly. Purchase tests usually write the coin balance straight to the preferences,
 * relying on the store to read it again, and compare the recorded hook calls.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "DataTestEnv.h"
#include "data/Keys.h"
#include "data/RecordJson.h"
#include "data/StoredClock.h"

using namespace game;
using vexar_test::DataFixture;
using vexar_test::Told;
using Json = nlohmann::ordered_json;

namespace {

// A file that can't be opened gives an empty string, which then fails in the JSON parse of the
// caller rather than here.
std::string ReadAsset(const char* file) {
    std::ifstream in(std::string(VEXAR_SOURCE_DIR "/assets/") + file);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::tm LocalDateOf(int64_t stored) { return StoredClock::ToLocal(stored); }

struct DataManagerTest : DataFixture {};

}  // namespace

TEST_F(DataManagerTest, FirstStartOnEmptyStoreWritesExactlyTheDefaults) {
    Start();
    // The whole set is compared, so an additional key written at start fails the test just as a
    // missing one does. The coin balance is not among them: it reads as 0 without being stored.
    std::set<std::string> keys;
    for (auto& e : prefs().AllKeys()) keys.insert(e.key);
    EXPECT_EQ(keys, (std::set<std::string>{"KeyClockSeen", "KeyDailyReward", "KeyNextDay", "KeySpin", "KeyUpgradeData"}));

    // The default table, re-written compact with the keys in field order.
    EXPECT_EQ(Stored(Keys::KEY_UPGRADEDATA), Json::parse(ReadAsset("Data/UpgradeData.json")).dump());
    // The clock is fixed, so this is the very moment Start() stored and whole record texts can be
    // compared, including field order and the absence of spaces.
    const int64_t now = StoredClock::Now();
    EXPECT_EQ(Stored(Keys::KEY_DAILYREWARD),
              "{\"coundDay\":0,\"time\":" + std::to_string(now) + ",\"isReceived\":false}");
    EXPECT_EQ(Stored(Keys::KEY_SPIN), "{\"rotateFree\":true}");
    EXPECT_EQ(Stored(Keys::KEY_NEXTDAY), "{\"time\":" + std::to_string(now) + "}");
    EXPECT_EQ(Stored(Keys::KEY_CLOCKSEEN), "{\"time\":" + std::to_string(now) + "}");
    EXPECT_LT(now, 0) << "local-kind stored times have the top bit set";

    EXPECT_EQ(dm->GetCoin(), 0);
    EXPECT_TRUE(dm->CheckShowDaily());
    EXPECT_TRUE(dm->spin.rotateFree);
    EXPECT_EQ(dm->daily.coundDay, 0);
    // The next-day record was just written with this same moment, so no part of the date has moved
    // on.
    EXPECT_FALSE(dm->CheckNextDay()) << "no new day on the first start";
}

TEST_F(DataManagerTest, DefaultTableHasThreeShipsWithShipZeroOwnedAndEquipped) {
    Start();
    const UpgradeData& u = dm->upgradeData;
    ASSERT_EQ(u.lstUpgrade.size(), 3u);
    EXPECT_EQ(u.idSpace, 0);
    EXPECT_EQ(u.saveMe, 0);
    for (size_t i = 0; i < u.lstUpgrade.size(); ++i) {
        const Space& s = u.lstUpgrade[i];
        EXPECT_EQ(s.id, static_cast<int>(i));
        EXPECT_EQ(s.buy.isUnlock == 1, i == 0) << "ship " << i;
        EXPECT_GE(s.levelPower, 1);  // every ship's shots deal damage from the start
        EXPECT_GE(s.levelMax, 0);
        // Damage follows the step on the track, so a dearer ship starts at least as far up both
        // tracks as the one before it: buying it never makes the player weaker.
        if (i > 0) {
            EXPECT_GE(s.levelPower, u.lstUpgrade[i - 1].levelPower) << "ship " << i;
            EXPECT_GE(s.levelMax, u.lstUpgrade[i - 1].levelMax) << "ship " << i;
            // The last index is the top level, so starting below it leaves at least one upgrade to
            // sell.
            EXPECT_LT(s.levelPower, static_cast<int>(s.power.size()) - 1) << "ship " << i << " leaves steps to buy";
        }
        ASSERT_GE(s.power.size(), 2u);
        for (size_t k = 1; k < s.power.size(); ++k) EXPECT_GT(s.power[k].value, s.power[k - 1].value);
        // Entry k holds the price of going from level k to k + 1, so the last entry's price is
        // never paid and is left out. With four steps, the prices of 0, 1 and 2 must rise, while
        // the values must rise through 3.
        for (size_t k = 1; k + 1 < s.power.size(); ++k) EXPECT_GT(s.power[k].price, s.power[k - 1].price);
    }
    // The tutorial pays 200 (day 1) + 1000 (spin) before it asks for the first power upgrade.
    EXPECT_LE(u.lstUpgrade[0].power[0].price, 1200);
}

TEST_F(DataManagerTest, NextCalendarDayRefreshesDailyAndSpinSameDayChangesNothing) {
    Start();
    // Uses up both the daily reward and the free spin, so that a refresh, or the lack of one, can
    // be seen after the restarts.
    dm->SetDaily();
    dm->SetRotateFreeSpin();
    // A copy, not a view: the restart below changes the stored entries it is compared with. The
    // comparison goes by index, so it also expects the keys to keep their order.
    const auto before = prefs().AllKeys();

    RestartAt("2027-01-05T23:59:00");  // later the same day: only the latest moment seen moves
    const auto sameDay = prefs().AllKeys();
    ASSERT_EQ(sameDay.size(), before.size());
    for (size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(sameDay[i].key, before[i].key);
        if (before[i].key != Keys::KEY_CLOCKSEEN) {
            EXPECT_EQ(sameDay[i].stringValue, before[i].stringValue) << before[i].key;
        }
    }
    EXPECT_EQ(StoredJson(Keys::KEY_CLOCKSEEN)["time"].get<int64_t>(), StoredClock::Now());
    EXPECT_FALSE(dm->CheckShowDaily());
    EXPECT_FALSE(dm->spin.rotateFree);

    // Only 90 seconds after the previous start, but past midnight: the calendar date counts, not
    // 24 hours gone by.
    RestartAt("2027-01-06T00:00:30");
    EXPECT_TRUE(dm->CheckShowDaily());
    EXPECT_TRUE(dm->spin.rotateFree);
    EXPECT_EQ(dm->daily.coundDay, 1) << "the calendar moves per claim, not per day";
    EXPECT_EQ(StoredJson(Keys::KEY_DAILYREWARD)["isReceived"], false);
    EXPECT_EQ(StoredJson(Keys::KEY_SPIN)["rotateFree"], true);
    const std::tm next = LocalDateOf(StoredJson(Keys::KEY_NEXTDAY)["time"].get<int64_t>());
    EXPECT_EQ(next.tm_year + 1900, 2027);
    EXPECT_EQ(next.tm_mon + 1, 1);
    EXPECT_EQ(next.tm_mday, 6);
    // The record takes the moment of the start itself, not the midnight that began the day.
    EXPECT_EQ(StoredJson(Keys::KEY_NEXTDAY)["time"].get<int64_t>(), StoredClock::Now());
}

TEST_F(DataManagerTest, SixClaimsOnSixDaysThenTheSeventhDayStartsOver) {
    Start();
    const char* days[] = {"2027-01-05T10:00:00", "2027-01-06T10:00:00", "2027-01-07T10:00:00",
                          "2027-01-08T10:00:00", "2027-01-09T10:00:00", "2027-01-10T10:00:00"};
    for (int i = 0; i < 6; ++i) {
        // The first of these is still the day of Start(), so that claim uses the reward open since
        // the first start. The other five each need a day change.
        RestartAt(days[i]);
        ASSERT_TRUE(dm->CheckShowDaily()) << days[i];
        dm->SetDaily();
        // After the sixth claim the count stays at 6. It goes back to 0 only when the next new day
        // begins, which the restart below checks.
        EXPECT_EQ(dm->daily.coundDay, i + 1);
    }
    RestartAt("2027-01-13T10:00:00");  // days skipped: still just the next step
    EXPECT_EQ(dm->daily.coundDay, 0);
    EXPECT_TRUE(dm->CheckShowDaily());
}

// The same-day test compares year, month and day separately, not as one date; and a clock that is
// not past the latest moment seen begins no day, whatever the fields say.
TEST_F(DataManagerTest, DayChangeComparesFieldByFieldAndNeedsTheClockPastTheLatestMomentSeen) {
    Start();
    struct Case {
        const char* stored;
        const char* today;
        bool byFields;  // the field test alone (the latest moment seen long ago)
        bool newDay;    // with the stored moment also the latest seen
    } cases[] = {
        {"2027-01-05T08:00:00", "2027-01-05T20:00:00", false, false},  // same day
        {"2027-01-05T22:00:00", "2027-01-05T01:00:00", false, false},  // same day, stored later
        {"2027-01-05T23:59:59", "2027-01-06T00:00:00", true, true},    // next day
        {"2027-01-05T10:00:00", "2027-01-20T10:00:00", true, true},    // many days later
        {"2026-12-31T23:00:00", "2027-01-01T01:00:00", true, true},    // new year
        {"2027-01-31T12:00:00", "2027-02-01T12:00:00", true, true},    // new month
        {"2028-02-10T12:00:00", "2027-01-05T12:00:00", false, false},  // later in every field
        {"2027-01-07T12:00:00", "2027-01-05T12:00:00", false, false},  // clock set back
        {"2028-01-01T12:00:00", "2027-05-20T12:00:00", true, false},   // set back to an earlier month
        {"2027-03-01T12:00:00", "2027-02-15T12:00:00", true, false},   // set back to a later day of a month before
        {"2027-02-01T10:00:00", "2027-01-31T10:00:00", true, false},   // set back over the end of a month
    };
    // By fields alone, a day is new when the year, the month or the day of the month is greater
    // than the stored one. From 2028-01-01 to 2027-05-20 the month goes from 1 to 5, so the field
    // test says yes although the clock went back. Each case therefore runs twice: once with the
    // latest moment seen in 2001, where the fields decide, and once with it equal to the stored
    // moment, where a clock set back is refused.
    for (const Case& c : cases) {
        for (const bool seenLongAgo : {true, false}) {
            SCOPED_TRACE(std::string(c.stored) + " -> " + c.today + (seenLongAgo ? " (seen long ago)" : ""));
            const int64_t stored = StoredClock::Encode(*engine::Clock::ParseLocal(c.stored));
            // Both times are set in the running store, not in the preferences, so CheckNextDay can
            // be tried without a restart.
            dm->nextDay.time = stored;
            dm->clockSeen.time =
                seenLongAgo ? StoredClock::Encode(*engine::Clock::ParseLocal("2001-01-01T00:00:00")) : stored;
            ASSERT_TRUE(engine::Clock::SetNow(c.today));
            const bool newDay = seenLongAgo ? c.byFields : c.newDay;
            EXPECT_EQ(dm->CheckNextDay(), newDay);
            if (newDay) {
                // A new day moves both times to the present and stores them at once. Otherwise a
                // restart could grant the same day again.
                EXPECT_EQ(dm->nextDay.time, StoredClock::Now());
                EXPECT_EQ(StoredJson(Keys::KEY_NEXTDAY)["time"].get<int64_t>(), StoredClock::Now());
                EXPECT_EQ(StoredJson(Keys::KEY_CLOCKSEEN)["time"].get<int64_t>(), StoredClock::Now());
            } else {
                // A refused day must leave the stored moment alone, or a clock set back would pull
                // the reference date back with it.
                EXPECT_EQ(dm->nextDay.time, stored);
            }
        }
    }
}

// Restarts with the clock going back and forth over a month's end pay one daily reward and one
// free spin, not one per change; a clock set back only delays the next day.
TEST_F(DataManagerTest, AClockSetBackAndForthGivesOneDayNotOnePerChange) {
    engine::Clock::SetNow("2027-02-01T10:00:00");
    Start();
    int claims = 0, freeSpins = 0;
    for (int start = 0; start < 10; ++start) {
        // Even rounds go back to 31 January, odd ones return to 1 February. By fields alone all
        // ten would be new days, since 31 > 1 one way and month 2 > 1 the other. The latest moment
        // seen stays at 1 February 10:00, and no round gets past it.
        RestartAt(start % 2 ? "2027-02-01T10:00:00" : "2027-01-31T10:00:00");
        // The first round can claim because Start() left the reward open. Successful claims add 1,
        // refused ones 0.
        claims += dm->ClaimDailyReward();
        // The spin is claimed only while the free one is still there, so this counts free spins
        // granted, not attempts.
        freeSpins += dm->spin.rotateFree && dm->ClaimSpinReward(4, true);
    }
    EXPECT_EQ(claims, 1);
    EXPECT_EQ(freeSpins, 1);
    RestartAt("2027-02-01T23:59:00");
    EXPECT_FALSE(dm->CheckShowDaily());
    RestartAt("2027-02-02T00:00:10");  // the next day comes as usual
    EXPECT_TRUE(dm->CheckShowDaily());
    EXPECT_TRUE(dm->spin.rotateFree);
}

TEST_F(DataManagerTest, StoredTimeLaterInEveryFieldIsNotANewDayAtStart) {
    Start();
    dm->SetDaily();
    dm->SetRotateFreeSpin();
    // Written past the running store, so it takes effect at the next start. That start is later
    // than the latest moment seen, so only the fields hold the day back: 2027 < 2028, 2 < 3 and 8
    // < 9.
    prefs().SetString(
        Keys::KEY_NEXTDAY,
        RecordJson::Write(NextDay{StoredClock::Encode(*engine::Clock::ParseLocal("2028-03-09T00:00:00"))}));
    const std::string stored = Stored(Keys::KEY_NEXTDAY);
    RestartAt("2027-02-08T12:00:00");
    // The future date is kept as it is, not corrected to the present.
    EXPECT_EQ(Stored(Keys::KEY_NEXTDAY), stored);
    EXPECT_FALSE(dm->CheckShowDaily());
    EXPECT_FALSE(dm->spin.rotateFree);
}

TEST_F(DataManagerTest, RecordThatDoesNotReadIsKeptAsCorruptAndDefaultsUsed) {
    struct Case {
        const char* key;
        const char* text;
    } cases[] = {
        {Keys::KEY_UPGRADEDATA, "{\"idSpace\":0,"},                                 // cut short
        {Keys::KEY_UPGRADEDATA, "{\"idSpace\":7,\"saveMe\":3,\"lstUpgrade\":[]}"},  // no ships
        {Keys::KEY_UPGRADEDATA, "{\"idSpace\":0,\"saveMe\":\"many\"}"},             // wrong type
        {Keys::KEY_DAILYREWARD, "[1,2,3]"},                                         // not an object
        {Keys::KEY_DAILYREWARD, "{\"coundDay\":-1,\"time\":0,\"isReceived\":false}"},
        {Keys::KEY_SPIN, "{\"rotateFree\":\"yes\"}"},
        {Keys::KEY_NEXTDAY, "{\"time\":\"tomorrow\"}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + c.text);
        // Clears the copies kept by the previous case too, so a .corrupt key found below belongs
        // to this one.
        prefs().DeleteAll();
        prefs().SetString(c.key, c.text);
        Start();
        // The unreadable text is kept unchanged under its own key before the default takes its
        // place, so the player's data is not lost.
        EXPECT_EQ(Stored((std::string(c.key) + ".corrupt").c_str()), c.text);
        // The key holds the default record now, and the other records loaded as usual.
        if (std::string(c.key) == Keys::KEY_UPGRADEDATA) {
            EXPECT_EQ(Stored(c.key), Json::parse(ReadAsset("Data/UpgradeData.json")).dump());
        }
        if (std::string(c.key) == Keys::KEY_DAILYREWARD) {
            EXPECT_EQ(dm->daily.coundDay, 0);
            EXPECT_FALSE(dm->daily.isReceived);
        }
        if (std::string(c.key) == Keys::KEY_SPIN) {
            EXPECT_EQ(Stored(c.key), "{\"rotateFree\":true}");
        }
        if (std::string(c.key) == Keys::KEY_NEXTDAY) {
            EXPECT_EQ(dm->nextDay.time, StoredClock::Now());
        }
        // Holds for every case: a bad record of another kind must not disturb the ship table, and
        // a bad ship table is replaced whole, so idSpace 7 with no ships is not partly taken over.
        EXPECT_EQ(dm->upgradeData.lstUpgrade.size(), 3u);
    }
}

TEST_F(DataManagerTest, StoredRecordsReloadAsWritten) {
    Start();
    dm->AddSaveMe(4);
    // Set in memory without paying, so that the ship equipped next is also an owned one.
    dm->upgradeData.lstUpgrade[1].buy.isUnlock = 1;
    dm->SetEquipSpace(1);
    dm->SetDaily();
    const std::string upgrade = Stored(Keys::KEY_UPGRADEDATA);
    // Still the same day, so no refresh touches the records and the texts must match exactly.
    RestartAt("2027-01-05T18:00:00");
    EXPECT_EQ(Stored(Keys::KEY_UPGRADEDATA), upgrade);
    EXPECT_EQ(dm->upgradeData.idSpace, 1);
    EXPECT_EQ(dm->upgradeData.saveMe, 4);
    EXPECT_EQ(dm->daily.coundDay, 1);
    EXPECT_FALSE(prefs().HasKey("KeyUpgradeData.corrupt"));
}

TEST_F(DataManagerTest, UpgradeWithExactlyThePriceSucceedsOneCoinLessFails) {
    Start();
    // Ship 0 starts at power level 1, and the price of the next step is stored at the current
    // level, hence index 1.
    const int price = dm->upgradeData.lstUpgrade[0].power[1].price;
    prefs().SetInt(Keys::KEY_COIN, price - 1);
    EXPECT_FALSE(dm->SetUpgradePower(0));
    EXPECT_EQ(prefs().GetInt(Keys::KEY_COIN), price - 1);
    EXPECT_EQ(dm->upgradeData.lstUpgrade[0].levelPower, 1);
    // A refused purchase must not reach the hooks, nor change the coins or the level.
    EXPECT_TRUE(told.empty());

    prefs().SetInt(Keys::KEY_COIN, price);  // SetUpgradePower re-reads the stored balance
    // Starts at -1 so that a published 0 can be told from a callback that never ran.
    int heard = -1;  // what the coin labels hear
    Money::OnChangeCoin.Add([&heard] { heard = Money::coin(); });
    EXPECT_TRUE(dm->SetUpgradePower(0));
    EXPECT_EQ(dm->coin, 0);
    EXPECT_EQ(prefs().GetInt(Keys::KEY_COIN), 0);
    EXPECT_EQ(heard, 0);
    EXPECT_EQ(dm->upgradeData.lstUpgrade[0].levelPower, 2);
    // The record in memory and the stored one must agree right after a purchase, or a restart
    // would lose the level that was paid for.
    EXPECT_EQ(RecordJson::Write(dm->upgradeData), Stored(Keys::KEY_UPGRADEDATA));
    EXPECT_EQ(told, (Told{{"upgrade", 2}}));
}

TEST_F(DataManagerTest, SecondTrackUpgradeSendsThePowerEventWithItsLevel) {
    Start();
    prefs().SetInt(Keys::KEY_COIN, 100000);
    ASSERT_TRUE(dm->SetUpgradeMax(0));
    ASSERT_TRUE(dm->SetUpgradeMax(0));
    EXPECT_EQ(dm->upgradeData.lstUpgrade[0].levelMax, 2);
    EXPECT_EQ(dm->upgradeData.lstUpgrade[0].levelPower, 1);  // untouched
    // Both tracks use the same hook, which gets the new level but not the track: levels 1 and 2
    // here belong to the second track.
    EXPECT_EQ(told, (Told{{"upgrade", 1}, {"upgrade", 2}}));
    const auto& m = dm->upgradeData.lstUpgrade[0].max;
    // This track starts at level 0, so the two steps cost entries 0 and 1.
    EXPECT_EQ(prefs().GetInt(Keys::KEY_COIN), 100000 - m[0].price - m[1].price);
}

TEST_F(DataManagerTest, TopLevelAndUnknownShipsAreRefused) {
    Start();
    // More than enough coins, so the refusals below can only come from the level or the ship
    // index.
    prefs().SetInt(Keys::KEY_COIN, 1000000);
    Space& s = dm->upgradeData.lstUpgrade[0];
    const int top = static_cast<int>(s.power.size()) - 1;
    s.levelPower = top;
    EXPECT_FALSE(dm->SetUpgradePower(0));
    EXPECT_EQ(s.levelPower, top);
    // With three ships, 3 is the first index past the end, and -1 lies before the start. Both must
    // be refused before the list is accessed.
    EXPECT_FALSE(dm->SetUpgradePower(3));
    EXPECT_FALSE(dm->SetBuySpace(-1));
    EXPECT_EQ(prefs().GetInt(Keys::KEY_COIN), 1000000);
}

TEST_F(DataManagerTest, BuyingShipTwoMarksItOwnedAndSendsBuyPlane3) {
    Start();
    const int price = dm->upgradeData.lstUpgrade[2].buy.price;
    // Five coins over the price, so the remainder shows that exactly the price was taken.
    prefs().SetInt(Keys::KEY_COIN, price + 5);
    EXPECT_TRUE(dm->SetBuySpace(2));
    EXPECT_EQ(dm->upgradeData.lstUpgrade[2].buy.isUnlock, 1);
    EXPECT_EQ(prefs().GetInt(Keys::KEY_COIN), 5);
    EXPECT_EQ(StoredJson(Keys::KEY_UPGRADEDATA)["lstUpgrade"][2]["buy"]["isUnlock"], 1);
    EXPECT_EQ(dm->upgradeData.idSpace, 0) << "buying does not equip";
    // The hook gets the ship's index counted from zero, so the third ship is reported as 2.
    EXPECT_EQ(told, (Told{{"ship", 2}}));

    prefs().SetInt(Keys::KEY_COIN, 0);
    EXPECT_FALSE(dm->SetBuySpace(1));
    EXPECT_EQ(dm->upgradeData.lstUpgrade[1].buy.isUnlock, 0);
}

TEST_F(DataManagerTest, CheckEnoughCoinTakesThePriceWithoutPublishing) {
    Start();
    dm->AddCoin(100);
    int published = 0;
    Money::OnChangeCoin.Add([&] { ++published; });
    // One coin short fails and takes nothing, while the exact amount passes and is spent at once.
    // A caller must not charge the price again after a true result.
    EXPECT_FALSE(dm->CheckEnoughCoin(101));
    EXPECT_EQ(dm->coin, 100);
    EXPECT_TRUE(dm->CheckEnoughCoin(100));
    EXPECT_EQ(dm->coin, 0);
    EXPECT_EQ(prefs().GetInt(Keys::KEY_COIN), 0);
    EXPECT_EQ(published, 0);
    // The published balance stays at 100 although 0 is stored, so the screen has to publish when
    // it wants the new amount shown.
    EXPECT_EQ(Money::coin(), 100);
}

TEST_F(DataManagerTest, CoinAndTokenOperationsStoreAndPublish) {
    Start();
    dm->AddCoin(300);
    dm->AddCoin(-50);
    EXPECT_EQ(prefs().GetInt(Keys::KEY_COIN), 250);
    EXPECT_EQ(Money::coin(), 250);
    // 250 - 300 would be -50, and 0 is stored instead.
    dm->SubCoin(300);  // a balance never goes below zero
    EXPECT_EQ(prefs().GetInt(Keys::KEY_COIN), 0);
    dm->AddSaveMe(5);
    dm->SubSaveMe(2);
    EXPECT_EQ(Money::saveMe(), 3);
    // Tokens have no key of their own: they are saved inside the upgrade record, together with the
    // ships.
    EXPECT_EQ(StoredJson(Keys::KEY_UPGRADEDATA)["saveMe"], 3);
}

TEST_F(DataManagerTest, StoredTokenCountIsPublishedAtStart) {
    Start();
    dm->AddSaveMe(7);
    // Money is static and outlives the scene. Without this reset the old 7 would still be there
    // and the test would pass even if nothing were published at start.
    Money::Reset();
    Start();
    EXPECT_EQ(Money::saveMe(), 7);
    EXPECT_EQ(Money::coin(), 0) << "coins are published by the screens, not at load";
}

TEST_F(DataManagerTest, TutorialStepReadsAndWritesTutGame) {
    Start();
    EXPECT_EQ(dm->GetTut(), 0);
    dm->SetTut(10);
    // The key is spelled out here on purpose of the stored format: under another name, a saved
    // tutorial step would no longer be found.
    EXPECT_EQ(prefs().GetInt("TutGame"), 10);
    EXPECT_EQ(dm->GetTut(), 10);
}

TEST_F(DataManagerTest, LaterDuplicateDestroysItsOwnObject) {
    Start();
    auto* other = scene->CreateObject("Managers2");
    other->AddComponent<DataManager>();
    // The duplicate is looked for after one step, so it may still exist until that frame has run.
    // The whole object has to go, not just the second store on it.
    scene->Step(1.f / 60.f);
    EXPECT_EQ(DataManager::Instance(), dm);
    EXPECT_EQ(scene->Find("Managers2"), nullptr);
}

TEST_F(DataManagerTest, BrokenDefaultTableFallsBackWithoutStoringIt) {
    // Start() can't be used here, because the table has to be replaced between adding the
    // component and its first activation. The inactive object holds the store back until then.
    scene = std::make_unique<engine::Scene>("Game");
    auto* go = scene->CreateObject("Managers");
    go->SetActive(false);
    dm = go->AddComponent<DataManager>();
    dm->jsonUpgrade = "{\"idSpace\":0,\"lstUpgrade\":[{\"power\":[]}]}";
    scene->Begin();
    go->SetActive(true);
    ASSERT_EQ(DataManager::Instance(), dm);
    // The fallback is a single owned ship, so code that reads the equipped ship still finds one.
    EXPECT_EQ(dm->upgradeData.lstUpgrade.size(), 1u);
    EXPECT_EQ(dm->upgradeData.lstUpgrade[0].buy.isUnlock, 1);
    // Not storing the fallback leaves the key free, so it can't be mistaken for the player's own
    // record at a later start.
    EXPECT_FALSE(prefs().HasKey(Keys::KEY_UPGRADEDATA));
    EXPECT_FLOAT_EQ(dm->PowerValue(), 1.f);
}

TEST_F(DataManagerTest, CataloguesHoldTheFixedTables) {
    Start();
    EXPECT_EQ(dm->dailyReward[0].nameValue, "x100");
    EXPECT_EQ(dm->dailyReward[0].value, 200);
    EXPECT_EQ(dm->dailyReward[5].pathIcon, "Sprites/saveme");
    int rates = 0;
    for (auto& r : dm->spinReward) rates += r.rate;
    // The rates have to add up to 100, so raising one entry means lowering another.
    EXPECT_EQ(rates, 100);
    EXPECT_EQ(dm->spinReward[4].name, "Good luck");
    EXPECT_EQ(dm->iapShopData[3].value, 100000);
    EXPECT_EQ(dm->iapShopData[5].price, "4.99$");
}

TEST_F(DataManagerTest, BadgeCallbackRunsOnlyWhenSubscribed) {
    Start();
    dm->SenActionRedPoint();  // nothing subscribed: nothing happens
    int calls = 0;
    // The token identifies this one subscription and is needed to remove it. Of the three sends,
    // only the middle one finds a subscriber.
    auto token = dm->redPointCallBack.Add([&] { ++calls; });
    dm->SenActionRedPoint();
    dm->redPointCallBack.Remove(token);
    dm->SenActionRedPoint();
    EXPECT_EQ(calls, 1);
}

TEST_F(DataManagerTest, ShippedDefaultTableValidates) {
    std::string error;
    // A static check that needs neither a scene nor a started store.
    EXPECT_TRUE(DataManager::ValidateDefaultTable(&error)) << error;
    engine::Resources::SetRoot(VEXAR_SOURCE_DIR "/no-such-assets");
    EXPECT_FALSE(DataManager::ValidateDefaultTable(&error));
    // The message has to name the file, so that a failed check shows which asset to look for.
    EXPECT_NE(error.find("Data/UpgradeData.json"), std::string::npos) << error;
    // The root is static and TearDown does not restore it, so it is put back for tests that don't
    // use this fixture.
    engine::Resources::SetRoot(VEXAR_SOURCE_DIR "/assets");
}
