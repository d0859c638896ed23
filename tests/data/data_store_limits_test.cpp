/*
 * Checks that DataManager's memory and its stored copy stay in step when a commit fails, a
 * transaction throws, a sum would overflow or a stored value is out of range. The DataStoreTest
 * cases call Start() to load, act through dm or prefs(), then compare dm's fields with what the
 * store holds. The store lives in memory, so a test can make its commits fail through memory().
 * The last test needs no store and hands text straight to RecordJson::Read.
 */
#include <gtest/gtest.h>

#include <climits>
#include <stdexcept>

#include "DataTestEnv.h"
#include "data/Keys.h"
#include "data/RecordJson.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <functional>

using namespace game;
using vexar_test::DataFixture;
using vexar_test::Told;

namespace {

struct DataStoreTest : DataFixture {
    // The cast is unchecked, so it holds only while prefs() is a MemoryPrefs; with another store
    // type the calls through it would be undefined.
    engine::MemoryPrefs& memory() { return static_cast<engine::MemoryPrefs&>(prefs()); }
};

}  // namespace

// A purchase the store cannot keep did not happen: memory reads as the store does.
TEST_F(DataStoreTest, PurchaseThatCannotBeStoredLeavesEverythingAsBefore) {
    Start();
    prefs().SetInt(Keys::KEY_COIN, 5000);
    // Kept as raw text, so a change to any part of the record shows up below, not just the unlock
    // flag.
    const std::string before = Stored(Keys::KEY_UPGRADEDATA);
    memory().FailCommits("disk full");
    EXPECT_FALSE(dm->SetBuySpace(1));
    EXPECT_EQ(dm->coin, 5000);
    EXPECT_EQ(Money::coin(), 5000);
    EXPECT_EQ(dm->upgradeData.lstUpgrade[1].buy.isUnlock, 0);
    EXPECT_EQ(prefs().GetInt(Keys::KEY_COIN), 5000);
    EXPECT_EQ(Stored(Keys::KEY_UPGRADEDATA), before);
    EXPECT_TRUE(told.empty()) << "nothing was bought";
    memory().FailCommits("");
    // The same purchase again, now that commits succeed: the failed attempt must leave nothing
    // behind that blocks a retry.
    EXPECT_TRUE(dm->SetBuySpace(1));
    EXPECT_EQ(prefs().GetInt(Keys::KEY_COIN), 5000 - dm->upgradeData.lstUpgrade[1].buy.price);
}

TEST_F(DataStoreTest, AtomicallyJoinsNestedChangesAndRollsBackOnException) {
    Start();
    dm->AddCoin(1000);
    EXPECT_TRUE(dm->Atomically([&] {
        dm->AddCoin(-250);
        // The inner call writes through prefs() directly, so the joined transaction has to cover
        // raw preference writes as well as dm's own methods. Both land: 1000 - 250 = 750 coins and
        // Rocket 1.
        EXPECT_TRUE(dm->Atomically([&] { prefs().SetInt("Rocket", 1); }));
    }));
    EXPECT_EQ(prefs().GetInt(Keys::KEY_COIN), 750);
    EXPECT_EQ(prefs().GetInt("Rocket"), 1);
    // The exception must still reach the caller, after coins, tokens and Rocket have gone back to
    // 750, 0 and 1, in memory as well as in the store.
    EXPECT_THROW(dm->Atomically([&] {
        dm->AddCoin(-250);
        dm->AddSaveMe(3);
        prefs().SetInt("Rocket", 2);
        throw std::runtime_error("interrupted");
    }),
                 std::runtime_error);
    EXPECT_EQ(dm->coin, 750);
    EXPECT_EQ(dm->upgradeData.saveMe, 0);
    EXPECT_EQ(prefs().GetInt(Keys::KEY_COIN), 750);
    EXPECT_EQ(prefs().GetInt("Rocket"), 1);
    EXPECT_FALSE(prefs().InTransaction());
}

