#pragma once

#include "shell/ScreenRoot.h"
#include "engine/core/Ref.h"
#include "shell/Subscription.h"

namespace engine {
class Text;
class Transform;
}  // namespace engine

namespace game {

class SpaceShopControl;
class UpgradeManager;

// The hangar screen root: keeps its coin label current and leads back home.
class ShopManager : public ScreenRoot {
public:
    static ShopManager* Instance() { return s_instance.get(); }

    engine::Text* txtCoin = nullptr;
    // The coin counter's box, shaken when a purchase is refused.
    engine::Transform* trnCoin = nullptr;
    SpaceShopControl* spaceShop = nullptr;
    UpgradeManager* upgrade = nullptr;

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

    void ClickBack(engine::Component* btn);
    // Too few coins: the counter shakes and flashes red.
    void RefuseCoin();

private:
    Subscription onCoin_;
    static inline engine::Ref<ShopManager> s_instance;
};

}  // namespace game
