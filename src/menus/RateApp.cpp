#include "menus/RateApp.h"

#include <spdlog/spdlog.h>

#include "engine/app/Application.h"
#include "engine/app/EngineServices.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/prefs/Prefs.h"
#include "menus/HomeManager.h"
#include "menus/KeyBindingPanel.h"
#include "menus/PanelSetting.h"
#include "menus/PanelShop.h"
#include "menus/PopupDaily.h"
#include "menus/SelectLevelManager.h"
#include "menus/ShopManager.h"
#include "menus/TutHooks.h"
#include "menus/UISpin.h"
#include "menus/UIShopIAP.h"
#include "platform/PlatformViews.h"
#include "services/AnalyticsManager.h"
#include "shell/BasePopup.h"
#include "shell/GameManager.h"
#include "shell/PopupManager.h"
#include "shell/ScreenManager.h"

namespace game {

void RateApp::Awake() {
    s_instance = this;
    engine::Prefs::Get().SetInt(kRateAsk, 0);
    if (panel) panel->SetActive(false);
}

void RateApp::Update() {
    if (!engine::Input::GetKeyDown(engine::KeyCode::Back)) return;
    OnBackKey([] {
        if (auto* app = engine::Application::current())
            app->RequestQuit();
        else
            spdlog::info("back key: quit (no application to stop)");
    });
}

void RateApp::OnDestroy() {
    if (s_instance.raw() == this) s_instance.reset();
}

void RateApp::Show(std::function<void()> action) {
    callback = std::move(action);
    if (auto* am = AnalyticsManager::Instance()) am->LogShowRate();
    if (AskRatePopup() && panel) {
        Open();
        return;
    }
    Answered();
}

bool RateApp::shown() const { return panel && panel->activeSelf(); }

void RateApp::Open() {
    if (!shown()) timeScaleBefore_ = engine::Time::timeScale;
    engine::Time::timeScale = 0.f;
    panel->SetActive(true);
}

void RateApp::Close() {
    if (!shown()) return;
    panel->SetActive(false);
    engine::Time::timeScale = timeScaleBefore_;
}

bool RateApp::BackClosesTopmost() {
    // Top down: ads, the store's dialog and the board are drawn over everything else.
    if (platform::HouseAdsView::Back() || platform::StoreView::Back() || platform::LeaderboardView::Back())
        return true;
    for (auto it = PopupManager::activePopups.rbegin(); it != PopupManager::activePopups.rend(); ++it) {
        BasePopup* popup = it->get();
        if (!popup || !popup->gameObject().activeInHierarchy()) continue;
        if (auto* daily = dynamic_cast<PopupDaily*>(popup)) daily->ButtonClose();
        // A box without a close button (the reward offer) waits for one of its own choices.
        return true;
    }
    for (const auto& [name, screen] : ScreenManager::PanelList) {
        if (!screen || !screen->activeInHierarchy()) continue;
        if (auto* spin = screen->GetComponent<UISpin>()) {
            // Its back button hides while the wheel turns.
            if (spin->btnBackObj && spin->btnBackObj->activeInHierarchy()) spin->BtnBackClick();
        } else if (auto* shop = screen->GetComponent<UIShopIAP>()) {
            shop->ButtonBack();
        }
        return true;
    }
    // The panels of the home screen and the level map (the keys panel over the settings).
    if (KeyBindingPanel* keys = KeyBindingPanel::Instance(); keys && keys->gameObject().activeInHierarchy()) {
        keys->Back();
        return true;
    }
    if (HomeManager* home = HomeManager::Instance(); home && home->panelSetting &&
                                                     home->panelSetting->gameObject().activeInHierarchy()) {
        home->panelSetting->ClickExit(nullptr);
        return true;
    }
    if (PanelShop* items = PanelShop::Instance(); items && items->gameObject().activeInHierarchy()) {
        items->Close();
        return true;
    }
    return false;
}

bool RateApp::BackLeavesScreen() {
    if (!GameManager::HasInstance()) return false;
    GameManager* gm = GameManager::Instance();
    switch (GameManager::scene) {
        case Scene::SELECTLEVEL:
            if (auto* select = dynamic_cast<SelectLevelManager*>(gm->selectLevelManager)) select->ClickBack(nullptr);
            return true;
        case Scene::SHOP:
            if (auto* shop = dynamic_cast<ShopManager*>(gm->shopManager)) shop->ClickBack(nullptr);
            return true;
        case Scene::GAMEPLAY:
            return true;  // the level's own panels and buttons lead out of it
        case Scene::HOME:
            return false;
    }
    return false;
}

void RateApp::OnBackKey(std::function<void()> quit) {
    if (shown()) {
        Close();
        callback = nullptr;  // dismissed: neither answered nor a reason to quit
        return;
    }
    // The walk-through moves on only through the control it lifts: the key closes nothing of it
    // and, as anywhere in it, asks whether to leave.
    if (tut::Running()) {
        if (takeBack && takeBack()) return;
        Show(std::move(quit));
        return;
    }
    if (BackClosesTopmost()) return;
    if (takeBack && takeBack()) return;
    if (BackLeavesScreen()) return;
    // Only the home screen with nothing open is left by leaving the game.
    Show(std::move(quit));
}

bool RateApp::AskRatePopup() const { return engine::Prefs::Get().GetInt(kRateAsk) < kAsked; }

void RateApp::OnClickYes() {
    Close();
    engine::Prefs::Get().SetInt(kRateAsk, kAsked);
    OpenStore();
    if (auto* am = AnalyticsManager::Instance()) am->LogClickRateApp();
    Answered();
}

void RateApp::OnClickNo() {
    Close();
    auto& prefs = engine::Prefs::Get();
    prefs.SetInt(kRateAsk, prefs.GetInt(kRateAsk) + 1);
    if (auto* am = AnalyticsManager::Instance()) am->LogRateLater();
    Answered();
}

void RateApp::Answered() {
    // The action may ask again (and so replace the pending one): take it first.
    std::function<void()> action = std::move(callback);
    callback = nullptr;
    if (action) action();
}

std::string RateApp::StoreUrl() { return std::string(GameManager::url) + applicationId; }

void RateApp::OpenStore() {
    const std::string url = StoreUrl();
    spdlog::info("store page: {}", url);
    if (urlOpener) {
        urlOpener(url);
        return;
    }
    // Only a program with a window hands the address on; headless runs and tests just log it.
    const engine::Application* app = engine::Application::current();
    if (!app || app->options().headless) return;
    if (std::string why; !engine::services::OpenUrl(url, &why))
        spdlog::warn("store page: the platform could not open {}: {}", url, why);
}

}  // namespace game
