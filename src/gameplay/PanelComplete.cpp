/*
 * Settles a won level and leads the player onward. Becoming active is the trigger: OnEnable works
 * out coins and stars, stores them with the unlock and then fills in the texts, so each activation
 * pays again. The buttons go through a press step, and for home and next also a possible rating
 * prompt, before Home, Next or Restart acts.
 */
#include "gameplay/PanelComplete.h"

#include "shell/SoundManager.h"

#include <string>

#include "data/Economy.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "gameplay/GamePlayManager.h"
#include "gameplay/GameplayLinks.h"
#include "shell/EventDispatcher.h"
#include "shell/Extensions.h"

namespace game {

void PanelComplete::Bind() {
    if (btnHome) btnHome->onClick.AddListener([this] { ClickHome(btnHome); });
    if (btnNext) btnNext->onClick.AddListener([this] { ClickNext(btnNext); });
    if (btnRestart) btnRestart->onClick.AddListener([this] { ClickRestart(btnRestart); });
}

void PanelComplete::OnEnable() {
    if (auto* sm = SoundManager::Instance()) sm->PlaySoundVictory();
    auto* gpm = GamePlayManager::Instance();
    const int score = gpm ? gpm->score : 0;
    // Tells subscribers such as the falling items to switch themselves off.
    EventDispatcher::Post<EventID::Disable>();
    if (txtScore && gpm && gpm->txtScore) txtScore->SetText(gpm->txtScore->text, gpm->txtScore->args);
    // Compared before the block below stores the score. Equalling the old best counts as a new one
    // too.
    const bool newHigh = score >= links::High();
    const bool endless = links::IsEndless();
    const Economy& economy = Economy::Get();
    // FirstClear is asked before this win's stars and unlock are written, so the payout reflects
    // the progress from before the win.
    const int coins = endless ? economy.EndlessPay(score) : economy.LevelPay(score, links::Level(), links::FirstClear());
    stars = GamePlayManager::StarsFor(gpm ? gpm->continuesUsed : 0);
    // The payout, the high score, the level's stars and the unlocked level are one change.
    links::Atomically([&] {
        if (newHigh) links::SetHigh(score);
        links::ChangeCoin(coins);
        // Endless play runs through the maps as one attempt: no level's result.
        if (!endless) links::KeepLevelStars(links::Level(), stars);
        links::SetNextLevel();
    });
    if (newHigh) links::SendScore(score);
    // High is read after the update, so a new best shows here at once.
    if (txtHighScore) txtHighScore->SetText(std::string(TEXT_HIGH) + "{value}", {{"value", std::to_string(links::High())}});
    if (txtCoin) txtCoin->SetText(std::string(TEXT_COIN) + "{value}", {{"value", std::to_string(coins)}});
    // The first `stars` images are lit: with 2 stars, indexes 0 and 1 are on and the rest off.
    for (size_t i = 0; i < imgStars.size(); ++i)
        if (imgStars[i])
            imgStars[i]->sprite = static_cast<int>(i) < stars ? starOn : starOff;
    links::OnVictory(*this);
}

void PanelComplete::ShowRateApp(std::function<void()> action) {
    // Levels 5, 10, 15 and so on prompt first and hand the action over; other levels run it
    // directly.
    if (links::Level() % kRateEvery == 0)
        links::ShowRateApp(std::move(action));
    else if (action)
        action();
}

void PanelComplete::ClickHome(engine::Button* btn) {
    Extensions::Click(btn, [this] { ShowRateApp([this] { Home(); }); });
}

void PanelComplete::ClickNext(engine::Button* btn) {
    if (links::Level() >= links::MapCount()) {
        Next();  // the last level: straight back to level select
        return;
    }
    Extensions::Click(btn, [this] { ShowRateApp([this] { Next(); }); });
}

void PanelComplete::ClickRestart(engine::Button* btn) { Extensions::Click(btn, [this] { Restart(); }); }

void PanelComplete::Home() {
    // The action arrives after the press step and perhaps a prompt, so a panel closed meanwhile
    // ignores it. Next and Restart do the same.
    if (!gameObject().activeSelf()) return;
    Extensions::Hide(this);
    links::ChangeScene(Scene::HOME);
}

void PanelComplete::Next() {
    if (!gameObject().activeSelf()) return;
    Extensions::Hide(this);
    // With 30 maps, level 29 moves on to 30, while level 30 returns to level select.
    if (links::Level() >= links::MapCount()) {
        links::ChangeScene(Scene::SELECTLEVEL);
        if (links::IsFinale()) links::ShowCredits(*this);
        return;
    }
    links::SetLevel(links::Level() + 1);
    links::ChangeScene(Scene::GAMEPLAY);
}

void PanelComplete::Restart() {
    if (!gameObject().activeSelf()) return;
    Extensions::Hide(this);
    if (auto* gpm = GamePlayManager::Instance()) gpm->Restart();
}

}  // namespace game
