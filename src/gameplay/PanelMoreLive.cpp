/*
 * Sells another life after the ship is lost. The token, coin and video paths each check their own
 * condition and meet in Continues, which closes the offer and revives the ship through
 * PlayerController::OnInit. Declining switches the game to GAMEOVER instead.
 */
#include "gameplay/PanelMoreLive.h"

#include "data/Economy.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "gameplay/GamePlayManager.h"
#include "gameplay/GameplayLinks.h"
#include "gameplay/PanelGameOver.h"
#include "gameplay/PlayerController.h"
#include "shell/Extensions.h"

namespace game {

void PanelMoreLive::Bind() {
    // The token and close buttons act at once; the others after the press feedback.
    if (ButtonSaveMe) ButtonSaveMe->onClick.AddListener([this] { ButtonClickSaveMe(); });
    if (btnBuyCoin) btnBuyCoin->onClick.AddListener([this] { ClickBuyCoin(btnBuyCoin); });
    if (btnShowVideo) btnShowVideo->onClick.AddListener([this] { ClickShowVideo(btnShowVideo); });
    if (btnClose) btnClose->onClick.AddListener([this] { ButtonClose(); });
}

void PanelMoreLive::OnEnable() { RefreshButtons(); }

// Reads the balances anew on each call, so it must run again when one changes while the offer is
// open. Coins equal to the price are enough.
void PanelMoreLive::RefreshButtons() {
    if (btnBuyCoin) btnBuyCoin->SetInteractable(links::Coin() >= Economy::Get().continuePrice);
    if (ButtonSaveMe) ButtonSaveMe->SetInteractable(links::SaveMe() > 0);
    if (btnShowVideo) btnShowVideo->SetInteractable(links::RewardVideoAvailable());
}

void PanelMoreLive::ButtonClickSaveMe() {
    if (!gameObject().activeSelf() || links::SaveMe() <= 0) return;
    // The life is granted only if the token's removal went through; otherwise the offer stays
    // open.
    if (!links::Atomically([] { links::SubSaveMe(1); })) return;
    Continues();
}

void PanelMoreLive::ClickBuyCoin(engine::Button* btn) {
    Extensions::Click(btn, [this] {
        // The offer was made with enough coins; a spend below zero changes nothing, so check again.
        const int price = Economy::Get().continuePrice;
        if (!gameObject().activeSelf() || links::Coin() < price) return;
        // The price is captured by value, so the amount checked above is the amount spent.
        if (!links::Atomically([price] { links::ChangeCoin(-price); })) return;
        Continues();
    });
}

void PanelMoreLive::ClickShowVideo(engine::Button* btn) {
    Extensions::Click(btn, [this] {
        if (!gameObject().activeSelf()) return;
        links::ShowVideoReward([this](REWARDSTATE result) { OnRewardVideo(result); });
    });
}

void PanelMoreLive::OnRewardVideo(REWARDSTATE result) {
    if (result != REWARDSTATE::DONE) return;  // skipped or cancelled: the offer stays open
    MoreLive(true);
    links::LogWatchVideo(2);
}

void PanelMoreLive::MoreLive(bool param) {
    // The video may finish after the panel was closed, and then no life is given.
    if (param && gameObject().activeSelf()) Continues();
}

void PanelMoreLive::ButtonClose() {
    if (!gameObject().activeSelf()) return;
    gameObject().SetActive(false);
    if (auto* gpm = GamePlayManager::Instance()) gpm->ChangeState(StateGame::GAMEOVER);
}

void PanelMoreLive::Continues() {
    gameObject().SetActive(false);
    Extensions::Hide(panelGameOver);
    auto* gpm = GamePlayManager::Instance();
    // The victory panel turns this count into stars.
    if (gpm) ++gpm->continuesUsed;
    // In endless play a continue costs weapon strength. This comes before OnInit, which arms the
    // ship from the manager's current weapon.
    if (gpm && links::IsEndless()) gpm->SetBullet(-kEndlessLevelCost);
    if (auto* pc = PlayerController::Instance()) pc->OnInit();
}

}  // namespace game
