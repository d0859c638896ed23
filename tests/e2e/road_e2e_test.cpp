/*
 * Plays scripted runs of the game and checks its answers: a script clicks buttons, steps frames
 * and asks for state, ui or prefs. A test builds its whole script beforehand, hands it to e2e::Run
 * with a data folder of its own and then looks answers up by their position in the script. Adding
 * or removing a script line therefore shifts the indexes in the checks that follow. Coins written
 * with set_pref are followed by a restart, so the game starts up with them.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "E2eSupport.h"
#include "data/Economy.h"
#include "engine/resources/Resources.h"

using nlohmann::json;
using namespace e2e::lines;

namespace {
const std::string kPrefs = R"({"op":"prefs"})";
const std::string kSelect = "Canvas/SelectLevel/Map/Content/";
const std::string kItems = "Canvas/SelectLevel/PanelShop/";

// Returns the first element with exactly this name, or nullptr. The pointer refers into `ui`, so
// `ui` must outlive it, and `ui` must hold "elements", because operator[] on a const json does not
// handle a missing key.
const json* Element(const json& ui, const std::string& name) {
    for (auto& e : ui["elements"])
        if (e["name"] == name) return &e;
    return nullptr;
}

// Plays the running level with the laser, sweeping the ship under the formation and buying
// continues, until it is won; returns the indexes of the `state` answers.
std::vector<size_t> AppendWinningPlay(std::vector<std::string>& script) {
    auto pointer = [](const char* phase, int x) {
        return std::string(R"({"op":"pointer","phase":")") + phase + R"(","x":)" + std::to_string(x) + R"(,"y":1200})";
    };
    // A triangle wave over 24 passes: i = 0 gives x 60, i = 12 gives 660, i = 23 gives 110 and i =
    // 24 is back at 60, so the finger never jumps by more than 50 between passes.
    auto fingerX = [](int i) {
        int k = i % 24;
        return 60 + 50 * (k < 12 ? k : 24 - k);
    };
    std::vector<size_t> states;
    script.push_back(Step(210));
    script.push_back(pointer("down", 360));
    script.push_back(R"({"op":"weapon","type":"BulletLaser"})");
    // The script is fixed before the run, so the loop cannot stop at the win; passes after it
    // still send their lines. The caller searches the state answers for the moment of victory.
    for (int i = 0; i < 1500; ++i) {  // level 1 lasts about a minute of play
        script.push_back(pointer("move", fingerX(i)));
        script.push_back(Step(10));
        // Taken before the push, so it is the position kState is about to get. It matches the
        // answer's index as long as each script line yields one answer.
        states.push_back(script.size());
        script.push_back(kState);
        // True at i = 11, 23, 35 and so on, 125 times in all. The finger is lifted for the click
        // and put down again at the same x, so the sweep goes on where it was. The answers to
        // these clicks are not checked, so a pass with no continue on offer does not fail the
        // test.
        if (i % 12 == 11) {
            script.push_back(pointer("up", fingerX(i)));
            script.push_back(R"({"op":"click","name":"btnBuyCoin"})");
            script.push_back(Step(20));
            script.push_back(pointer("down", fingerX(i)));
        }
    }
    script.push_back(pointer("up", 360));
    return states;
}
}  // namespace

// Home -> level select -> item shop -> level 1 -> victory -> next level.
TEST(Road, ClassicRoadFromHomeToTheNextLevel) {
    auto dir = e2e::TempDirTutorialDone("road");
    std::vector<std::string> script = {
        R"({"op":"set_pref","key":"coin","int":100000})",
        R"({"op":"restart"})",
        Step(30),
        Click("Canvas/Home/btnPlay"), Step(30),  // 3,4
        kUi, Step(20), kUi,                      // 5,6,7: the pulse changes level 1's size
        Click(kSelect + "Level1"), Step(30), kState, kUi,  // 8,9,10,11
        Click(kItems + "Items/objItemRocket"), Step(20),    // 12,13
        Click(kItems + "trnSelect/btnTang"), Step(20),      // 14,15
        Click(kItems + "trnSelect/btnTang"), Step(20),      // 16,17
        Click(kItems + "trnSelect/btnGiam"), Step(20),      // 18,19
        kState, kPrefs,                                     // 20,21
        Click(kItems + "objStart"), Step(180), kState,      // 22,23,24
    };
    // The script already holds 25 lines, so the indexes returned count from its start: the first
    // state answer is number 30, after the step, the press, the weapon choice, the first move and
    // its step.
    std::vector<size_t> play = AppendWinningPlay(script);
    // Asked before the ad is finished and btnNext is clicked, so the "max" read from it was stored
    // without either of them.
    script.push_back(kPrefs);
    const size_t prefsAfter = script.size() - 1;
    // The victory is the run's first interstitial opportunity: the house ad covers the panel.
    script.push_back(R"({"op":"ad","action":"finish"})");
    const size_t adFinish = script.size() - 1;
    script.push_back(R"({"op":"click","name":"btnNext"})");
    script.push_back(Step(200));
    script.push_back(kState);
    e2e::Result r = e2e::Run("--automation --seed 11 --data-dir " + dir.string(), script);
    // Must stop the test on a mismatch: the indexes used from here on would otherwise miss their
    // answers or run past the end.
    ASSERT_EQ(r.answers.size(), script.size()) << r.out.substr(0, 2000);
    // These are the positions of the clicks before play starts. A failed click is reported here by
    // number, ahead of the checks that depend on it.
    for (size_t i : {3u, 8u, 12u, 14u, 16u, 18u, 22u}) EXPECT_TRUE(r.answers[i]["ok"]) << i << r.answers[i];

    // A fresh store: level 1 open and pulsing, the others locked.
    const json* l1a = Element(r.answers[5], "Level1");
    const json* l1b = Element(r.answers[7], "Level1");
    const json* l2 = Element(r.answers[5], "Level2");
    // ASSERT rather than EXPECT, since the pointers are dereferenced just below.
    ASSERT_TRUE(l1a && l1b && l2) << r.answers[5];
    EXPECT_TRUE((*l1a)["interactable"].get<bool>());
    EXPECT_FALSE((*l2)["interactable"].get<bool>());
    // The two ui answers are 20 frames apart, so a width that differs shows the button is
    // animated.
    EXPECT_NE((*l1a)["rect"]["w"], (*l1b)["rect"]["w"]) << "level 1 pulses";

    // Level 1 opens the item shop; two rockets bought and one handed back cost one price.
    EXPECT_EQ(r.answers[10]["level"], 1);
    EXPECT_NE(Element(r.answers[11], "objStart"), nullptr);
    // The two btnTang clicks raise the count and the one on btnGiam lowers it, leaving one rocket:
    // 100000 - 120 = 99880 coins.
    EXPECT_EQ(r.answers[20]["coins"], 100000 - 120);  // one rocket booster
    EXPECT_EQ(r.answers[21]["prefs"]["Rocket"], 1);

    // The level starts with one extra rocket.
    EXPECT_EQ(r.answers[24]["screen"], "GAMEPLAY");
    EXPECT_EQ(r.answers[24]["rocket"], 3);

    // Winning pays the first clear's share of the score and its bonus, unlocks level 2 and stores "max" = 2.
    int before = -1, after = -1, score = -1;
    for (size_t k = 0; k < play.size(); ++k) {
        const json& s = r.answers[play[k]];
        if (s["panel"] == "victory") {
            after = s["coins"].get<int>();
            score = s["score"].get<int>();
            // The balance comes from the state answer one pass earlier, not from the start of the
            // level, so coins spent on earlier continues do not enter the difference.
            before = r.answers[play[k - 1]]["coins"].get<int>();
            break;
        }
    }
    ASSERT_GE(score, 0) << "level 1 was not won";
    // The expected pay is computed in the test process itself, so its own resource root is set
    // before Economy is used.
    engine::Resources::SetRoot(VEXAR_SOURCE_DIR "/assets");
    EXPECT_EQ(after - before, game::Economy::Get().LevelPay(score, 1, true));
    EXPECT_EQ(r.answers[prefsAfter]["prefs"]["max"], 2);
    EXPECT_EQ(r.answers[adFinish]["kind"], "interstitial") << r.answers[adFinish];
    json next = r.answers.back();
    EXPECT_EQ(next["screen"], "GAMEPLAY");
    EXPECT_EQ(next["level"], 2);
}

TEST(Road, EndlessFromHomeStartsAtLevelOneWithoutWaveCaption) {
    auto dir = e2e::TempDirTutorialDone("endless");
    e2e::Result r = e2e::Run("--automation --data-dir " + dir.string(),
                             {Step(30), Click("Canvas/Home/btnEndless"), Step(170), kState, kUi});
    ASSERT_EQ(r.answers.size(), 5u) << r.out;
    EXPECT_EQ(r.answers[3]["screen"], "GAMEPLAY");
    EXPECT_EQ(r.answers[3]["endless"], true);
    EXPECT_EQ(r.answers[3]["level"], 1);
    EXPECT_EQ(r.answers[3]["gameState"], "PLAY");
    // get<std::string>() throws on a value that is not a string, so this also requires a text on
    // every listed element.
    for (auto& e : r.answers[4]["elements"])
        EXPECT_EQ(e["text"].get<std::string>().find("WAVE"), std::string::npos) << e;
}

// A ship bought with exactly its price leaves 0 coins, can be equipped and is the hull flown.
TEST(Road, HangarBuyWithExactPriceEquipAndFly) {
    auto dir = e2e::TempDirTutorialDone("hangar");
    std::ifstream table(std::string(VEXAR_SOURCE_DIR) + "/assets/Data/UpgradeData.json");
    // The price is read from the game's own data table, so the test follows a changed price. Index
    // 1 is the second ship, the one reached by a single btnNext click.
    const int price = json::parse(table)["lstUpgrade"][1]["buy"]["price"].get<int>();
    // With a price of 0 the check for 0 coins would hold even if nothing had been bought.
    ASSERT_GT(price, 0);
    e2e::Result r = e2e::Run("--automation --data-dir " + dir.string(),
                             {R"({"op":"set_pref","key":"coin","int":)" + std::to_string(price) + "}", R"({"op":"restart"})", Step(30),
                              Click("Canvas/Home/btnShop"), Step(30), Click("Canvas/Shop/btnNext"), Step(120),  // 3-6 (the carousel turns first)
                              Click("Canvas/Shop/parentButton/btnBuyObj"), Step(30), kState,                  // 7-9
                              Click("Canvas/Shop/parentButton/btnEquipObj"), Step(30), kPrefs,                // 10-12
                              Click("Canvas/Shop/objBack"), Step(30), Click("Canvas/Home/btnPlay"), Step(30),  // 13-16
                              Click(kSelect + "Level1"), Step(30), Click(kItems + "objStart"), Step(200),       // 17-20
                              kState});
    ASSERT_EQ(r.answers.size(), 22u) << r.out;
    for (size_t i : {3u, 5u, 7u, 10u, 13u, 15u, 17u, 19u}) EXPECT_TRUE(r.answers[i]["ok"]) << i << r.answers[i];
    EXPECT_EQ(r.answers[9]["coins"], 0);
    // The pref holds JSON text inside a string, so it is parsed a second time. idSpace and the
    // lstUpgrade index both count from 0, so 1 means the same ship in both.
    json upgrade = json::parse(r.answers[12]["prefs"]["KeyUpgradeData"].get<std::string>());
    EXPECT_EQ(upgrade["idSpace"], 1);
    EXPECT_EQ(upgrade["lstUpgrade"][1]["buy"]["isUnlock"], 1);
    EXPECT_EQ(r.answers[21]["screen"], "GAMEPLAY");
    EXPECT_EQ(r.answers[21]["hull"], "Sprites/ships/ship1");
}

// The back key asks for a rating first and quits once the prompt is answered.
TEST(Road, BackKeyAsksForARatingThenQuits) {
    auto dir = e2e::TempDirTutorialDone("back");
    e2e::Result r = e2e::Run("--automation --data-dir " + dir.string(),
                             {Step(30), R"({"op":"key","key":"back"})", Step(30), kUi,
                              Click("Canvas/RateApp/panel/Panel/btnNo"), Step(30), kState, kState});
    EXPECT_EQ(r.status, 0);
    // Guards the indexes 3 and 4 read below. The exact count is checked afterwards, so a run that
    // fails to quit still reports on the prompt first.
    ASSERT_GE(r.answers.size(), 6u) << r.out;
    EXPECT_NE(Element(r.answers[3], "btnNo"), nullptr) << "the prompt is shown";
    EXPECT_TRUE(r.answers[4]["ok"]);
    // The script has eight lines. Answers 0 to 5 run up to the step after btnNo; the two state
    // requests at the end get none because the program has gone.
    EXPECT_EQ(r.answers.size(), 6u) << "the program quit after the answer";
    // A second run on the same data folder reads what a fresh start leaves in the store.
    json prefs = e2e::Run("--automation --data-dir " + dir.string(), {kPrefs}).answers.at(0)["prefs"];
    EXPECT_EQ(prefs["rate_ask"], 0) << "reset at every start";
}
