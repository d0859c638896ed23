#pragma once

#include <array>
#include <glm/vec2.hpp>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Catalogue.h"

namespace engine {
class GameObject;
class Graphic;
class Text;
class Transform;
}  // namespace engine

namespace game {

class ShopManager;
class UpgradeManager;

// The hangar's three-place carousel (left, centre, right) of the three ships, turned by buttons
// or a horizontal swipe, with the buy / equip / equipped controls of the centred ship.
class SpaceShopControl : public engine::Behaviour {
public:
    ShopManager* _Shop = nullptr;
    UpgradeManager* _Upgrade = nullptr;
    std::array<engine::Transform*, 3> spaceTf{};  // ship displays by ship index
    std::array<engine::Transform*, 3> pos{};      // places: 0 left, 1 centre, 2 right
    engine::Transform* space_0 = nullptr;         // displays now at left, centre, right
    engine::Transform* space_1 = nullptr;
    engine::Transform* space_2 = nullptr;
    engine::Transform* tempTf = nullptr;
    // Engine effects of the ship displays; off while the carousel moves.
    std::vector<engine::Graphic*> patical_0, patical_1, patical_2;
    int curSpace = 0;
    bool isMoving = false;
    float durationMoving = 0.5f;
    float minSize = 1.3f;
    float maxSize = 3.f;
    int numSpace = 3;
    bool isBtnDown = false;
    glm::vec2 startPos{0.f};
    glm::vec2 endPos{0.f};
    float distanceScroll = 2.f;  // world units
    engine::GameObject* parentButton = nullptr;
    engine::GameObject* btnBuyObj = nullptr;
    engine::GameObject* btnEquipObj = nullptr;
    engine::GameObject* btnActiveObj = nullptr;
    engine::GameObject* parentBarUpgrade = nullptr;
    engine::Text* txtPrice = nullptr;
    // The centred ship's name (one per ship index).
    engine::Text* txtName = nullptr;
    std::array<const char*, 3> shipNames{N_("FALCON"), N_("BLAZE"), N_("TITAN")};

    void Start() override;
    void Update() override;

    void ButtonSpace_0() { SetSpace(0); }
    void ButtonSpace_1() { SetSpace(1); }
    void ButtonSpace_2() { SetSpace(2); }
    void ButtonNext() { Next(); }
    void ButtonPre() { Prev(); }
    void ButtonBuy();
    void ButtonEquip();

    // Centres ship `id` at once (ignored while moving).
    void SetSpace(int id);
    void Next();
    void Prev();
    // Buy / equip / equipped for the centred ship, and its name.
    void RefreshButtons();
    void ShowName();

private:
    // Swipe tracking from a press and its release, both in world units.
    void OnSwipe(float dx);
    void Turn(engine::Transform* newLeft, engine::Transform* newCentre, engine::Transform* newRight);
    void SetEffects(bool on);
    void Refresh();
    bool started_ = false;
};

}  // namespace game
