/*
 * Turns a ring of three ship displays and keeps the shop controls in step with the centred one.
 * Start places the equipped ship at once through SetSpace; after that, swipes and buttons go
 * through Next or Prev, which pass the displays' new roles to Turn. Turn hides the controls,
 * starts the tweens and holds isMoving until the centre display arrives, when Refresh fills the
 * buttons and the upgrade panel from curSpace. SetSpace has to place the displays once before Next
 * and Prev do anything.
 */
#include "menus/SpaceShopControl.h"

#include <string>

#include "data/DataManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "menus/ShopManager.h"
#include "menus/TutHooks.h"
#include "menus/UpgradeManager.h"

namespace game {

namespace {
void Show(engine::GameObject* go, bool on) {
    if (go) go->SetActive(on);
}

// A place marker's world position, with its layout brought up to date first.
glm::vec3 PlaceOf(engine::Transform* place) {
    if (auto* rt = place->gameObject().GetComponent<engine::RectTransform>()) rt->Refresh();
    return place->position();
}
}  // namespace

void SpaceShopControl::Start() {
    started_ = true;
    int equipped = 0;
    if (auto* dm = DataManager::Instance()) equipped = dm->upgradeData.idSpace;
    // A saved index outside the carousel falls back to ship 0, since SetSpace would ignore it and
    // leave nothing placed.
    if (equipped < 0 || equipped >= numSpace) equipped = 0;
    SetSpace(equipped);
}

void SpaceShopControl::Update() {
    if (tut::Running()) return;
    const glm::vec2 world = engine::RectTransform::CanvasToWorld(engine::Input::pointerPosition());
    if (engine::Input::GetMouseButtonDown(0)) {
        isBtnDown = true;
        startPos = world;
    }
    // A release with no recorded press, such as one pressed down while the tutorial was running,
    // is ignored.
    if (engine::Input::GetMouseButtonUp(0) && isBtnDown) {
        isBtnDown = false;
        endPos = world;
        OnSwipe(endPos.x - startPos.x);
    }
}

// A drag to the left brings in the right-hand ship. With distanceScroll at 2, a dx of -2.5 calls
// Next, 2.5 calls Prev and 1.5 does nothing.
void SpaceShopControl::OnSwipe(float dx) {
    if (dx <= -distanceScroll)
        Next();
    else if (dx >= distanceScroll)
        Prev();
}

// The neighbours follow from the index: for id 0 the left display is (0 + 2) % 3 = 2 and the right
// is 1. Next and Prev keep this ring order, so a jump and a turn to the same ship end in the same
// layout.
void SpaceShopControl::SetSpace(int id) {
    if (isMoving || id < 0 || id >= numSpace) return;
    curSpace = id;
    engine::Transform* centre = spaceTf[static_cast<size_t>(curSpace)];
    engine::Transform* left = spaceTf[static_cast<size_t>((curSpace + 2) % numSpace)];
    engine::Transform* right = spaceTf[static_cast<size_t>((curSpace + 1) % numSpace)];
    if (!centre || !left || !right || !pos[0] || !pos[1] || !pos[2]) return;
    space_0 = left;
    space_1 = centre;
    space_2 = right;
    centre->SetAsLastSibling();
    for (engine::Transform* side : {left, right}) {
        // A tween still aimed at this display would write over the scale set next.
        engine::Tweens::Kill(side);
        side->SetLocalScale({minSize, minSize, 1.f});
    }
    engine::Tweens::Kill(centre);
    centre->SetLocalScale({maxSize, maxSize, 1.f});
    left->SetPosition(PlaceOf(pos[0]));
    centre->SetPosition(PlaceOf(pos[1]));
    right->SetPosition(PlaceOf(pos[2]));
    SetEffects(true);
    isMoving = false;
    Refresh();
}

void SpaceShopControl::Next() {
    if (isMoving || !space_0) return;
    // The right ship comes to the centre, the centre goes left, the left one wraps to the right.
    Turn(space_1, space_2, space_0);
    // The index has to step the same way as the displays: from ship 2 it wraps to 0, the display
    // now heading for the centre. The name changes at once, while the buttons wait for the end of
    // the turn.
    curSpace = curSpace + 1 >= numSpace ? 0 : curSpace + 1;
    ShowName();
}

// The mirror of Next: the left ship comes to the centre, the centre goes right and the right one
// wraps to the left.
void SpaceShopControl::Prev() {
    if (isMoving || !space_0) return;
    Turn(space_2, space_0, space_1);
    curSpace = curSpace - 1 < 0 ? numSpace - 1 : curSpace - 1;
    ShowName();
}

void SpaceShopControl::Turn(engine::Transform* newLeft, engine::Transform* newCentre, engine::Transform* newRight) {
    tempTf = space_1;
    space_0 = newLeft;
    space_1 = newCentre;
    space_2 = newRight;
    // From here until the centre display arrives, SetSpace, Next and Prev all return early, so the
    // three roles cannot change under running tweens.
    isMoving = true;
    Show(parentButton, false);
    Show(parentBarUpgrade, false);
    SetEffects(false);
    newCentre->SetAsLastSibling();
    for (engine::Transform* side : {newLeft, newRight}) {
        // Old tweens go before the new ones start; killing by target afterwards would also stop
        // those just added.
        engine::Tweens::Kill(side);
        engine::Tweens::Scale(*side, minSize, durationMoving).SetTarget(side);
    }
    engine::Tweens::Kill(newCentre);
    engine::Tweens::Scale(*newCentre, maxSize, durationMoving).SetTarget(newCentre);
    engine::Tweens::Move(*newLeft, PlaceOf(pos[0]), durationMoving).SetTarget(newLeft);
    engine::Tweens::Move(*newRight, PlaceOf(pos[2]), durationMoving).SetTarget(newRight);
    // One completion callback is enough because the five tweens share the same duration. It clears
    // isMoving and brings the controls back before Refresh picks which button to show.
    engine::Tweens::Move(*newCentre, PlaceOf(pos[1]), durationMoving).SetTarget(newCentre).OnComplete([this] {
        SetEffects(true);
        isMoving = false;
        Show(parentButton, true);
        Show(parentBarUpgrade, true);
        Refresh();
    });
}

void SpaceShopControl::SetEffects(bool on) {
    for (auto* list : {&patical_0, &patical_1, &patical_2})
        for (engine::Graphic* g : *list)
            if (g) g->SetEnabled(on);
}

void SpaceShopControl::Refresh() {
    RefreshButtons();
    if (_Upgrade) _Upgrade->SpaceShopOnChange(curSpace);
}

void SpaceShopControl::ShowName() {
    if (txtName && curSpace >= 0 && curSpace < static_cast<int>(shipNames.size()))
        txtName->SetText(shipNames[static_cast<size_t>(curSpace)]);
}

// Shows exactly one of the three states: equipped, for sale, or owned but not equipped. Without
// data for the centred ship only the name is updated and the buttons stay as they were.
void SpaceShopControl::RefreshButtons() {
    ShowName();
    DataManager* dm = DataManager::Instance();
    if (!dm || curSpace >= static_cast<int>(dm->upgradeData.lstUpgrade.size())) return;
    const Space& s = dm->upgradeData.lstUpgrade[static_cast<size_t>(curSpace)];
    const bool equipped = dm->upgradeData.idSpace == curSpace;
    const bool owned = s.buy.isUnlock == 1;
    Show(btnActiveObj, equipped);
    Show(btnBuyObj, !equipped && !owned);
    Show(btnEquipObj, !equipped && owned);
    if (!equipped && !owned && txtPrice) txtPrice->SetText(std::to_string(s.buy.price));
    // Greyed out while the coins do not cover the price; a press then shakes the coin counter.
    if (auto* buy = btnBuyObj ? btnBuyObj->GetComponent<engine::Button>() : nullptr)
        buy->SetInteractable(dm->coin >= s.buy.price);
}

void SpaceShopControl::ButtonBuy() {
    DataManager* dm = DataManager::Instance();
    if (!dm) return;
    // A refused purchase leaves the buttons alone and only signals the coin counter; a successful
    // one also refreshes the upgrade panel.
    if (!dm->SetBuySpace(curSpace)) {
        if (_Shop) _Shop->RefuseCoin();
        return;
    }
    Refresh();
}

void SpaceShopControl::ButtonEquip() {
    if (auto* dm = DataManager::Instance()) dm->SetEquipSpace(curSpace);
    RefreshButtons();
}

}  // namespace game
