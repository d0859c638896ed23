/*
 * Drives purchases from the store to the player's balance: a simulated store that keeps its
 * transactions in a temporary folder, the manager that turns them into coins or tokens, and a
 * recorder in place of the analytics service. Boot plays a program start and can run again on the
 * same folder and preferences, so a test can plant what an interrupted run leaves behind and look
 * at what the next start grants. After a confirm or a cancel the store has to be ticked before the
 * result is checked. The checks compare the balance, the store's unfinished list, the preference
 * keys and the recorded events.
 */
#include <gtest/gtest.h>

#include "../data/DataTestEnv.h"
#include "ServicesFixture.h"
#include "engine/core/Log.h"
#include "platform/IAnalytics.h"
#include "platform/SimulatedStore.h"
#include "services/AnalyticsManager.h"
#include "services/IAPManager.h"

using namespace game;
using platform::PurchaseProcessingResult;
using platform::SimulatedStore;

namespace {

struct RecordedEvent {
    std::string name;
    nlohmann::json params;
};

struct RecordingAnalytics : platform::IAnalytics {
    std::vector<RecordedEvent> events;
    void LogEvent(std::string_view name, const nlohmann::json& params) override {
        // The name is copied because a string_view does not own its characters, and the tests read
        // the list long after the call.
        events.push_back({std::string(name), params});
    }
};

struct PurchaseTest : vexar_test::DataFixture {
    svc::TempDir dir;
    std::shared_ptr<SimulatedStore> store;
    // One recorder serves every Boot of a test, so events add up across program starts; loops over
    // cases clear the list themselves.
    std::shared_ptr<RecordingAnalytics> analytics = std::make_shared<RecordingAnalytics>();
    // Owned by the scene, so it is good only while that scene lives; each Boot sets it anew.
    IAPManager* iap = nullptr;

    void SetUp() override {
        DataFixture::SetUp();
        AnalyticsManager::SetService(analytics);
    }

    // A program start: the player data, the store (its transactions kept in dir) and the manager.
    void Boot(bool tickStore = true) {
        // A new store object over the same folder: what it knows of earlier purchases can only
        // come from the files there. It is registered before the step below, in which the managers
        // start.
        store = std::make_shared<SimulatedStore>(dir.path);
        platform::Platform::SetStore(store);
        Start();
        scene->CreateObject("AnalyticsManager")->AddComponent<AnalyticsManager>();
        iap = scene->CreateObject("IAPManager")->AddComponent<IAPManager>();
        scene->Step(1.f / 60.f);  // Start
        // Without this tick the manager stays uninitialized, which is how a test gets to act
        // before the store is ready.
        if (tickStore) store->Tick(0.0);
    }
    void TearDown() override {
        // The scene goes first, so its components are destroyed while the store and the analytics
        // service are still registered.
        scene.reset();
        platform::Platform::Reset();
        AnalyticsManager::SetService(nullptr);
        DataFixture::TearDown();
    }
    int Count(const std::string& event) const {
        int n = 0;
        for (const auto& e : analytics->events) n += e.name == event;
        return n;
    }
    void BuyAndConfirm(int index) {
        iap->BuyProductID(IAPManager::Product(index));
        // A fatal assertion leaves only this helper; the calling test carries on with its next
        // line.
        ASSERT_NE(store->Confirming(), nullptr);
        store->Confirm();
        store->Tick(0.0);
    }
};

}  // namespace

TEST_F(PurchaseTest, EachProductGrantsItsAmountOnce) {
    struct Case {
        int index;
        int coins, tokens;
    };
    for (Case c : {Case{0, 5000, 0}, Case{1, 20000, 0}, Case{2, 50000, 0}, Case{3, 100000, 0}, Case{4, 0, 50},
                   Case{5, 0, 200}}) {
        SCOPED_TRACE(c.index);
        // Coins are compared as absolute amounts below, which relies on each case starting from
        // wiped preferences and a balance of 0.
        prefs().DeleteAll();
        analytics->events.clear();
        Boot();
        // Tokens are compared as a difference, so the starting stock does not matter: product 4
        // must add 50 to whatever is there.
        const int tokens0 = dm->upgradeData.saveMe;
        ASSERT_TRUE(iap->IsInitialized());
        BuyAndConfirm(c.index);
        EXPECT_EQ(dm->coin, c.coins);
        EXPECT_EQ(dm->upgradeData.saveMe - tokens0, c.tokens);
        EXPECT_EQ(Count("iap_buy_complete_" + IAPManager::Product(c.index)), 1);
        EXPECT_TRUE(store->unfinished().empty());
        // The pending note is needed only until the grant is stored; one left behind would be
        // taken up at the next start.
        EXPECT_FALSE(prefs().HasKey(IAPManager::kKeyPending));
        // The next start grants nothing more.
        Boot();
        // The second start has its balance from storage, so this shows both that the grant was
        // saved and that it was not repeated: 5000 for product 0, not 0 or 10000.
        EXPECT_EQ(dm->coin, c.coins);
        EXPECT_EQ(dm->upgradeData.saveMe - tokens0, c.tokens);
        scene.reset();
    }
}

