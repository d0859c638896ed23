/*
 * Carries one attempt at a level from reset to result: it keeps the HUD counters, sets the shared
 * gameplay state and opens the panel that goes with it. Enabling the HUD resets everything through
 * SetDefault, and weapon changes arrive as Bullet events. A win runs through ShowWin and then
 * FinishWin, partly in a routine and partly in a tween callback. Both carry the number of the
 * attempt they belong to, and BeginAttempt raises that number so that leftovers of an earlier
 * attempt do nothing.
 */
#include "gameplay/GamePlayManager.h"

#include <spdlog/spdlog.h>

#include <optional>
#include <string>

#include "data/Economy.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "gameplay/GamePlay.h"
#include "gameplay/GameplayLinks.h"
#include "gameplay/PanelComplete.h"
#include "gameplay/PanelGameOver.h"
#include "gameplay/PanelMoreLive.h"
#include "gameplay/PanelPause.h"
#include "gameplay/PlayerController.h"
#include "shell/EventDispatcher.h"
#include "shell/Extensions.h"

namespace game {

void GamePlayManager::Awake() {
    s_instance = this;
    bullet = 1;
    bulletListener_ = EventDispatcher::Subscribe<EventID::Bullet>([this](TypeBullet t) { OnBulletEvent(t); });
    // The taker captures this object, so OnDestroy has to withdraw it.
    links::SetBackKeyTaker([this] { return TakeBackKey(); });
    coinListener_ = EventDispatcher::Subscribe<EventID::Coin>([this] { RefreshCoin(); });
}

// The result tells whether the key was used. It is false while the HUD is hidden, and otherwise
// true even if no panel reacted; during the walk-through it only reports whether the fight is in
// play.
bool GamePlayManager::TakeBackKey() {
    if (!gameObject().activeInHierarchy()) return false;
    // The state is still PLAY during the first seconds of a victory, so the flag is needed to keep
    // the key from pausing then.
    const bool playing = state == StateGame::PLAY && !victoryRunning_;
    // The walk-through's fight is not paused: its overlay would leave the pause panel nothing to press.
    if (links::TutIsRunning()) return playing;
    // In play the back key pauses; the pause panel's home button is the way out.
    if (playing) {
        ButtonPause();
        return true;
    }
    // A panel closes as its own close button would; the others wait for one of their choices.
    auto open = [](const engine::Component* panel) { return panel && panel->gameObject().activeInHierarchy(); };
    if (open(panelPause))
        panelPause->ClickResume(panelPause->btnResume);
    else if (open(panelSaveMe))
        panelSaveMe->ButtonClose();
    return true;
}

void GamePlayManager::OnDestroy() {
    // If another manager has taken over, the instance and the back key taker are left as they are.
    if (s_instance.get() == this) {
        s_instance.reset();
        links::SetBackKeyTaker(nullptr);
    }
}

void GamePlayManager::BeforeEnter() { Extensions::Show(gamePlay, 1.f); }

void GamePlayManager::OnEnable() {
    SetDefault();
    if (gamePlay) gamePlay->gameObject().SetActive(true);
    Extensions::Hide(panelPause);
    RefreshCoin();
}

void GamePlayManager::OnDisable() {
    // Leaving the screen ends any victory sequence with it (its routine stops here).
    victoryRunning_ = false;
    if (gamePlay) gamePlay->gameObject().SetActive(false);
}

void GamePlayManager::Update() {
#ifdef VEXAR_DEV
    // Weapons at will are a development aid; a player's keyboard must not hand them out.
    using engine::Input;
    using engine::KeyCode;
    auto post = [](TypeBullet t) { EventDispatcher::Post<EventID::Bullet>(t); };
    if (Input::GetKeyDown(KeyCode::Alpha1)) post(TypeBullet::BulletLaser);
    if (Input::GetKeyDown(KeyCode::Alpha2)) post(TypeBullet::Bullet4);
    if (Input::GetKeyDown(KeyCode::Alpha3)) post(TypeBullet::Bullet5);
#endif
}

void GamePlayManager::RefreshCoin() {
    if (txtCoin) txtCoin->SetText(std::to_string(links::Coin()));
}

// A pickup of the weapon in use raises its level, while a different weapon keeps it: Bullet1 at
// level 3 goes to 4 with another Bullet1, but Bullet4 switches the type and stays at 3. The
// comparison has to come before typeBullet is assigned, or every weapon change would count as a
// level-up.
void GamePlayManager::OnBulletEvent(TypeBullet t) {
    PlayerController* pc = PlayerController::Instance();
    if (t == TypeBullet::BulletAll || t == typeBullet)
        bullet += 1;
    else if (t == TypeBullet::Power && pc)
        pc->isMaxBullet = true;
    if (t != TypeBullet::BulletAll && t != TypeBullet::Power && t != TypeBullet::None) typeBullet = t;
    if (pc) pc->SetBullet();
    Extensions::ShowText(this, txtBullet, bullet, 0, "");
}

void GamePlayManager::SetScore(int delta) { Extensions::ShowText(this, txtScore, score, delta, TEXT_SCORE); }

void GamePlayManager::SetRocket(int delta) {
    Extensions::ShowText(this, txtRocket, rocket, delta, "");
    // The rocket button's clickability follows the stock.
    if (auto* pc = PlayerController::Instance()) pc->RefreshRocketButton();
}

// Reaching 25 mana trades it for a rocket and carries the rest over. With mana 24 and delta 1, the
// subtraction gives -1 and the delta then brings the counter to 0. One call grants at most one
// rocket.
void GamePlayManager::SetMana(int delta) {
    if (mana + delta > kManaPerRocket - 1) {
        SetRocket(1);
        mana -= kManaPerRocket;
    }
    Extensions::ShowText(this, txtMana, mana, delta, "");
}

// The level never drops below 1 here: level 3 with a delta of -5 would give -2 and is set to 1.
void GamePlayManager::SetBullet(int delta) {
    if (bullet + delta <= 0) {
        bullet = 1;
        Extensions::ShowText(this, txtBullet, bullet, 0, "");
    } else {
        Extensions::ShowText(this, txtBullet, bullet, delta, "");
    }
}

// Stopping the routine is not enough, because the tween that ShowWin starts can still call
// FinishWin afterwards. The raised attempt number makes that call return early.
void GamePlayManager::BeginAttempt() {
    // Whatever victory sequence belonged to the previous attempt is over, held or not.
    ++attempt_;
    if (winRoutine_) StopRoutine(winRoutine_);
    victoryRunning_ = false;
    levelWon_ = false;
    continuesUsed = 0;
    if (objVictory) objVictory->SetActive(false);
}

void GamePlayManager::SetDefault() {
    BeginAttempt();

    mana = links::StartMana();
    rocket = links::StartRocket();
    score = 0;
    Extensions::ShowText(this, txtMana, mana, 0, "");
    Extensions::ShowText(this, txtRocket, rocket, 0, "");
    Extensions::ShowText(this, txtScore, score, 0, TEXT_SCORE);

    if (txtMap) txtMap->gameObject().SetActive(!links::IsEndless());
    // The level is passed as the delta on a counter of zero, so the map number shown is the level
    // itself.
    map = 0;
    Extensions::ShowText(this, txtMap, map, links::Level(), TEXT_MAP);

    if (bulletListener_)
        EventDispatcher::Post<EventID::Bullet>(TypeBullet::Bullet1);
    else
        OnBulletEvent(TypeBullet::Bullet1);  // not awake yet: apply the weapon reset directly
    // Has to follow the event: if Bullet1 was already in use, the event counts as a level-up, so
    // level 4 would become 5 instead of starting over.
    bullet = 1;
    Extensions::ShowText(this, txtBullet, bullet, 0, "");

    if (auto* pc = PlayerController::Instance()) pc->OnInit();
}

void GamePlayManager::ButtonPause() { ChangeState(StateGame::PAUSE); }

// The other cases set the state at once, but NEXTLEVEL leaves that to ShowWin, which does it only
// after its first wait.
void GamePlayManager::ChangeState(StateGame next) {
    switch (next) {
        case StateGame::LOADING:
            links::ResetLevel();
            Extensions::Hide(panelPause);
            Extensions::Hide(panelGameOver);
            Extensions::Hide(panelComplete);
            state = StateGame::LOADING;
            break;
        case StateGame::PLAY:
            state = StateGame::PLAY;
            break;
        case StateGame::PAUSE:
            Extensions::Show(panelPause, 0.f);
            state = StateGame::PAUSE;
            break;
        case StateGame::NEXTLEVEL: {
            // Endless play moves on without a victory while maps remain: with 5 maps, map 3 leads
            // to the next one and map 5 falls through to the victory below.
            if (links::IsEndless() && links::IdMap() < links::MapCount()) {
                links::NextMap();
                return;
            }
            // One victory per won level: a second request (the boss's and the wave watcher's
            // arrive about 2 s apart) or one after the win changes nothing.
            if (victoryRunning_ || levelWon_) {
                spdlog::debug("GamePlayManager: NEXTLEVEL ignored, level already won");
                return;
            }
            levelWon_ = true;
            victoryRunning_ = true;
            // A pause now would leave the won level without its payout.
            if (auto* pc = PlayerController::Instance(); pc && pc->btnPause) pc->btnPause->gameObject().SetActive(false);
            winRoutine_ = StartRoutine(ShowWin(attempt_));
            // An empty handle with the flag still set means the sequence is not running; without
            // this reset victoryRunning() would stay true with nothing to end it.
            if (!winRoutine_ && victoryRunning_) {
                spdlog::warn("GamePlayManager: victory requested while the HUD is hidden");
                victoryRunning_ = false;
            }
            links::LogWin(links::Level());
            break;
        }
        case StateGame::GAMEOVER:
            links::ShowInterstitial();
            Extensions::Show(panelGameOver, 0.f);
            links::LogLose(links::Level());
            state = StateGame::GAMEOVER;
            break;
        case StateGame::SAVEME:
            Extensions::Show(panelSaveMe, 0.f);
            links::LogSaveMe(links::Level());
            state = StateGame::SAVEME;
            break;
    }
}

// Times the victory: 2 s, or 7 s when a boss id is set, then 1 s of the victory object and a 0.5 s
// glide of the ship to the origin. The panel thus opens after about 3.5 s or 8.5 s. The attempt is
// compared after each wait, since a new one may have begun meanwhile.
engine::Routine GamePlayManager::ShowWin(unsigned attempt) {
    co_await engine::WaitForSeconds{links::IdBoss() != -1 ? 7.f : 2.f};
    if (attempt != attempt_) co_return;
    state = StateGame::NEXTLEVEL;
    if (objVictory) objVictory->SetActive(true);
    co_await engine::WaitForSeconds{1.f};
    if (attempt != attempt_) co_return;
    if (objVictory) objVictory->SetActive(false);
    if (PlayerController* pc = PlayerController::Instance()) {
        engine::Tweens::Move(pc->transform(), glm::vec3(0.f), 0.5f).OnComplete([this, attempt] { FinishWin(attempt); });
    } else {
        FinishWin(attempt);
    }
}

// Both checks are needed: a new attempt changes the number, while leaving the screen only clears
// the flag. Clearing it here also makes a second call harmless.
void GamePlayManager::FinishWin(unsigned attempt) {
    if (attempt != attempt_ || !victoryRunning_) return;
    victoryRunning_ = false;
    links::ShowInterstitial();
    Extensions::Show(panelComplete, 0.f);
}

// The old victory sequence is ended before the level is reset and built again. Unlike SetDefault,
// this method does not itself reset the score, mana or rocket counters.
void GamePlayManager::Restart() {
    BeginAttempt();
    links::ResetLevel();
    links::InitLevel();
    if (auto* pc = PlayerController::Instance()) pc->OnInit();
}

void GamePlayManager::LeaveToHome() {
    // Endless play is paid from the score, so this comes before the screen change; SetDefault
    // zeroes the score on the next entry.
    if (links::IsEndless()) links::ChangeCoin(Economy::Get().EndlessPay(score));
    links::ChangeScene(Scene::HOME);
}

// The first open panel in this order is reported if several are active.
const char* GamePlayManager::OpenPanel() const {
    auto open = [](const engine::Component* panel) { return panel && panel->gameObject().activeInHierarchy(); };
    if (open(panelPause)) return "pause";
    if (open(panelSaveMe)) return "saveme";
    if (open(panelGameOver)) return "gameover";
    if (open(panelComplete)) return "victory";
    return "none";
}

}  // namespace game
