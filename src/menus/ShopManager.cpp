/*
 * Keeps the hangar's coin label current through the Coin event and on each enabling, and handles
 * the way back home.
 */
#include "menus/ShopManager.h"

#include "data/DataManager.h"
#include "engine/core/GameObject.h"
#include "menus/CoinRefusal.h"
#include "menus/TutHooks.h"
#include "shell/EventDispatcher.h"
#include "shell/Extensions.h"
#include "shell/GameManager.h"

namespace game {

void ShopManager::Awake() {
    s_instance = this;
    onCoin_ = EventDispatcher::Subscribe<EventID::Coin>([this] { Extensions::ShowCoin(this, txtCoin); });
}

void ShopManager::OnDestroy() {
    // A newer screen may have taken the instance in its Awake; that one must stay registered.
    if (s_instance.raw() == this) s_instance.reset();
}

void ShopManager::OnEnable() {
    EventDispatcher::Post<EventID::Coin>();
    Extensions::ShowCoin(this, txtCoin);
    if (auto* dm = DataManager::Instance()) dm->ShowCoin();
}

void ShopManager::ClickBack(engine::Component* btn) {
    Extensions::Click(btn, [] {
        if (GameManager::HasInstance()) GameManager::Instance()->ChangeState(Scene::HOME);
        // Runs after the state change, and also when there is no GameManager.
        tut::HomeRefresh(2);
    });
}

void ShopManager::RefuseCoin() { CoinRefusal::Shake(trnCoin, txtCoin); }

}  // namespace game