TEST_F(PurchaseTest, UnknownProductGrantsNothingAndIsStillComplete) {
    Boot();
    platform::Product other{{"com.other.coin_100000", platform::ProductType::Consumable}, true, "x", "1$"};
    // The purchase is handed to the manager directly, so the store holds no transaction T1 or T2.
    EXPECT_EQ(iap->ProcessPurchase({&other, "T1"}), PurchaseProcessingResult::Complete);
    EXPECT_EQ(dm->coin, 0);
    EXPECT_TRUE(analytics->events.empty());
    // Ids compare exactly.
    platform::Product upper{{IAPManager::PRODUCT_4 + " ", platform::ProductType::Consumable}, true, "x", "1$"};
    // One trailing blank is enough to make PRODUCT_4 an unknown id.
    EXPECT_EQ(iap->ProcessPurchase({&upper, "T2"}), PurchaseProcessingResult::Complete);
    EXPECT_EQ(dm->coin, 0);
}

TEST_F(PurchaseTest, BeforeTheStoreIsReadyNothingHappens) {
    Boot(false);
    EXPECT_FALSE(iap->IsInitialized());
    iap->BuyProductID(IAPManager::PRODUCT_4);
    EXPECT_EQ(store->Confirming(), nullptr);
    store->Tick(0.0);
    // The tick that makes the manager ready must not bring a grant for the request made too early.
    EXPECT_EQ(dm->coin, 0);
    EXPECT_TRUE(iap->IsInitialized());
}

TEST_F(PurchaseTest, CancelledOrUnavailablePurchaseGrantsNothing) {
    Boot();
    iap->BuyProductID(IAPManager::PRODUCT_1);
    store->Cancel();
    store->Tick(0.0);
    EXPECT_EQ(Count("iap_buy_fail_" + IAPManager::PRODUCT_1), 1);
    EXPECT_EQ(Count("iap_buy_complete_" + IAPManager::PRODUCT_1), 0);
    // An unavailable product and an id outside the catalogue both stop before the confirmation, so
    // there is nothing to confirm or cancel.
    store->SetAvailable(IAPManager::PRODUCT_2, false);
    iap->BuyProductID(IAPManager::PRODUCT_2);
    EXPECT_EQ(store->Confirming(), nullptr);
    iap->BuyProductID("com.vexarraid.game.coin_1");
    EXPECT_EQ(store->Confirming(), nullptr);
    EXPECT_EQ(dm->coin, 0);
}

