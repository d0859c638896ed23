// Kills the real program at every commit of the preference store during each kind of change of
// the player's data, restarts it, and checks that coins and goods still agree.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "E2eSupport.h"
#include "data/Economy.h"
#include "engine/resources/Resources.h"

using nlohmann::json;
using namespace e2e::lines;
namespace fs = std::filesystem;

namespace {
// Sweeps a kill over the store's commits: each test prepares a store and a script, and
// KillAtEveryCommit replays that script on fresh copies, ending the program one commit later each
// time. After each run the program is started again without the kill to read the preferences,
// which go to the test's own check. Those checks balance coins against goods, so they hold both
// before and after a change but not halfway through it. Each test also requires the sweep to reach
// a run that was not killed.
std::string ClickName(const std::string& name) { return R"({"op":"click","name":")" + name + R"("})"; }
const std::string kPrefs = R"({"op":"prefs"})";
const std::string kItems = "Canvas/SelectLevel/PanelShop/";

// Reads the store through a fresh start of the program, not through SQLite, so what is checked is
// what a player would get. No answer gives a null json, which the caller detects with is_object().
json StoredPrefs(const fs::path& dir) {
    e2e::Result r = e2e::Run("--automation --data-dir " + dir.string(), {kPrefs});
    return r.answers.empty() ? json() : r.answers[0]["prefs"];
}

// The upgrade table is stored as JSON text inside a string preference, hence the second parse. A
// missing key throws.
json Upgrade(const json& prefs) { return json::parse(prefs.at("KeyUpgradeData").get<std::string>()); }

// A key that was never written counts as 0, as with a booster not yet bought.
int Int(const json& prefs, const char* key) { return prefs.contains(key) ? prefs[key].get<int>() : 0; }

// A store holding `coins` and everything a first start writes.
fs::path Prepared(const std::string& name, int coins) {
    fs::path dir = e2e::TempDirTutorialDone(name);
    e2e::Run("--automation --data-dir " + dir.string(),
             {R"({"op":"set_pref","key":"coin","int":)" + std::to_string(coins) + "}", Step(2)});
    return dir;
}

struct Outcome {
    // Runs that ended with status 9, the sign of a kill at the chosen commit.
    int killedRuns = 0;
    // Stays false if all 60 attempts were killed, which means the script commits too often for the
    // sweep to cover.
    bool completed = false;
};

// Runs `script` on a fresh copy of `prepared` killed at commit N = 1, 2, ... until a run gets
// through; after each, `agree` checks the store a restart finds.
Outcome KillAtEveryCommit(const fs::path& prepared, const std::string& args, const std::vector<std::string>& script,
                          const std::function<void(const json& prefs, int n)>& agree) {
    Outcome out;
    // If a run makes 5 commits, n = 1 to 5 are killed and n = 6 gets through and ends the loop.
    for (int n = 1; n <= 60; ++n) {
        fs::path dir = prepared.string() + "-run";
        // Each attempt starts from the same state. Reusing the folder would carry over purchases
        // from the run before and upset the balance being checked.
        fs::remove_all(dir);
        fs::copy(prepared, dir, fs::copy_options::recursive);
        e2e::Result r = e2e::Run(args + " --automation --data-dir " + dir.string(), script,
                                 "VEXAR_PREFS_KILL_AT_COMMIT=" + std::to_string(n));
        // The store is read before the status is looked at, so the completed run is checked as
        // well as the killed ones.
        json prefs = StoredPrefs(dir);
        EXPECT_TRUE(prefs.is_object()) << "store does not open after a kill at commit " << n;
        if (prefs.is_object()) agree(prefs, n);
        fs::remove_all(dir);
        if (r.status == 9) {
            ++out.killedRuns;
            continue;
        }
        EXPECT_EQ(r.status, 0) << r.out.substr(0, 500);
        out.completed = true;
        break;
    }
    return out;
}

// Plays the running level with the laser, sweeping the ship under the formation and buying
// continues, until it is won.
void AppendWinningPlay(std::vector<std::string>& script) {
    auto pointer = [](const char* phase, int x) {
        return std::string(R"({"op":"pointer","phase":")") + phase + R"(","x":)" + std::to_string(x) + R"(,"y":1200})";
    };
    // Sweeps back and forth in 24 passes: x is 60 at i = 0, rises by 50 to 660 at i = 12, and is
    // back to 110 at i = 23.
    auto fingerX = [](int i) {
        int k = i % 24;
        return 60 + 50 * (k < 12 ? k : 24 - k);
    };
    script.push_back(Step(210));
    script.push_back(pointer("down", 360));
    script.push_back(R"({"op":"weapon","type":"BulletLaser"})");
    for (int i = 0; i < 1500; ++i) {  // level 1 lasts about a minute of play
        script.push_back(pointer("move", fingerX(i)));
        script.push_back(Step(10));
        // On every twelfth pass the finger is lifted to click the continue button, then put down
        // at the same x so the drag resumes where it stopped.
        if (i % 12 == 11) {
            script.push_back(pointer("up", fingerX(i)));
            script.push_back(ClickName("btnBuyCoin"));
            script.push_back(Step(20));
            script.push_back(pointer("down", fingerX(i)));
        }
    }
    script.push_back(pointer("up", 360));
}
}  // namespace

TEST(StoreKill, ShipPurchaseIsAllOrNothing) {
    std::ifstream asset(std::string(VEXAR_SOURCE_DIR) + "/assets/Data/UpgradeData.json");
    const int price = json::parse(asset)["lstUpgrade"][1]["buy"]["price"].get<int>();
    // With a price of 0, owned and not owned would both leave 0 coins and the check could not tell
    // them apart.
    ASSERT_GT(price, 0);
    // The store holds exactly the price, so the coins must be either all there or all gone.
    fs::path prepared = Prepared("kill-ship", price);
    const std::vector<std::string> script = {Step(30), Click("Canvas/Home/btnShop"), Step(30),
                                             Click("Canvas/Shop/btnNext"), Step(120),
                                             Click("Canvas/Shop/parentButton/btnBuyObj"), Step(30), kPrefs};
    // Without this, a script whose clicks never bought the ship would pass, with the coins
    // untouched in every run.
    bool sawBought = false;
    Outcome o = KillAtEveryCommit(prepared, "", script, [&](const json& p, int n) {
        const bool owned = Upgrade(p)["lstUpgrade"][1]["buy"]["isUnlock"] == 1;
        sawBought |= owned;
        EXPECT_EQ(Int(p, "coin"), owned ? 0 : price) << "kill at commit " << n;
    });
    EXPECT_TRUE(o.completed);
    EXPECT_TRUE(sawBought);
    EXPECT_GT(o.killedRuns, 0);
}

TEST(StoreKill, UpgradesAreAllOrNothing) {
    fs::path prepared = Prepared("kill-upgrade", 100000);
    std::vector<std::string> script = {Step(30), Click("Canvas/Home/btnShop"), Step(30)};
    for (int i = 0; i < 3; ++i) {
        script.push_back(ClickName("btnUpgradePower"));
        script.push_back(Step(30));
        script.push_back(ClickName("btnUpgradeMax"));
        script.push_back(Step(30));
    }
    // The prices paid for each level, read from the table as stored.
    json table = Upgrade(StoredPrefs(prepared))["lstUpgrade"][0];
    Outcome o = KillAtEveryCommit(prepared, "", script, [&](const json& p, int n) {
        json ship = Upgrade(p)["lstUpgrade"][0];
        int spent = 0;
        // Adds the price of each level gained since the prepared store: going from level 1 to 3
        // adds entries 1 and 2.
        for (int l = table["levelPower"].get<int>(); l < ship["levelPower"].get<int>(); ++l) spent += table["power"][l]["price"].get<int>();
        for (int l = table["levelMax"].get<int>(); l < ship["levelMax"].get<int>(); ++l) spent += table["max"][l]["price"].get<int>();
        EXPECT_EQ(Int(p, "coin"), 100000 - spent) << "kill at commit " << n;
    });
    EXPECT_TRUE(o.completed);
    // Six upgrade clicks, each expected to be saved on its own, give at least six commits to be
    // killed at.
    EXPECT_GE(o.killedRuns, 6);
}

TEST(StoreKill, BoosterBuyAndHandBackAreAllOrNothing) {
    fs::path prepared = Prepared("kill-booster", 100000);
    const std::vector<std::string> script = {
        Step(30), Click("Canvas/Home/btnPlay"), Step(30), Click("Canvas/SelectLevel/Map/Content/Level1"), Step(30),
        Click(kItems + "Items/objItemRocket"), Step(20), Click(kItems + "trnSelect/btnTang"), Step(20),
        Click(kItems + "trnSelect/btnTang"), Step(20), Click(kItems + "trnSelect/btnGiam"), Step(20), kPrefs};
    Outcome o = KillAtEveryCommit(prepared, "", script, [&](const json& p, int n) {
        // Coins and rockets must always add up to the start: two bought leave 99760 + 240, and one
        // handed back leaves 99880 + 120.
        EXPECT_EQ(Int(p, "coin") + 120 * Int(p, "Rocket"), 100000) << "kill at commit " << n;  // a rocket booster's price
    });
    EXPECT_TRUE(o.completed);
    EXPECT_GE(o.killedRuns, 3);
}

TEST(StoreKill, VictoryPayoutAndUnlockAreAllOrNothing) {
    fs::path prepared = Prepared("kill-victory", 100000);
    // The check below works out the payout in the test's own process, so the asset root is set
    // here before Economy is first used.
    engine::Resources::SetRoot(VEXAR_SOURCE_DIR "/assets");
    std::vector<std::string> script;
    AppendWinningPlay(script);
    script.push_back(kPrefs);
    bool sawWin = false;
    Outcome o = KillAtEveryCommit(prepared, "--seed 11 --play-level 1", script, [&](const json& p, int n) {
        // Level 2 being open marks the win as stored. The high score must then be there too, and
        // must be absent otherwise.
        const bool unlocked = Int(p, "max") >= 2;
        sawWin |= unlocked;
        EXPECT_EQ(unlocked, p.contains("high")) << "the high score and the unlock, kill at commit " << n;
        // Continues cost 500 each; the payout is a first clear's, from its score (the high score of a first win).
        const int payout = unlocked ? game::Economy::Get().LevelPay(Int(p, "high"), 1, true) : 0;
        // With two continues and a payout of 300, the store holds 99300; taking off the payout
        // leaves 1000 spent, a multiple of 500. An unlock stored without that payout would give
        // 1300, remainder 300.
        EXPECT_EQ((100000 - (Int(p, "coin") - payout)) % 500, 0) << "kill at commit " << n;
    });
    EXPECT_TRUE(o.completed);
    // Guards against a sweep in which the level was never won, where the checks would pass without
    // testing any payout.
    EXPECT_TRUE(sawWin);
}