TEST_F(DataStoreTest, CoinArithmeticSaturates) {
    Start();
    prefs().SetInt(Keys::KEY_COIN, DataManager::kMaxCoin - 10);
    // Loads the purse just stored, so the additions below begin 10 under the cap.
    Start();
    dm->AddCoin(INT_MAX);  // a refund on top of a full purse
    EXPECT_EQ(dm->coin, DataManager::kMaxCoin);
    EXPECT_EQ(prefs().GetInt(Keys::KEY_COIN), DataManager::kMaxCoin);
    // INT_MIN + 1 is the lowest int whose negation still fits; subtracting it means adding
    // INT_MAX, so the full purse stays at its cap.
    dm->SubCoin(INT_MIN + 1);
    EXPECT_EQ(dm->coin, DataManager::kMaxCoin);
    // INT_MIN has no positive counterpart in an int, so negating it or adding it carelessly would
    // overflow; the purse must stop at 0.
    dm->AddCoin(INT_MIN);
    EXPECT_EQ(dm->coin, 0);
    dm->AddSaveMe(INT_MAX);
    EXPECT_EQ(dm->upgradeData.saveMe, DataManager::kMaxSaveMe);
    EXPECT_EQ(DataManager::SaturatedCoins(INT_MAX, 250), DataManager::kMaxCoin);
}

