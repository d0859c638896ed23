/*
 * Plays the level through injected pointer and key events and checks what the player would see:
 * whether the ship is held, the time scale, which buttons and panels show, and the stars at the
 * end. Each helper injects an event and then runs a frame, so the game handles it before the next
 * check. Tests of steering enter the level and let it settle before the first touch. The back key
 * tests build on the same fixture and add a rating prompt to its scene. The time scale and the
 * game state are static, so tests read and set them without going through an object.
 */
#include <gtest/gtest.h>

#include "GameplayFixture.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "gameplay/PanelComplete.h"
#include "gameplay/PanelGameOver.h"
#include "gameplay/PanelMoreLive.h"
#include "gameplay/PanelPause.h"
#include "menus/RateApp.h"

using engine::Input;
using engine::TouchPhase;
using game::GamePlayManager;
using game::PlayerController;
using game::StateGame;

namespace {

struct PlayControlsTest : GameplayFixture {
    // One frame of 1/60 s follows each event, so a press and its release are handled in separate
    // frames.
    void Touch(TouchPhase phase, glm::vec2 p) {
        Input::InjectPointer(phase, p);
        Run(1.f / 60.f);
    }
};

// The natural thumb grip: the finger goes down below the ship, never on it.
TEST_F(PlayControlsTest, ASteeringTouchAwayFromTheShipPressesAndReleases) {
    EnterLevel();
    Settle();
    // Canvas y grows downwards, so adding 220 px puts the finger under the ship.
    const glm::vec2 below = ShipCanvas() + glm::vec2(0.f, 220.f);
    Touch(TouchPhase::Began, below);
    EXPECT_TRUE(pc->isMove);
    EXPECT_FLOAT_EQ(engine::Time::timeScale, 1.f);
    Touch(TouchPhase::Moved, below + glm::vec2(60.f, 0.f));
    Touch(TouchPhase::Ended, below + glm::vec2(60.f, 0.f));
    EXPECT_FALSE(pc->isMove);
    EXPECT_FLOAT_EQ(engine::Time::timeScale, PlayerController::kSlowMotion);
    EXPECT_TRUE(pc->btnRocket->gameObject().activeSelf());
    EXPECT_TRUE(pc->btnPause->gameObject().activeSelf());
}

TEST_F(PlayControlsTest, APressOnAUiButtonIsNotAGrab) {
    EnterLevel();
    Settle();
    // A press and a lift come first because the lift is what brings the rocket button up; without
    // them there would be no button to press.
    Touch(TouchPhase::Began, ShipCanvas() + glm::vec2(0.f, 220.f));
    Touch(TouchPhase::Ended, ShipCanvas() + glm::vec2(0.f, 220.f));
    ASSERT_TRUE(pc->btnRocket->gameObject().activeSelf());
    // A finger on the rocket button leaves the game in slow motion and the buttons shown.
    Touch(TouchPhase::Began, CentreOf(pc->btnRocket));
    EXPECT_FALSE(pc->isMove);
    EXPECT_FLOAT_EQ(engine::Time::timeScale, PlayerController::kSlowMotion);
    EXPECT_TRUE(pc->btnRocket->gameObject().activeSelf());
    // The checks above come before this lift, so they see the press alone and not what a completed
    // click does.
    Touch(TouchPhase::Ended, CentreOf(pc->btnRocket));
}

TEST_F(PlayControlsTest, TheRocketButtonShowsTheStock) {
    EnterLevel();
    ASSERT_NE(pc->txtRocketCount, nullptr);
    // The expected text is read from the manager both times, so the test holds for whatever stock
    // the level starts with.
    EXPECT_EQ(pc->txtRocketCount->GetText(), std::to_string(gpm->rocket));
    gpm->SetRocket(2);
    EXPECT_EQ(pc->txtRocketCount->GetText(), std::to_string(gpm->rocket));
}

TEST_F(PlayControlsTest, ThePauseButtonSitsInTheHudBar) {
    ASSERT_NE(pc->btnPause, nullptr);
    EXPECT_EQ(pc->btnPause->transform().parent()->gameObject().name(), "hudBar");
}

TEST_F(PlayControlsTest, NoPauseOnceTheVictorySequenceStarts) {
    EnterLevel();
    Settle();
    // The finger is already down when the victory state begins, so its release arrives in that
    // state.
    Touch(TouchPhase::Began, ShipCanvas());
    gpm->ChangeState(StateGame::NEXTLEVEL);
    EXPECT_FALSE(pc->btnPause->gameObject().activeSelf());
    Touch(TouchPhase::Ended, ShipCanvas());  // the release still offers the rocket, not the pause
    EXPECT_TRUE(pc->btnRocket->gameObject().activeSelf());
    EXPECT_FALSE(pc->btnPause->gameObject().activeSelf());
}

// The ship dies while held; the finger is lifted while the continue offer is up. The new life
// still shows the pause button.
TEST_F(PlayControlsTest, AContinueShowsThePauseButtonAgain) {
    EnterLevel();
    Settle();
    const glm::vec2 below = ShipCanvas() + glm::vec2(0.f, 220.f);
    Touch(TouchPhase::Began, below);
    // The button has to be hidden here, or the last check would pass without the continue having
    // done anything.
    ASSERT_FALSE(pc->btnPause->gameObject().activeSelf());
    Die();
    // This release comes with the ship dead and the offer up, so the new life cannot count on a
    // later lift to bring the button back.
    Touch(TouchPhase::Ended, below);
    gpm->panelSaveMe->MoreLive(true);
    Run(0.5f);
    EXPECT_TRUE(pc->btnPause->gameObject().activeSelf());
}

TEST_F(PlayControlsTest, VictoryStarsGoByTheContinuesUsed) {
    // Pairs of continues used and stars expected: three less one per continue, but at least one.
    // Five continues would give 3 - 5 = -2, so the row expects 1.
    const std::pair<int, int> table[] = {{0, 3}, {1, 2}, {2, 1}, {5, 1}};
    for (auto [continues, stars] : table) {
        EnterLevel();
        Settle();
        for (int i = 0; i < continues; ++i) {
            Die();
            gpm->panelSaveMe->MoreLive(true);
            Settle();
        }
        gpm->ChangeState(StateGame::NEXTLEVEL);
        // Four seconds let the victory sequence reach its panel, which the next line requires
        // before reading the stars.
        Run(4.f);
        ASSERT_TRUE(gpm->panelComplete->gameObject().activeSelf()) << continues;
        EXPECT_EQ(gpm->panelComplete->stars, stars) << continues;
        EXPECT_EQ(gpm->panelComplete->imgStars.size(), 3u);
        gpm->panelComplete->Restart();
        // The rows share one fixture, so the level is put back to 1 for the next row to play the
        // same one.
        gm->level = 1;
    }
}

// Adds a rating prompt to the scene and a flag that its callback sets, so a test can tell a
// dismissed prompt from an answered one.
struct BackKeyTest : PlayControlsTest {
    game::RateApp* rate = nullptr;
    bool quit = false;
    void SetUp() override {
        // The base set-up runs first, because the objects below are created in its scene.
        PlayControlsTest::SetUp();
        engine::GameObject* go = scene->CreateObject("RateApp");
        engine::GameObject* panel = scene->CreateObject("panel", &go->transform());
        rate = go->AddComponent<game::RateApp>();
        rate->panel = panel;
        panel->SetActive(false);
    }
    // Key down and key up get a frame each, so a second call counts as a new press and not as a
    // key still held.
    void Back() {
        Input::InjectKey(engine::KeyCode::Back, true);
        Run(1.f / 60.f);
        Input::InjectKey(engine::KeyCode::Back, false);
        Run(1.f / 60.f);
    }
};

TEST_F(BackKeyTest, InPlayTheBackKeyPauses) {
    EnterLevel();
    Settle();
    ASSERT_EQ(GamePlayManager::state, StateGame::PLAY);
    Back();
    EXPECT_EQ(GamePlayManager::state, StateGame::PAUSE);
    EXPECT_TRUE(gpm->panelPause->gameObject().activeSelf());
    EXPECT_FALSE(rate->shown());
}

TEST_F(BackKeyTest, ThePromptFreezesTheGameAndTheBackKeyClosesIt) {
    EnterLevel();
    Settle();
    gpm->ChangeState(StateGame::PAUSE);
    game::Extensions::Hide(gpm->panelPause);
    // Slow motion is set after the state change and just before the prompt opens. Being neither 0
    // nor 1, it shows at the end that the earlier scale came back and not a default.
    engine::Time::timeScale = PlayerController::kSlowMotion;
    rate->Show([this] { quit = true; });
    ASSERT_TRUE(rate->shown());
    EXPECT_FLOAT_EQ(engine::Time::timeScale, 0.f);
    Back();
    EXPECT_FALSE(rate->shown());
    EXPECT_FALSE(quit) << "dismissed, not answered";
    EXPECT_FLOAT_EQ(engine::Time::timeScale, PlayerController::kSlowMotion);
}

// In a level the back key goes back one step: play pauses, the pause panel resumes, the continue
// offer is declined as its close button would; the end panels wait for their own buttons. It
// never asks to rate there.
TEST_F(BackKeyTest, TheLevelsPanelsCloseAsTheirCloseButtonsWould) {
    EnterLevel();
    Settle();
    Back();
    ASSERT_TRUE(gpm->panelPause->gameObject().activeSelf());
    Back();
    Run(0.3f);  // the resume button's press feedback
    EXPECT_FALSE(gpm->panelPause->gameObject().activeSelf());
    EXPECT_EQ(GamePlayManager::state, StateGame::PLAY);
    Die();
    ASSERT_TRUE(gpm->panelSaveMe->gameObject().activeSelf());
    Back();
    EXPECT_FALSE(gpm->panelSaveMe->gameObject().activeSelf());
    EXPECT_TRUE(gpm->panelGameOver->gameObject().activeSelf());
    // A second press on the end panel must change nothing, so the panel is checked again after it.
    Back();
    EXPECT_TRUE(gpm->panelGameOver->gameObject().activeSelf());
    EXPECT_FALSE(rate->shown());
    EXPECT_FALSE(quit);
}

}  // namespace
