/*
 * Turns button presses on the pause panel into game actions. Bind attaches the listeners, each
 * Click method passes its action to Extensions::Click, and the action then changes the game
 * through GamePlayManager or the links functions. Bind adds listeners without removing earlier
 * ones, so it should run once per panel; buttons left null are skipped.
 */
#include "gameplay/PanelPause.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "gameplay/GamePlayManager.h"
#include "gameplay/GameplayLinks.h"
#include "shell/Extensions.h"

namespace game {

void PanelPause::Bind() {
    if (btnResume) btnResume->onClick.AddListener([this] { ClickResume(btnResume); });
    if (btnAgain) btnAgain->onClick.AddListener([this] { ClickAgain(btnAgain); });
    if (btnMenu) btnMenu->onClick.AddListener([this] { ClickMenu(btnMenu); });
    if (btnSound) btnSound->onClick.AddListener([this] { ClickSound(btnSound); });
    if (btnMusic) btnMusic->onClick.AddListener([this] { ClickMusic(btnMusic); });
}

// Reads the settings again on each enable, so a change made elsewhere while the panel was closed
// shows on the check marks.
void PanelPause::OnEnable() {
    if (checkSound) checkSound->SetSprite(links::SoundCheck(links::SoundOn()));
    if (checkMusic) checkMusic->SetSprite(links::MusicCheck(links::MusicOn()));
}

void PanelPause::ClickResume(engine::Button* btn) { Extensions::Click(btn, [this] { Resume(); }); }
void PanelPause::ClickAgain(engine::Button* btn) { Extensions::Click(btn, [this] { Again(); }); }
void PanelPause::ClickMenu(engine::Button* btn) { Extensions::Click(btn, [this] { Menu(); }); }
void PanelPause::ClickSound(engine::Button* btn) {
    Extensions::Click(btn, [this] { links::ToggleSound(checkSound); });
}
void PanelPause::ClickMusic(engine::Button* btn) {
    Extensions::Click(btn, [this] { links::ToggleMusic(checkMusic); });
}

void PanelPause::Resume() {
    if (!gameObject().activeSelf()) return;  // a second press after the panel closed
    GamePlayManager::state = StateGame::PLAY;
    Extensions::Hide(this);
}

void PanelPause::Again() {
    if (!gameObject().activeSelf()) return;
    // The panel is hidden before the manager restarts the game, and an inactive panel makes a
    // further press return at the check above.
    Extensions::Hide(this);
    if (auto* gpm = GamePlayManager::Instance()) gpm->Restart();
}

void PanelPause::Menu() {
    if (!gameObject().activeSelf()) return;
    Extensions::Hide(this);
    if (auto* gpm = GamePlayManager::Instance()) gpm->LeaveToHome();
}

}  // namespace game
