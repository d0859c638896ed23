/*
 * Draws the power and max tracks of one ship, the entry at curSpace in the store's list, and
 * passes button presses on to the store. RefreshPower and RefreshMax read that ship's level, steps
 * and ownership and hand them, with their own widgets, to the shared RefreshTrack. The panel does
 * not watch the store, so a new ship or level shows only after a refresh.
 */
#include "menus/UpgradeManager.h"

#include <fmt/format.h>

#include "data/DataManager.h"
#include "engine/core/Catalogue.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "menus/ShopManager.h"
#include "menus/TutHooks.h"

namespace game {

std::string UpgradeManager::ValueText(float value) { return fmt::format("+{}", value); }

void UpgradeManager::Start() { tut::PointAt(objUpgrade); }

void UpgradeManager::OnEnable() {
    RefreshMax();
    RefreshPower();
}

void UpgradeManager::SpaceShopOnChange(int a_IdSpace) {
    curSpace = a_IdSpace;
    RefreshMax();
    RefreshPower();
}

bool UpgradeManager::CheckCoin(int value) const {
    DataManager* dm = DataManager::Instance();
    return dm && value <= dm->coin;
}

void UpgradeManager::ClickUpgradePower() {
    tut::PointAt(objBack);
    DataManager* dm = DataManager::Instance();
    if (!dm) return;
    if (dm->SetUpgradePower(curSpace))
        RefreshPower();
    else if (_Shop)
        _Shop->RefuseCoin();
}

void UpgradeManager::ClickUpgradeMax() {
    DataManager* dm = DataManager::Instance();
    if (!dm) return;
    if (dm->SetUpgradeMax(curSpace))
        RefreshMax();
    else if (_Shop)
        _Shop->RefuseCoin();
}

void UpgradeManager::RefreshPower() {
    DataManager* dm = DataManager::Instance();
    // SpaceShopOnChange stores its index unchecked, so the range is tested here; an index off the
    // list leaves the track as last drawn.
    if (!dm || curSpace < 0 || curSpace >= static_cast<int>(dm->upgradeData.lstUpgrade.size())) return;
    const Space& s = dm->upgradeData.lstUpgrade[static_cast<size_t>(curSpace)];
    RefreshTrack({btnUpgradePower, txtValuePower, txtPricePower, trnPerPower, txtStatePower, &pricePower, &valuePower},
                 s.levelPower, s.power, s.buy.isUnlock == 1, false);
}

void UpgradeManager::RefreshMax() {
    DataManager* dm = DataManager::Instance();
    if (!dm || curSpace < 0 || curSpace >= static_cast<int>(dm->upgradeData.lstUpgrade.size())) return;
    const Space& s = dm->upgradeData.lstUpgrade[static_cast<size_t>(curSpace)];
    RefreshTrack({btnUpgradeMax, txtValueMax, txtPriceMax, trnPerMax, txtStateMax, &priceMax, &valueMax}, s.levelMax,
                 s.max, s.buy.isUnlock == 1, true);
}

// Step can be any type with a value and a price, which lets both tracks share this body.
template <class Step>
void UpgradeManager::RefreshTrack(const Track& t, int level, const std::vector<Step>& steps, bool owned, bool isMax) {
    const int n = static_cast<int>(steps.size());
    // steps[level] is the step on sale and the last entry is never offered: with five steps,
    // levels 0 to 3 show a price and level 4 is the top.
    if (owned && level >= 0 && level < n - 1) {
        const Step& step = steps[static_cast<size_t>(level)];
        *t.value = step.value;
        *t.price = step.price;
        if (t.btn) t.btn->gameObject().SetActive(true);
        if (t.txtValue) t.txtValue->SetText(ValueText(step.value));
        if (t.txtPrice) t.txtPrice->SetText(std::to_string(step.price));
        if (t.btn) t.btn->SetInteractable(CheckCoin(step.price));
    } else {
        if (t.txtValue) t.txtValue->SetText("");
        if (t.txtPrice) t.txtPrice->SetText("");
        if (t.btn) {
            if (isMax) t.btn->SetInteractable(false);
            t.btn->gameObject().SetActive(false);
        }
    }
    if (t.txtState) {
        // An owned ship with no steps has n - 1 = -1, so level 0 already counts as the top.
        const bool top = owned && level >= n - 1;
        t.txtState->gameObject().SetActive(!owned || top);
        t.txtState->SetText(owned ? N_("MAXED") : N_("LOCKED"));
    }
    if (!t.bar) return;
    const int segments = t.bar->childCount();
    // The segment at the level itself is lit too: level 0 lights one and level 2 lights three.
    for (int i = 0; i < segments; ++i) t.bar->GetChild(i)->gameObject().SetActive(i <= level);
}

}  // namespace game