TEST_F(PurchaseTest, StoppedBeforeTheGrantIsGrantedOnceAtTheNextStart) {
    struct Case {
        const char* name;
        bool storeKeepsIt;  // the store delivers it again at start
        bool noted;         // the game had noted it before stopping
        bool granted;       // the grant was stored before stopping
    };
    // The transaction is in the store's file in all three cases. In the second it is in the note
    // as well and must still count once: 100000, not 200000. In the third its id is already in the
    // granted list, so the delivery only has to be finished off.
    const Case cases[] = {
        {"after payment", true, false, false},
        {"after the note", true, true, false},
        {"after the grant", true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prefs().DeleteAll();
        // The folder is shared by the cases and wiping the preferences does not touch it.
        std::filesystem::remove(dir.path / SimulatedStore::kFileName);
        analytics->events.clear();
        const std::string tx = "SIM-1";
        // What a program stopped at that point leaves behind.
        {
            // The unnamed stream is closed at the end of this statement, so the file is complete
            // before Boot reads it.
            std::ofstream(dir.path / SimulatedStore::kFileName)
                << nlohmann::json::array({{{"transactionID", tx}, {"productId", IAPManager::PRODUCT_4}}}).dump();
        }
        if (c.noted)
            prefs().SetString(IAPManager::kKeyPending,
                              nlohmann::json{{"transactionID", tx}, {"productId", IAPManager::PRODUCT_4}}.dump());
        // Balance and granted id are planted together; a second grant would show as 200000.
        if (c.granted) {
            prefs().SetInt("coin", 100000);
            prefs().SetString(IAPManager::kKeyGranted, nlohmann::json::array({tx}).dump());
        }
        Boot();
        EXPECT_EQ(dm->coin, 100000);
        EXPECT_TRUE(store->unfinished().empty());
        EXPECT_FALSE(prefs().HasKey(IAPManager::kKeyPending));
        // The event goes with the grant, not with the delivery, so a transaction granted earlier
        // logs nothing now.
        EXPECT_EQ(Count("iap_buy_complete_" + IAPManager::PRODUCT_4), c.granted ? 0 : 1);
        Boot();
        EXPECT_EQ(dm->coin, 100000);
        scene.reset();
    }
}

TEST_F(PurchaseTest, UnreadablePurchaseNoteIsKeptAside) {
    // Text that does not parse as JSON must neither stop the start nor grant anything; it moves
    // unchanged to a key of its own.
    prefs().SetString(IAPManager::kKeyPending, "{broken");
    Boot();
    EXPECT_FALSE(prefs().HasKey(IAPManager::kKeyPending));
    EXPECT_EQ(prefs().GetString(std::string(IAPManager::kKeyPending) + ".corrupt"), "{broken");
    EXPECT_EQ(dm->coin, 0);
}

// One entry that is not a transaction costs only itself: every paid entry beside it is delivered,
// the bad ones are moved, with a warning each, to a file of their own that keeps earlier ones too.
TEST_F(PurchaseTest, BadEntriesOfTheStoreFileAreSetAsideAndTheGoodOnesDelivered) {
    using nlohmann::json;
    // Four ways to be no transaction: a bare number, a missing product id, an empty transaction
    // id, and a product id that is not text.
    const json bad = json::array({42, {{"transactionID", "T2"}}, {{"transactionID", ""}, {"productId", "x"}},
                                  {{"transactionID", "T5"}, {"productId", 7}}});
    std::ofstream(dir.path / SimulatedStore::kFileName)
        << json::array({{{"transactionID", "T1"}, {"productId", IAPManager::Product(0)}}, bad[0], bad[1],
                        {{"transactionID", "T3"}, {"productId", IAPManager::Product(3)}}, bad[2], bad[3]})
               .dump();
    std::ofstream(dir.path / SimulatedStore::kRejectedFileName) << R"(["from before"])";
    std::vector<std::string> warnings;
    engine::Log::Init();
    const int id = engine::Log::Subscribe([&](engine::LogLevel level, const std::string& m) {
        if (level == engine::LogLevel::Warning) warnings.push_back(m);
    });
    Boot();
    engine::Log::Unsubscribe(id);
    EXPECT_EQ(dm->coin, 5000 + 100000);
    EXPECT_TRUE(store->unfinished().empty());
    auto read = [&](const char* name) {
        std::ifstream in(dir.path / name);
        // With exceptions off, a missing or broken file parses to a discarded value, which then
        // fails the comparison.
        return json::parse(in, nullptr, false);
    };
    EXPECT_EQ(read(SimulatedStore::kFileName), json::array());
    json expected = json::array({"from before"});
    for (const auto& e : bad) expected.push_back(e);
    EXPECT_EQ(read(SimulatedStore::kRejectedFileName), expected);
    EXPECT_FALSE(std::filesystem::exists(dir.path / (std::string(SimulatedStore::kFileName) + ".corrupt")));
    ASSERT_EQ(warnings.size(), bad.size());
    // Warnings name the position in the store's file, counted from 0. The good entries sit at 0
    // and 3, so the bad ones are at 1, 2, 4 and 5: i = 1 gives 2, i = 2 gives 4.
    for (size_t i = 0; i < warnings.size(); ++i)
        EXPECT_NE(warnings[i].find("entry " + std::to_string(i < 2 ? i + 1 : i + 2)), std::string::npos) << warnings[i];

    Boot();  // nothing more to deliver, nothing set aside twice
    EXPECT_EQ(dm->coin, 5000 + 100000);
    EXPECT_EQ(read(SimulatedStore::kRejectedFileName), expected);
}

// Where the set-aside file cannot be written, the bad entry stays in the store's file: never lost.
TEST_F(PurchaseTest, ABadEntryThatCannotBeSetAsideStaysInTheStoreFile) {
    using nlohmann::json;
    // The file is written through "<name>.tmp": a folder there makes every write fail.
    std::filesystem::create_directories(dir.path / (std::string(SimulatedStore::kRejectedFileName) + ".tmp") / "x");
    std::ofstream(dir.path / SimulatedStore::kFileName)
        << json::array({"junk", {{"transactionID", "T1"}, {"productId", IAPManager::Product(0)}}}).dump();
    Boot();
    EXPECT_EQ(dm->coin, 5000);
    std::ifstream in(dir.path / SimulatedStore::kFileName);
    // The delivered T1 has left the file while the entry that could not be moved is still there.
    EXPECT_EQ(json::parse(in, nullptr, false), json::array({"junk"}));
}
