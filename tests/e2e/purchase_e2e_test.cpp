/*
 * Drives the in-app shop by sending the program a list of automation commands and reading one
 * answer per command, so an answer's index is its command's index. Each scenario gets its own data
 * directory, and later runs on that directory show what survived the first. The final checks read
 * the analytics and store files the program leaves there.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "E2eSupport.h"

using nlohmann::json;
using namespace e2e::lines;

namespace {

const std::string kShop = "Canvas/Overlays/UIShopIAP(Clone)/";

// Counts lines that contain the text, not occurrences, so two hits on one line add 1. A file that
// can't be opened gives 0, which the callers' expected count of 1 turns into a failure.
int CountLines(const std::filesystem::path& file, const std::string& needle) {
    std::ifstream in(file);
    std::string line;
    int n = 0;
    while (std::getline(in, line)) n += line.find(needle) != std::string::npos;
    return n;
}

}  // namespace

// "Wagon Of Gold" through the shop and the store's confirmation adds 100000 coins once, also when
// the program is killed after the payment, after noting the purchase, or after the grant.
TEST(Purchase, WagonOfGoldIsGrantedOnceAcrossAKill) {
    for (std::string kill : {"", "payment", "pending", "grant"}) {
        SCOPED_TRACE(kill.empty() ? "no kill" : kill);
        auto dir = e2e::TempDirTutorialDone("purchase-" + (kill.empty() ? std::string("none") : kill));
        const std::vector<std::string> buy = {
            Step(30),
            Click("Canvas/Home/RightFrame/btnShopIAP"),
            Step(30),
            kState,
            R"({"op":"ui"})",
            Click(kShop + "Rows/ItemIAP4/btnBuy"),
            Step(30),
            kState,
            Click("Canvas/StoreConfirm/Dialog/Panel/btnBuy"),
            Step(30),
            kState,
        };
        e2e::Result first = e2e::Run("--automation --data-dir " + dir.string(), buy,
                                     kill.empty() ? "" : "VEXAR_IAP_KILL_AT=" + kill);
        // Index 7 is the state with the confirmation open, just before the paying click at index
        // 8. Killed runs must get that far too, so the checks up to index 7 hold for every round.
        ASSERT_GE(first.answers.size(), 8u) << first.out.substr(0, 2000);
        EXPECT_EQ(first.answers[3]["overlay"], "UIShopIAP");
        // The six rows with their fixed price labels.
        std::vector<std::string> prices, names;
        for (const json& e : first.answers[4]["elements"]) {
            if (e["name"] == "txtPrice") prices.push_back(e["text"]);
            if (e["name"] == "txtName") names.push_back(e["text"]);
        }
        // Both lists are compared in order, so moving a row in the shop fails here as well as
        // changing a label.
        EXPECT_EQ(prices, (std::vector<std::string>{"0.99$", "1.99$", "2.99$", "4.99$", "1.99$", "4.99$"}));
        EXPECT_EQ(names, (std::vector<std::string>{"Purse Of Gold", "Sack Of Gold", "Chest Of Gold", "Wagon Of Gold",
                                                   "Mini Save", "Big Save"}));
        EXPECT_EQ(first.answers[7]["overlay"], "StoreConfirm");
        EXPECT_EQ(first.answers[7]["coins"], 0);
        if (kill.empty()) {
            ASSERT_EQ(first.answers.size(), buy.size());
            EXPECT_EQ(first.answers.back()["coins"], 100000);
        } else {
            // A killed run must end with status 9 and leave commands unanswered; otherwise the
            // kill point was never reached and the round would prove nothing.
            EXPECT_EQ(first.status, 9) << "killed at " << kill;
            EXPECT_LT(first.answers.size(), buy.size());
        }
        // Two later starts: the purchase is there, once.
        e2e::Result later = e2e::Run("--automation --data-dir " + dir.string(),
                                     {Step(30), kState, R"({"op":"restart"})", Step(30), kState});
        ASSERT_EQ(later.answers.size(), 5u) << later.out.substr(0, 2000);
        EXPECT_EQ(later.answers[1]["coins"], 100000);
        // A second grant on the restart would show here as 200000.
        EXPECT_EQ(later.answers[4]["coins"], 100000);
        // The file sits in the shared data directory, so this count spans the first run and the
        // later starts.
        EXPECT_EQ(CountLines(dir / "analytics.jsonl", "iap_buy_complete_com.vexarraid.game.coin_100000"), 1);
        std::ifstream store(dir / "store_transactions.json");
        std::stringstream text;
        text << store.rdbuf();
        EXPECT_EQ(json::parse(text.str()), json::array()) << "the store still holds the purchase";
    }
}

// Cancel in the store's confirmation: nothing paid, nothing granted, back in the shop.
TEST(Purchase, CancelInTheConfirmationGrantsNothing) {
    auto dir = e2e::TempDirTutorialDone("purchase-cancel");
    e2e::Result r = e2e::Run("--automation --data-dir " + dir.string(),
                             {Step(30), Click("Canvas/Home/RightFrame/btnShopIAP"), Step(30),
                              Click(kShop + "Rows/ItemIAP6/btnBuy"), Step(30),
                              Click("Canvas/StoreConfirm/Dialog/Panel/btnCancel"), Step(30), kState,
                              Click(kShop + "btnBack"), Step(30), kState});
    ASSERT_EQ(r.answers.size(), 11u) << r.out.substr(0, 2000);
    EXPECT_EQ(r.answers[7]["overlay"], "UIShopIAP");
    EXPECT_EQ(r.answers[7]["saveMe"], 0);
    // Index 10 follows the click on btnBack: with the shop closed, no overlay is left.
    EXPECT_TRUE(r.answers[10]["overlay"].is_null()) << r.answers[10];
    EXPECT_EQ(CountLines(dir / "analytics.jsonl", "iap_buy_fail_com.vexarraid.game.saveme_200"), 1);
}
