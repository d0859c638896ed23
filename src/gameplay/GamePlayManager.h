#pragma once

#include "common/GameTypes.h"
#include "shell/ScreenRoot.h"
#include "engine/core/Ref.h"
#include "shell/Subscription.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace game {

class GamePlay;
class PanelPause;
class PanelComplete;
class PanelGameOver;
class PanelMoreLive;

// The level being played, on the gameplay HUD root: the gameplay state every gameplay object
// reads, the HUD counters, the weapon in use, the victory sequence and the in-game panels.
class GamePlayManager : public ScreenRoot {
public:
    static constexpr const char* TEXT_SCORE = "Score: ";
    static constexpr const char* TEXT_MAP = "Map: ";
    static constexpr int kManaPerRocket = 25;

    static GamePlayManager* Instance() { return s_instance.get(); }
    static inline StateGame state = StateGame::LOADING;

    // Scene references.
    GamePlay* gamePlay = nullptr;
    PanelPause* panelPause = nullptr;
    PanelComplete* panelComplete = nullptr;
    PanelGameOver* panelGameOver = nullptr;
    PanelMoreLive* panelSaveMe = nullptr;
    engine::Text* txtRocket = nullptr;
    engine::Text* txtBullet = nullptr;
    engine::Text* txtMana = nullptr;
    engine::Text* txtScore = nullptr;
    engine::Text* txtMap = nullptr;
    engine::Text* txtCoin = nullptr;  // the coin balance beside the counters
    engine::GameObject* objVictory = nullptr;

    int rocket = 0;
    int bullet = 1;
    int mana = 0;
    int score = 0;
    int map = 0;
    TypeBullet typeBullet = TypeBullet::Bullet1;

    void ChangeState(StateGame next);
    void ButtonPause();
    void SetScore(int delta);
    void SetRocket(int delta);
    void SetMana(int delta);
    void SetBullet(int delta);
    void SetDefault();
    // The Bullet event's handler: level-up, weapon change or Power boost.
    void OnBulletEvent(TypeBullet t);

    // Shared panel flows: a new attempt at the same level, and back to the home screen.
    void Restart();
    void LeaveToHome();

    // The victory sequence runs (from the accepted NEXTLEVEL request to its panel).
    bool victoryRunning() const { return victoryRunning_; }
    // Continues bought in this attempt; the victory panel's stars go by it.
    int continuesUsed = 0;
    // 3 stars without a continue, 2 with one, 1 with more.
    static int StarsFor(int continues) { return continues <= 0 ? 3 : continues == 1 ? 2 : 1; }
    // This attempt has been won (a sequence was started for it).
    bool levelWon() const { return levelWon_; }
    // The HUD panel that is open: "none", "pause", "saveme", "gameover" or "victory".
    const char* OpenPanel() const;
    // The device's back key during play opens the pause panel; false when not in play.
    bool TakeBackKey();

    // Entering the gameplay screen shows the world first.
    void BeforeEnter() override;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;

private:
    void BeginAttempt();
    engine::Routine ShowWin(unsigned attempt);
    void FinishWin(unsigned attempt);
    void RefreshCoin();

    Subscription bulletListener_;
    Subscription coinListener_;
    engine::RoutineHandle winRoutine_;
    bool victoryRunning_ = false;
    bool levelWon_ = false;
    unsigned attempt_ = 0;  // bumped by every new attempt, so a stale sequence knows it is stale

    static inline engine::Ref<GamePlayManager> s_instance;
};

}  // namespace game
