/*
 * Runs the booster purchase step before a level: Open stores the level and shows the panel, and
 * OnEnable then refreshes coins, counts and heading and clears the selection. SetSelect and
 * UnSelect keep itemSelect, the dim, the marker and the hint in step, and the buy and sell buttons
 * act on itemSelect through ChangeValue. Counts live in Prefs and coins in DataManager, so both
 * are read again for each change. The walk-through target moves along with the player, from the
 * rocket item to the add button, then to start, and is cleared on starting.
 */
#include "menus/PanelShop.h"

#include <spdlog/spdlog.h>

#include <cmath>
#include <string>

#include "data/DataManager.h"
#include "engine/core/Catalogue.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "menus/ItemShop.h"
#include "menus/TutHooks.h"
#include "shell/EventDispatcher.h"
#include "shell/Extensions.h"
#include "shell/GameManager.h"

namespace game {

namespace {
// A click on the dim background inside this box (world units around the centre) only clears the
// selection; beyond it the panel closes.
constexpr float kKeepX = 3.f;
// Both limits are inclusive: a click at (2, -3) only clears the selection, while one at (3.5, 0)
// closes the panel.
constexpr float kKeepY = 3.1f;
}  // namespace

void PanelShop::Open(int level) {
    // Stored before the panel is shown, because OnEnable builds the heading from this value.
    if (GameManager::HasInstance()) GameManager::Instance()->level = level;
    PanelShop* panel = Instance();
    if (!panel) {
        spdlog::warn("PanelShop: no booster panel in the scene; level {} not opened", level);
        return;
    }
    Extensions::Show(panel, 1.f);
}

// The key is the text from ToString(type), and ChangeValue writes under the same key. Changing
// that text would leave counts already saved unread.
int PanelShop::StoredCount(TypeBonus type) { return engine::Prefs::Get().GetInt(std::string(ToString(type))); }

// Has no default case, so a new TypeBonus needs an entry both here and in Description; a value
// without one shows as "?".
const char* PanelShop::DisplayName(TypeBonus type) {
    switch (type) {
        case TypeBonus::Bullet1:
            return N_("BLASTER");
        case TypeBonus::Bullet2:
            return N_("SPREAD");
        case TypeBonus::Bullet3:
            return N_("RAPID");
        case TypeBonus::BulletAll:
            return N_("ALL UP");
        case TypeBonus::Upgrade:
            return N_("OVERDRIVE");
        case TypeBonus::Bullet5:
            return N_("LASER");
        case TypeBonus::Bullet6:
            return N_("PLASMA");
        case TypeBonus::Bullet7:
            return N_("STREAM");
        case TypeBonus::Rocket:
            return N_("ROCKET");
    }
    return "?";
}

const char* PanelShop::Description(TypeBonus type) {
    switch (type) {
        case TypeBonus::Bullet1:
            return N_("Twin blaster capsule: drops at the start");
        case TypeBonus::Bullet2:
            return N_("Spread shot capsule: drops at the start");
        case TypeBonus::Bullet3:
            return N_("Rapid fire capsule: drops at the start");
        case TypeBonus::BulletAll:
            return N_("Raises the weapon you fly with one level");
        case TypeBonus::Upgrade:
            return N_("Full-power volleys for a few seconds");
        case TypeBonus::Bullet5:
            return N_("Laser beam capsule: drops at the start");
        case TypeBonus::Bullet6:
            return N_("Plasma orb capsule: drops at the start");
        case TypeBonus::Bullet7:
            return N_("Particle stream capsule: drops at the start");
        case TypeBonus::Rocket:
            return N_("One more screen-clearing rocket");
    }
    return "";
}

void PanelShop::Awake() {
    s_instance = this;
    // The callback captures this, so the subscription is held in a member rather than left to
    // outlive the panel.
    onCoin_ = EventDispatcher::Subscribe<EventID::Coin>([this] { Extensions::ShowCoin(this, txtCoin); });
    // A list filled beforehand is kept; the children are searched only when it is empty.
    if (items.empty()) {
        std::vector<ItemShop*> found;
        gameObject().GetComponentsInChildren(found, true);
        for (ItemShop* it : found) items.emplace_back(it);
    }
}

void PanelShop::Start() { tut::PointAt(objItemRocket); }

void PanelShop::OnDestroy() {
    // Clears the shared reference only if it still names this panel, so destroying an old panel
    // does not unregister a newer one.
    if (s_instance.raw() == this) s_instance.reset();
}

void PanelShop::OnEnable() {
    // Over whatever the level map put beside it.
    transform().SetAsLastSibling();
    if (goBg) goBg->SetActive(false);
    EventDispatcher::Post<EventID::Coin>();
    Extensions::ShowCoin(this, txtCoin);
    if (auto* dm = DataManager::Instance()) dm->ShowCoin();
    // The last level start may have used up what was bought.
    for (auto& it : items)
        if (it) it->ShowCount();
    if (txtLevel && GameManager::HasInstance())
        txtLevel->SetText(N_("LEVEL {level}"), {{"level", std::to_string(GameManager::Instance()->level)}});
    // Comes last so that each opening starts with no item selected, the dim hidden and the hint
    // back to its prompt.
    UnSelect();
}

// Makes item the single selection; selecting the current one again clears it. The previous item is
// paused before itemSelect is overwritten, since afterwards nothing here would remember which one
// was playing.
void PanelShop::SetSelect(ItemShop* item) {
    if (!item) return;
    if (itemSelect.get() == item) {
        UnSelect();
        return;
    }
    if (ItemShop* previous = itemSelect.get()) previous->SetPause();
    // The order of the two SetAsLastSibling calls matters: the dim goes over all the siblings
    // first, then the chosen item goes over the dim. Swapped, the dim would cover the selected
    // item too.
    if (goBg) {
        goBg->transform().SetAsLastSibling();
        goBg->SetActive(true);
    }
    item->transform().SetAsLastSibling();
    itemSelect = item;
    if (trnSelect) trnSelect->gameObject().SetActive(true);
    if (txtHint)
        txtHint->SetText(N_("{item}: {description}"),
                         {{"item", DisplayName(item->type), true}, {"description", Description(item->type), true}});
    // Needs itemSelect already set, because the button states are worked out from the selected
    // item.
    RefreshButtons();
    item->SetPlay();
    tut::PointAt(objButtonAddItem);
}

// Also works with nothing selected, which OnEnable and Close rely on. Moving the dim to the first
// place undoes the stacking made by SetSelect.
void PanelShop::UnSelect() {
    if (goBg) {
        goBg->transform().SetAsFirstSibling();
        goBg->SetActive(false);
    }
    if (ItemShop* item = itemSelect.get()) item->SetPause();
    itemSelect.reset();
    if (trnSelect) trnSelect->gameObject().SetActive(false);
    if (txtHint) txtHint->SetText(N_("Pick a booster for the next flight"));
}

void PanelShop::ButtonAdd() {
    ChangeValue(-1);
    tut::PointAt(objStart);
}

void PanelShop::ButtonSub() { ChangeValue(1); }

// The sign of value follows the coins, not the count: -1 buys and 1 sells. With 2 units stored at
// a price of 50, -1 stores 3 and adds -50 coins, while 1 stores 1 and adds 50.
void PanelShop::ChangeValue(int value) {
    ItemShop* item = itemSelect.get();
    if (!item) return;
    const int count = StoredCount(item->type);
    // The new count must stay within 0 and kMaxBooster: selling at 0 would give -1 and is dropped
    // here, before any coins move.
    if (count - value < 0 || count - value > DataManager::kMaxBooster) return;
    auto* dm = DataManager::Instance();
    // Only a purchase is checked against the balance. For value -1 at a price of 50 the cost is
    // 50, so 49 coins are refused and exactly 50 are enough.
    if (dm && value < 0 && dm->coin < -value * item->price) return;  // cannot pay for it
    auto change = [&] {
        engine::Prefs::Get().SetInt(std::string(ToString(item->type)), count - value);
        if (dm) dm->AddCoin(value * item->price);
    };
    // The booster and its price are one change.
    if (dm)
        dm->Atomically(change);
    else
        change();
    // The label and the buttons read the stored count again, so they are refreshed after the
    // change has run.
    item->ShowCount();
    RefreshButtons();
}

void PanelShop::RefreshButtons() {
    ItemShop* item = itemSelect.get();
    if (!item) return;
    const int coins = DataManager::Instance() ? DataManager::Instance()->coin : 0;
    // Giving a unit back needs at least one stored.
    if (btnGiam) btnGiam->SetInteractable(StoredCount(item->type) > 0);
    if (btnTang) btnTang->SetInteractable(coins - item->price > 0);
}

void PanelShop::ClickStart(engine::Component* btn) {
    tut::PointAt(nullptr);
    // The work runs in a callback handed to Click, so it holds a Ref and tests it first: the panel
    // may be gone by the time it is called.
    engine::Ref<PanelShop> self(this);
    Extensions::Click(btn, [self] {
        if (!self) return;
        Extensions::Hide(self.get());
        if (GameManager::HasInstance()) GameManager::Instance()->ChangeState(Scene::GAMEPLAY);
    });
}

void PanelShop::Close() {
    UnSelect();
    gameObject().SetActive(false);
}

void PanelShop::OnPointerClick(const engine::PointerEvent& e) {
    // The dim is active only while an item is selected, so without a selection background clicks
    // do nothing here.
    if (!goBg || !goBg->activeInHierarchy()) return;
    auto* events = gameObject().scene().GetSystem<engine::EventSystem>();
    engine::Graphic* hit = events ? events->RaycastUi(e.canvasPosition) : nullptr;
    // Only a click whose raycast hit is the dim itself counts; one landing on the selected item or
    // a button above it is not a background click.
    if (!hit || &hit->gameObject() != goBg) return;
    ClickBackground(engine::RectTransform::CanvasToWorld(e.canvasPosition));
}

// Tries three outcomes in order: switch to another item under the point, clear the selection near
// the centre, or close the panel. The items come first because they can lie inside the keep box,
// where a click would otherwise only deselect.
void PanelShop::ClickBackground(glm::vec2 world) {
    // The items behind the dim take no presses of their own; find the one under the point.
    const glm::vec2 canvas = engine::RectTransform::WorldToCanvas(world);
    for (auto& ref : items) {
        ItemShop* it = ref.get();
        if (!it || it == itemSelect.get() || !it->gameObject().activeInHierarchy()) continue;
        auto* rt = it->gameObject().GetComponent<engine::RectTransform>();
        if (rt && rt->Contains(canvas)) {
            // Clears the old selection and stacking first, so SetSelect starts with no previous
            // item to pause.
            UnSelect();
            SetSelect(it);
            return;
        }
    }
    if (std::abs(world.x) <= kKeepX && std::abs(world.y) <= kKeepY) {
        UnSelect();
        return;
    }
    Close();
}

}  // namespace game