// Stored values out of range are brought inside their limits at load, with a warning, and stored so.
TEST_F(DataStoreTest, StoredValuesOutOfRangeAreClampedAtLoad) {
    // store spoils one value between two loads, and check looks at the result after the second.
    struct Case {
        const char* what;
        std::function<void()> store;
        std::function<void()> check;
    };
    // Rewrites the whole record with one field changed. ASSERT_TRUE returns from this lambda
    // alone, which is why the lambda must return void; stored() below returns a record and so uses
    // EXPECT_TRUE.
    auto editUpgrade = [&](const std::function<void(UpgradeData&)>& edit) {
        UpgradeData u;
        ASSERT_TRUE(RecordJson::Read(Stored(Keys::KEY_UPGRADEDATA), u));
        edit(u);
        prefs().SetString(Keys::KEY_UPGRADEDATA, RecordJson::Write(u));
    };
    auto stored = [&] {
        UpgradeData u;
        EXPECT_TRUE(RecordJson::Read(Stored(Keys::KEY_UPGRADEDATA), u));
        return u;
    };
    const Case cases[] = {
        {"negative coins", [&] { prefs().SetInt(Keys::KEY_COIN, -5); },
         [&] { EXPECT_EQ(dm->coin, 0); EXPECT_EQ(prefs().GetInt(Keys::KEY_COIN), 0); }},
        {"absurd coins", [&] { prefs().SetInt(Keys::KEY_COIN, INT_MAX); },
         [&] { EXPECT_EQ(prefs().GetInt(Keys::KEY_COIN), DataManager::kMaxCoin); }},
        {"10 000 rockets", [&] { prefs().SetInt("Rocket", 10000); },
         [&] { EXPECT_EQ(prefs().GetInt("Rocket"), DataManager::kMaxBooster); }},
        {"100 000 blasters", [&] { prefs().SetInt("Bullet1", 100000); },
         [&] { EXPECT_EQ(prefs().GetInt("Bullet1"), DataManager::kMaxBooster); }},
        {"negative booster", [&] { prefs().SetInt("BulletAll", -3); }, [&] { EXPECT_EQ(prefs().GetInt("BulletAll"), 0); }},
        {"sane booster kept", [&] { prefs().SetInt("Upgrade", 7); }, [&] { EXPECT_EQ(prefs().GetInt("Upgrade"), 7); }},
        {"absurd tokens", [&] { editUpgrade([](UpgradeData& u) { u.saveMe = 2'000'000'000; }); },
         [&] { EXPECT_EQ(dm->upgradeData.saveMe, DataManager::kMaxSaveMe); EXPECT_EQ(stored().saveMe, DataManager::kMaxSaveMe); }},
        {"negative tokens", [&] { editUpgrade([](UpgradeData& u) { u.saveMe = -1; }); },
         [&] { EXPECT_EQ(stored().saveMe, 0); }},
        {"negative ship price", [&] { editUpgrade([](UpgradeData& u) { u.lstUpgrade[1].buy.price = -1000; }); },
         [&] { EXPECT_EQ(stored().lstUpgrade[1].buy.price, 0); }},
        {"negative upgrade price", [&] { editUpgrade([](UpgradeData& u) { u.lstUpgrade[0].power[2].price = INT_MIN; }); },
         [&] { EXPECT_EQ(stored().lstUpgrade[0].power[2].price, 0); }},
    };
    engine::Log::Init(false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh store for each case, so a value left by one cannot raise a warning in the next.
        engine::Prefs::Set(std::make_unique<engine::MemoryPrefs>());
        // This first load puts the upgrade record in the store, which editUpgrade needs to read
        // before it can change it.
        Start();
        c.store();
        // Drops what the first load logged, so that only warnings from the second one count.
        engine::Log::ClearRecent();
        Start();
        c.check();
        auto logged = engine::Log::Recent();
        const bool warned = std::any_of(logged.begin(), logged.end(), [](const engine::Log::Entry& e) {
            return e.level == engine::LogLevel::Warning && e.message.find("out of range") != std::string::npos;
        });
        // The text in what doubles as a key: the one in-range case must load without a warning, so
        // renaming it there means renaming it here. std::string makes this compare text, not
        // pointers.
        EXPECT_EQ(warned, std::string(c.what) != "sane booster kept");
    }
    engine::Log::Init(true);
}

TEST_F(DataStoreTest, ClaimsPayAndMarkTogetherOrNotAtAll) {
    Start();
    memory().FailCommits("disk full");
    EXPECT_FALSE(dm->ClaimDailyReward());
    EXPECT_EQ(dm->coin, 0);
    EXPECT_FALSE(dm->daily.isReceived);
    EXPECT_EQ(StoredJson(Keys::KEY_DAILYREWARD)["isReceived"], false);
    EXPECT_FALSE(dm->ClaimSpinReward(6, true));
    EXPECT_EQ(dm->upgradeData.saveMe, 0);
    EXPECT_TRUE(dm->spin.rotateFree);

    memory().FailCommits("");
    EXPECT_TRUE(dm->ClaimDailyReward());
    EXPECT_EQ(prefs().GetInt(Keys::KEY_COIN), 200);
    EXPECT_TRUE(dm->daily.isReceived);
    EXPECT_EQ(dm->daily.coundDay, 1);
    EXPECT_FALSE(dm->ClaimDailyReward()) << "once a day";
    EXPECT_EQ(prefs().GetInt(Keys::KEY_COIN), 200);
    EXPECT_TRUE(dm->ClaimSpinReward(6, true));
    EXPECT_EQ(dm->upgradeData.saveMe, 5);
    EXPECT_EQ(StoredJson(Keys::KEY_SPIN)["rotateFree"], false);
    // The tokens and the used free spin sit in two separate records, so one transaction has to
    // span both.
    EXPECT_EQ(StoredJson(Keys::KEY_UPGRADEDATA)["saveMe"], 5);
}

// A stored step value beyond a float's range would read as infinity, which the writer cannot
// spell: the record is refused (and so kept aside as damaged) instead of read.
TEST(RecordJsonLimits, StepValueBeyondFloatRangeIsRefused) {
    // The largest float is about 3.4e38. All three values fit a double, so parsing the number
    // succeeds and only a check against the float range can refuse it.
    for (const char* value : {"1e39", "-1e39", "4.4e118"}) {
        const std::string text = std::string(R"({"idSpace":0,"saveMe":0,"lstUpgrade":[{"id":0,"levelPower":1,"levelMax":0,)") +
                                 R"("power":[{"id":0,"price":300,"value":)" + value +
                                 R"(}],"max":[],"buy":{"isUnlock":1,"price":0}}]})";
        game::UpgradeData u;
        std::string error;
        EXPECT_FALSE(game::RecordJson::Read(text, u, &error)) << value;
        EXPECT_NE(error.find("value"), std::string::npos) << error;
    }
}
