/*
 * Runs the home screen: refreshes what it shows each time it is enabled and sends each button to a
 * scene, an overlay, a panel or a service. OnEnable does the refreshing, and OnDisable hides the
 * banner it asked for. Managers are looked up at the moment of use and skipped when absent, so the
 * screen also works without them. Scene buttons go through Extensions::Click and set the game mode
 * on GameManager before changing state.
 */
#include "menus/HomeManager.h"

#include <spdlog/spdlog.h>

#include "data/DataManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/resources/Resources.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilder.h"
#include "gameplay/GamePlayManager.h"
#include "menus/PanelSetting.h"
#include "menus/PopupDaily.h"
#include "menus/RateApp.h"
#include "menus/TutManager.h"
#include "services/AnalyticsManager.h"
#include "services/GPGSManager.h"
#include "services/ToolManager.h"
#include "shell/Config.h"
#include "shell/EventDispatcher.h"
#include "shell/Extensions.h"
#include "shell/GameManager.h"
#include "shell/ScreenManager.h"


namespace game {

namespace {

AnalyticsManager* Analytics() { return AnalyticsManager::Instance(); }

// The sign-in the walk-through asks for when it ends, once.
template <class T = TutManager>
void LoginAfterTut() {
    // A template, so that the body is discarded when the type has no isLoginLeaderboard; in a
    // plain function the discarded branch would still have to compile.
    if constexpr (requires(T& t) { t.isLoginLeaderboard; }) {
        T* t = TutManager::instance();
        if (!t || !t->isLoginLeaderboard) return;
        // Cleared before the login, so showing the home screen again does not ask a second time.
        t->isLoginLeaderboard = false;
        if (auto* g = GPGSManager::instance()) g->Login();
    }
}

// Overlay screens come as templates; until one is part of the program its button opens nothing.
void ShowOverlay(const char* name) {
    if (!engine::Resources::HasPrefab(std::string("Screens/") + name)) {
        spdlog::info("home: the screen \"{}\" is not available yet", name);
        return;
    }
    if (auto* sm = ScreenManager::instance()) sm->ShowScreen(name);
}

}  // namespace

void HomeManager::Awake() {
    s_instance = this;
    // The label is read when the event arrives, so txtCoin may be assigned after this runs. The
    // handler uses this object, so the subscription is kept as a member.
    onCoin_ = EventDispatcher::Subscribe<EventID::Coin>([this] { Extensions::ShowCoin(this, txtCoin); });
}

void HomeManager::OnDestroy() {
    // Clears the slot only if it still points here; a newer home screen that has already
    // registered itself keeps it.
    if (s_instance.raw() == this) s_instance.reset();
}

void HomeManager::OnEnable() {
    EventDispatcher::Post<EventID::Coin>();
    // The gameplay object is switched off while the home screen is up.
    if (auto* gpm = GamePlayManager::Instance()) gpm->gameObject().SetActive(false);
    auto* dm = DataManager::Instance();
    if (dm) {
        if (txtCoin) txtCoin->SetText(std::to_string(dm->coin));
        dm->ShowCoin();
    }
    if (imgShip && dm) {
        // The ship id completes the path: id 3 loads "Sprites/ships/ship3". If no sprite is found,
        // the present picture stays.
        if (auto sprite = engine::UiBuilder::LoadSprite("Sprites/ships/ship" + std::to_string(dm->upgradeData.idSpace)))
            imgShip->SetSprite(sprite);
    }
    ShowRedPointInButton();
    // The badges below wake after this root: ask again once they listen.
    StartRoutine(RefreshBadgesNextFrame());
    MoveRightFrame();
    if (auto* tm = ToolManager::instance()) tm->ShowBanner();
    LoginAfterTut();
}

void HomeManager::OnDisable() { DestroyBanner(); }

engine::Routine HomeManager::RefreshBadgesNextFrame() {
    co_await engine::WaitForNextFrame{};
    ShowRedPointInButton();
}

void HomeManager::ShowRedPointInButton() {
    if (auto* dm = DataManager::Instance()) dm->SenActionRedPoint();
}

void HomeManager::MoveRightFrame() {
    if (!rightFrameTrans) return;
    // Ends a slide still running from an earlier showing; otherwise two moves would pull on the
    // same x.
    engine::Tweens::Kill(rightFrameTrans);
    const float y = transform().localPosition().y;
    // Local positions are in units, so the 200 px start is divided by kPixelsPerUnit. The slide
    // ends at local x 0, which must therefore be the column's resting place.
    rightFrameTrans->SetLocalPosition({kSlideFrom / engine::RectTransform::kPixelsPerUnit, y, 0.f});
    engine::Tweens::LocalMoveX(*rightFrameTrans, 0.f, kSlideTime);
}

void HomeManager::SpawnTut(int id) {
    engine::GameObject* target = nullptr;
    switch (id) {
        case 0:
            target = objSpin;
            break;
        case 1:
            target = objShop;
            break;
        case 2:
            target = objClassic;
            break;
        default:
            // An unknown id leaves the tutorial's current target alone.
            return;
    }
    if (auto* tut = TutManager::instance()) tut->SetTut(target);
}

// Only hides the banner; the next OnEnable asks for it again.
void HomeManager::DestroyBanner() {
    if (auto* tm = ToolManager::instance()) tm->HideBanner();
}

// ---- buttons ----

void HomeManager::OnClickStart(engine::Button* btn) {
    Extensions::Click(btn, [] {
        GameManager* gm = GameManager::Instance();
        if (!gm) return;
        // The mode is set before the state change, so whatever the change starts already finds it.
        // No level is set here, as the next scene is the level selection.
        gm->isEndless = false;
        gm->ChangeState(Scene::SELECTLEVEL);
        if (auto* am = Analytics()) am->LogPlayModeClassic();
    });
}

void HomeManager::OnClickEndless(engine::Button* btn) {
    Extensions::Click(btn, [] {
        GameManager* gm = GameManager::Instance();
        if (!gm) return;
        // Endless play skips the level selection, so the level is reset here; otherwise the one
        // last played would carry over.
        gm->level = 1;
        gm->isEndless = true;
        gm->ChangeState(Scene::GAMEPLAY);
        if (auto* am = Analytics()) am->LogPlayModeInfinity();
    });
}

void HomeManager::OnClickShop(engine::Button* btn) {
    Extensions::Click(btn, [] {
        if (GameManager* gm = GameManager::Instance()) gm->ChangeState(Scene::SHOP);
        if (auto* am = Analytics()) am->LogPlaneShopClick();
    });
}

void HomeManager::OnClickRate(engine::Button* btn) {
    Extensions::Click(btn, [] { RateApp::OpenStore(); });
}

void HomeManager::OnClickMoreGame(engine::Button* btn) {
    Extensions::Click(btn, [] { RateApp::OpenStore(); });
}

void HomeManager::OnClickSetting(engine::Button* btn) {
    // The only click action here that needs this screen itself, for its panel; the others capture
    // nothing.
    Extensions::Click(btn, [this] { Extensions::Show(panelSetting, 1.f); });
}

void HomeManager::ButtonSpin() {
    ShowOverlay(Config::UI_Spin);
    // Logged even when the overlay is not available and nothing opened.
    if (auto* am = Analytics()) am->LogSpinClick();
}

void HomeManager::ButtonDaily() {
    auto* dm = DataManager::Instance();
    // Passes 1 when the data manager says the daily reward is due, and 0 when it is not or there
    // is no data manager.
    PopupDaily::Show(dm && dm->CheckShowDaily() ? 1 : 0);
    if (auto* am = Analytics()) am->LogSpinDailyClick();
}

void HomeManager::ButtonShopIAP() {
    ShowOverlay(Config::UI_ShopIAP);
    if (auto* am = Analytics()) am->LogIAPShopClick();
}

void HomeManager::ButtonRanking() {
    if (auto* g = GPGSManager::instance()) g->ShowLeaderboard();
    if (auto* am = Analytics()) am->LogRankingClick();
}

}  // namespace game
