// Builders of the hangar screen and the pre-level booster panel.
#pragma once

namespace engine {
class Scene;
class Transform;
}  // namespace engine

namespace game {

class PanelShop;
class ShopManager;

// Fills the hangar root ("Canvas/Shop") with the carousel, the buy/equip buttons and the upgrade
// panel; puts the ShopManager on it.
ShopManager* BuildShopScreen(engine::Scene& scene, engine::Transform* shopRoot);
// Builds the booster panel, inactive, as "PanelShop" under `parent` (the level-select root).
// Open it with PanelShop::Open(level).
PanelShop* BuildItemShop(engine::Scene& scene, engine::Transform* parent);

}  // namespace game
