/*
 * Shows the result of a lost run and offers home or restart. OnEnable copies the score line and
 * reads the stored best score without changing it, and both exits hand over to GamePlayManager.
 */
#include "gameplay/PanelGameOver.h"

#include "shell/SoundManager.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "gameplay/GamePlayManager.h"
#include "gameplay/GameplayLinks.h"
#include "shell/Extensions.h"

namespace game {

void PanelGameOver::Bind() {
    if (btnHome) btnHome->onClick.AddListener([this] { ClickHome(btnHome); });
    if (btnRestart) btnRestart->onClick.AddListener([this] { ClickRestart(btnRestart); });
}

void PanelGameOver::OnEnable() {
    if (auto* sm = SoundManager::Instance()) sm->PlaySoundGameOver();
    auto* gpm = GamePlayManager::Instance();
    // Copies the template together with its arguments, so the line reads as it does on the HUD.
    if (txtScore && gpm && gpm->txtScore) txtScore->SetText(gpm->txtScore->text, gpm->txtScore->args);
    if (txtHighScore) txtHighScore->SetText(std::string(TEXT_HIGH) + "{value}", {{"value", std::to_string(links::High())}});
}

void PanelGameOver::ClickHome(engine::Button* btn) { Extensions::Click(btn, [this] { Home(); }); }
void PanelGameOver::ClickRestart(engine::Button* btn) { Extensions::Click(btn, [this] { Restart(); }); }

void PanelGameOver::Home() {
    // The press step delays this call; an inactive panel ignores it, so a late tap cannot leave
    // twice. Restart has the same guard.
    if (!gameObject().activeSelf()) return;
    Extensions::Hide(this);
    if (auto* gpm = GamePlayManager::Instance()) gpm->LeaveToHome();
}

void PanelGameOver::Restart() {
    if (!gameObject().activeSelf()) return;
    Extensions::Hide(this);
    if (auto* gpm = GamePlayManager::Instance()) gpm->Restart();
}

}  // namespace game
