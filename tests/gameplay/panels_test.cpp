/*
 * Plays through the pause, continue, game over and victory panels by pressing their buttons, and
 * checks the game state, the open panel, the time scale and the coins after each step. The fixture
 * sets the coin balance before the game starts, with 500 as the price of a continue and 499 as
 * just too little. Most tests enter a level, let it settle and then die or win. The victory tests
 * follow a timed sequence from the request to win up to the open panel, including repeated
 * requests and restarts in between.
 */
#include <gtest/gtest.h>

#include "data/Economy.h"

#include "GameplayFixture.h"
#include "engine/ui/Text.h"
#include "gameplay/PanelComplete.h"
#include "gameplay/PanelGameOver.h"
#include "gameplay/PanelMoreLive.h"
#include "gameplay/PanelPause.h"

using game::GamePlayManager;
using game::StateGame;

namespace {

// The balance is a template argument, so one fixture serves both sides of the price limit.
template <int Coins>
struct WithCoins : GameplayFixture {
    // Puts the balance into the stored preferences, from where Coin() later finds it in the
    // DataManager.
    void Arrange(engine::MemoryPrefs& p) override { p.SetInt("coin", Coins); }
    int Coin() const { return game::DataManager::Instance()->coin; }
};

using PanelTest = WithCoins<500>;
using PoorTest = WithCoins<499>;

// The resume button is pressed while the time scale is 0, so the panel has to respond without game
// time passing.
TEST_F(PanelTest, PauseFreezesTheGameAndResumeContinues) {
    EnterLevel();
    Settle();
    Press(pc->btnPause);
    EXPECT_EQ(GamePlayManager::state, StateGame::PAUSE);
    EXPECT_STREQ(gpm->OpenPanel(), "pause");
    EXPECT_FLOAT_EQ(engine::Time::timeScale, 0.f);

    Press(gpm->panelPause->btnResume);
    EXPECT_EQ(GamePlayManager::state, StateGame::PLAY);
    EXPECT_STREQ(gpm->OpenPanel(), "none");
    EXPECT_FLOAT_EQ(engine::Time::timeScale, 1.f);
}

// The fixture's 500 coins pay for exactly one continue, which leaves 0. The run goes on where it
// was: the score stays, and time and the ship are active again.
TEST_F(PanelTest, ACoinContinueSpendsFiveHundredAndKeepsTheScore) {
    EnterLevel();
    Settle();
    gpm->SetScore(120);
    Die();
    ASSERT_STREQ(gpm->OpenPanel(), "saveme");
    EXPECT_TRUE(gpm->panelSaveMe->btnBuyCoin->IsInteractable());
    EXPECT_FALSE(gpm->panelSaveMe->ButtonSaveMe->IsInteractable());  // no tokens

    Press(gpm->panelSaveMe->btnBuyCoin);
    EXPECT_EQ(Coin(), 0);
    EXPECT_EQ(gpm->score, 120);
    EXPECT_EQ(GamePlayManager::state, StateGame::PLAY);
    EXPECT_STREQ(gpm->OpenPanel(), "none");
    EXPECT_FLOAT_EQ(engine::Time::timeScale, 1.f);
    EXPECT_TRUE(pc->gameObject().activeSelf());
    EXPECT_TRUE(pc->shieldActive());  // a new shield with the new fly-in
}

TEST_F(PoorTest, With499CoinsTheCoinContinueIsNotOffered) {
    EnterLevel();
    Settle();
    Die();
    ASSERT_STREQ(gpm->OpenPanel(), "saveme");
    EXPECT_FALSE(gpm->panelSaveMe->btnBuyCoin->IsInteractable());
    // Pressing the disabled button must do nothing: coins, state and panel stay as they were.
    Press(gpm->panelSaveMe->btnBuyCoin);
    EXPECT_EQ(Coin(), 499);
    EXPECT_EQ(GamePlayManager::state, StateGame::SAVEME);
    EXPECT_STREQ(gpm->OpenPanel(), "saveme");
}

// The offer was made with enough coins; if they are gone by the time of the press (spent elsewhere
// while the panel stood open), the continue is refused instead of given for free.
TEST_F(PanelTest, ACoinContinueIsRefusedWhenTheCoinsWentMeanwhile) {
    EnterLevel();
    Settle();
    Die();
    ASSERT_STREQ(gpm->OpenPanel(), "saveme");
    ASSERT_TRUE(gpm->panelSaveMe->btnBuyCoin->IsInteractable());
    // Drops the balance to 499 after the button was enabled for 500, so the button's state is now
    // out of date.
    game::DataManager::Instance()->SubCoin(1);
    // Calls the button's handler directly, whatever state the button is in, so the handler's own
    // check of the balance is what gets tested.
    gpm->panelSaveMe->btnBuyCoin->onClick.Invoke();
    Run(0.3f);
    EXPECT_EQ(Coin(), 499);
    EXPECT_EQ(GamePlayManager::state, StateGame::SAVEME);
    EXPECT_STREQ(gpm->OpenPanel(), "saveme");
}

// Taps away from the buttons must neither close the panel nor count as declining, and time stays
// stopped.
TEST_F(PanelTest, ATapOnTheContinueBackgroundChangesNothing) {
    EnterLevel();
    Settle();
    Die();
    ASSERT_STREQ(gpm->OpenPanel(), "saveme");
    for (glm::vec2 p : {glm::vec2{20.f, 1260.f}, glm::vec2{700.f, 200.f}, glm::vec2{360.f, 1200.f}}) {
        Tap(p);
        Run(0.3f);
    }
    EXPECT_EQ(GamePlayManager::state, StateGame::SAVEME);
    EXPECT_STREQ(gpm->OpenPanel(), "saveme");
    EXPECT_FLOAT_EQ(engine::Time::timeScale, 0.f);
    EXPECT_EQ(Coin(), 500);
}

// Both ways to pay are open here, with two tokens and 500 coins; pressing the token button must
// leave the coins alone.
TEST_F(PanelTest, ATokenContinueSpendsOneToken) {
    game::DataManager::Instance()->upgradeData.saveMe = 2;
    EnterLevel();
    Settle();
    Die();
    ASSERT_TRUE(gpm->panelSaveMe->ButtonSaveMe->IsInteractable());
    Press(gpm->panelSaveMe->ButtonSaveMe);
    EXPECT_EQ(game::DataManager::Instance()->upgradeData.saveMe, 1);
    EXPECT_EQ(GamePlayManager::state, StateGame::PLAY);
    EXPECT_EQ(Coin(), 500);
}

// The panel still shows a high score of 0 although 30 points would beat it: a lost run does not
// raise the best score.
TEST_F(PanelTest, DecliningShowsTheGameOverWithTheScore) {
    EnterLevel();
    Settle();
    gpm->SetScore(30);
    Die();
    Press(gpm->panelSaveMe->btnClose);
    EXPECT_EQ(GamePlayManager::state, StateGame::GAMEOVER);
    EXPECT_STREQ(gpm->OpenPanel(), "gameover");
    EXPECT_EQ(gpm->panelGameOver->txtScore->GetText(), "Score: 30");
    EXPECT_EQ(gpm->panelGameOver->txtHighScore->GetText(), "High Score: 0");
}

// The loss is three levels but never goes below 1: 7 becomes 4, and 2 becomes 1 instead of -1.
TEST_F(PanelTest, AnEndlessContinueCostsThreeWeaponLevels) {
    const std::pair<int, int> table[] = {{2, 1}, {7, 4}};
    for (auto [before, after] : table) {
        gm->isEndless = true;
        EnterLevel();
        Settle();
        // SetBullet adds its argument, so the difference to the current level brings the weapon to
        // exactly the wanted one.
        gpm->SetBullet(before - gpm->bullet);
        Die();
        Press(gpm->panelSaveMe->btnBuyCoin);
        EXPECT_EQ(gpm->bullet, after) << "from " << before;
        // The continue spent all 500 coins. The balance is filled up again so that the next row
        // can pay for its own.
        prefs->SetInt("coin", 500);
        gm->ChangeCoin(0);
    }
}

// ---- Victory ----

TEST_F(PanelTest, VictoryPaysTheFirstClearOnceAndStoresTheBest) {
    // The expected pay comes from the economy itself and is worked out before the win, while the
    // level still counts as a first clear.
    const int pay = game::Economy::Get().LevelPay(45, gm->level, true);
    ASSERT_GT(pay, 22) << "a first clear pays more than a share of the score";
    EnterLevel();
    Settle();
    gpm->SetScore(45);
    // Winning is a sequence, not an immediate change: the state is still PLAY after 1 second,
    // NEXTLEVEL by 2.1 seconds, and the panel is open by 3.7 seconds.
    gpm->ChangeState(StateGame::NEXTLEVEL);
    Run(1.f);
    gpm->ChangeState(StateGame::NEXTLEVEL);  // the wave watcher's request after the boss's
    EXPECT_EQ(GamePlayManager::state, StateGame::PLAY);
    Run(1.1f);
    EXPECT_EQ(GamePlayManager::state, StateGame::NEXTLEVEL);
    EXPECT_TRUE(gpm->objVictory->activeSelf());
    Run(1.6f);
    ASSERT_STREQ(gpm->OpenPanel(), "victory");
    EXPECT_FLOAT_EQ(engine::Time::timeScale, 0.f);
    EXPECT_EQ(Coin(), 500 + pay);
    EXPECT_EQ(gpm->panelComplete->txtCoin->GetText(), "Coin: " + std::to_string(pay));
    EXPECT_EQ(prefs->GetInt("high"), 45);
    EXPECT_EQ(gpm->panelComplete->txtHighScore->GetText(), "High Score: 45");

    // Later requests for the won level change nothing.
    gpm->ChangeState(StateGame::NEXTLEVEL);
    // Waits far longer than the whole sequence takes, so a second payout would have shown by now.
    Run(10.f);
    EXPECT_EQ(Coin(), 500 + pay);
    EXPECT_STREQ(gpm->OpenPanel(), "victory");
}

// A won level's stars (3 without a continue, 2 with one, 1 with more) are kept when they beat
// the level's stored result.
TEST_F(PanelTest, AWinStoresTheLevelsBestStars) {
    struct Case {
        int level;
        int continues;
        // What the panel shows for this win, and what is stored for the level afterwards.
        int shown, kept;
    };
    // The order matters, because the stored result carries over between rows. Level 3 earns 2
    // stars, keeps them after a win worth 1, rises to 3, and keeps 3 after another win worth 1.
    // Level 2 has its own entry and starts without one.
    const Case cases[] = {{3, 1, 2, 2}, {3, 4, 1, 2}, {3, 0, 3, 3}, {3, 2, 1, 3}, {2, 1, 2, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level) + ", continues " + std::to_string(c.continues));
        gm->level = c.level;
        EnterLevel();
        Settle();
        // Set after entering the level and before the win is requested, in place of really dying
        // that many times.
        gpm->continuesUsed = c.continues;
        gpm->ChangeState(StateGame::NEXTLEVEL);
        Run(3.6f);
        ASSERT_STREQ(gpm->OpenPanel(), "victory");
        EXPECT_EQ(gpm->panelComplete->stars, c.shown);
        EXPECT_EQ(prefs->GetInt("stars" + std::to_string(c.level)), c.kept);
        // Leaves the victory panel, which holds the time scale at 0, so that the next row starts
        // from a running game.
        Press(gpm->panelComplete->btnRestart);
    }
}

// Two win requests are made before the restart, so a leftover from either could still fire into
// the new attempt. Twelve seconds are enough for a whole sequence to play out, and the coins must
// show just the first pay.
TEST_F(PanelTest, ARestartFromTheVictoryPanelRunsNoEarlierSequence) {
    EnterLevel();
    Settle();
    gpm->SetScore(10);
    gpm->ChangeState(StateGame::NEXTLEVEL);
    Run(1.f);
    gpm->ChangeState(StateGame::NEXTLEVEL);
    Run(3.f);
    ASSERT_STREQ(gpm->OpenPanel(), "victory");
    Press(gpm->panelComplete->btnRestart);
    EXPECT_EQ(GamePlayManager::state, StateGame::PLAY);
    Run(12.f);
    EXPECT_EQ(GamePlayManager::state, StateGame::PLAY);
    EXPECT_STREQ(gpm->OpenPanel(), "none");
    EXPECT_FALSE(gpm->objVictory->activeSelf());
    const int first = game::Economy::Get().LevelPay(10, gm->level, true);
    EXPECT_EQ(Coin(), 500 + first);

    // The new attempt can be won again, once, and pays as a replay.
    gpm->SetScore(30);
    // The restart has cleared the won mark, so this request counts. The level was cleared before,
    // so the pay is computed with the first-clear flag off and added to the earlier one.
    gpm->ChangeState(StateGame::NEXTLEVEL);
    Run(3.6f);
    EXPECT_STREQ(gpm->OpenPanel(), "victory");
    EXPECT_EQ(Coin(), 500 + first + game::Economy::Get().LevelPay(gpm->score, gm->level, false));
}

// Restarts one second in, before the state has left PLAY. The six seconds after it outlast the
// rest of the sequence, so a win that was not cancelled would have opened the panel.
TEST_F(PanelTest, ARestartDuringTheSequenceCancelsIt) {
    EnterLevel();
    Settle();
    gpm->ChangeState(StateGame::NEXTLEVEL);
    Run(1.f);
    gpm->Restart();  // the pause panel's restart path
    Run(6.f);
    EXPECT_EQ(GamePlayManager::state, StateGame::PLAY);
    EXPECT_STREQ(gpm->OpenPanel(), "none");
    EXPECT_FALSE(gpm->levelWon());
}

}  // namespace
