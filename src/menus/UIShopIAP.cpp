/*
 * Builds the shop screen with its six purchase rows and passes a press on a row to the purchase
 * service. RegisterTemplate stores BuildShop under kTemplate, so it has to run before that
 * template can be spawned; BuildShop wires the widgets, but the row texts stay unset until Init is
 * called. One row index ties everything together: it picks the icon, the entry in iapShopData and
 * the product bought, so those three must keep the same order. A press goes from the row's button
 * through ItemIAP to UIShopIAP and on to IAPManager.
 */
#include "menus/UIShopIAP.h"

#include <spdlog/spdlog.h>

#include <string>

#include "data/DataManager.h"
#include "engine/core/Catalogue.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/resources/Resources.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilder.h"
#include "kit/Widgets.h"
#include "menus/CoinBalance.h"
#include "engine/ui/Modal.h"
#include "services/IAPManager.h"
#include "shell/Extensions.h"
#include "shell/SoundManager.h"

namespace game {

using engine::UiBuilder;
using engine::UiRect;

namespace {

constexpr float kBob = 10.f;  // px
constexpr float kRowTop = 350.f;
// Rows are 132 px high, so this step leaves 14 px between them; the sixth sits at 350 + 5 * 146 =
// 1080.
constexpr float kRowStep = 146.f;

void Click() {
    if (auto* sm = SoundManager::Instance()) sm->PlayClickButton();
}

// Returns the root still inactive, so whoever spawns it has to activate it. The listeners hold raw
// pointers to the screen, rows and buttons, which all live under this root.
engine::GameObject* BuildShop(engine::Scene&, engine::Transform* parent) {
    engine::RectTransform* root = UiBuilder::MakeRect(parent, "UIShopIAP", UiRect::Fill());
    root->gameObject().SetActive(false);
    UiBuilder::MakeOverlay(root, "Dim", {0.01f, 0.01f, 0.06f, 0.8f});
    engine::Image* panel = UiBuilder::MakePanel(root, "Panel", UiRect::Fill(24.f, 180.f, 24.f, 90.f));
    kit::Ribbon(panel, {.title = N_("SHOP"), .size = 44});

    auto* screen = root->gameObject().AddComponent<UIShopIAP>();
    root->gameObject().AddComponent<engine::Modal>();
    screen->_UIShopIAP = screen;
    screen->coinText = menus::CoinBalance(root, {.rect = UiRect::TopRight(150.f, 74.f, 240.f, 76.f)}).count;
    engine::Button* back = kit::RoundButton(
        root, {.name = "btnBack", .rect = UiRect::TopLeft(74.f, 74.f, 96.f, 96.f), .icon = kit::UiSprite("icon_back")});
    back->onClick.AddListener([screen, back] {
        Click();
        Extensions::Click(back, [screen] { screen->ButtonBack(); });
    });

    engine::RectTransform* rows = UiBuilder::MakeRect(root, "Rows", UiRect::Fill());
    for (int i = 0; i < 6; ++i) {
        const float y = kRowTop + kRowStep * static_cast<float>(i);
        engine::Image* card = UiBuilder::MakeImage(rows, "ItemIAP" + std::to_string(i + 1),
                                                   UiRect::Top(y, 620.f, 132.f), "Sprites/ui/panel_light");
        card->type = engine::Image::Type::Sliced;
        card->raycastTarget = false;
        auto* item = card->gameObject().AddComponent<ItemIAP>();
        // The slot holds the icon's place in the card, so the bobbing moves the icon only inside
        // it.
        engine::RectTransform* slot = UiBuilder::MakeRect(card, "IconSlot", UiRect::At(80.f, 66.f, 108.f, 108.f));
        // Rows 0 to 3 show iap_coins1 to iap_coins4, rows 4 and 5 show iap_tokens1 and
        // iap_tokens2.
        item->imgIcon = kit::Icon(slot, {.name = "imgIcon",
                                         .rect = UiRect::Fill(),
                                         .sprite = i < 4 ? kit::UiSprite("iap_coins" + std::to_string(i + 1))
                                                         : kit::UiSprite("iap_tokens" + std::to_string(i - 3))});
        item->txtName = kit::Text(
            card,
            {.name = "txtName", .rect = UiRect::At(290.f, 46.f, 250.f, 44.f), .size = 34, .align = kit::Align::Left});
        item->txtValue = kit::Text(card, {.name = "txtValue",
                                          .rect = UiRect::At(290.f, 94.f, 250.f, 40.f),
                                          .size = 32,
                                          .colour = kit::colour::kTitle,
                                          .align = kit::Align::Left});
        engine::Button* buy = kit::Button(
            card,
            {.name = "btnBuy", .rect = UiRect::At(514.f, 66.f, 180.f, 96.f), .sprite = kit::UiSprite("btn_green")});
        item->txtPrice = kit::Text(
            buy,
            {.name = "txtPrice", .rect = UiRect::Fill(14.f, 8.f, 14.f, 18.f), .size = 40, .look = kit::look::kCaption});
        buy->onClick.AddListener([item, buy] {
            Click();
            Extensions::Click(buy, [item] { item->ButtonBuy(); });
        });
        screen->lstItemIAP[static_cast<size_t>(i)] = item;
    }
    return &root->gameObject();
}

}  // namespace

void UIShopIAP::RegisterTemplate() {
    engine::Resources::RegisterPrefab(kTemplate, engine::Prefab{"UIShopIAP", BuildShop});
}

void UIShopIAP::Init() {
    if (auto* dm = DataManager::Instance()) {
        if (coinText) coinText->SetText(std::to_string(dm->coin));
        dm->ShowCoin();
    }
    ShowUI();
}

// The position in the list becomes the row's id; empty slots are skipped without shifting the ids
// after them.
void UIShopIAP::ShowUI() {
    for (int i = 0; i < static_cast<int>(lstItemIAP.size()); ++i)
        if (lstItemIAP[static_cast<size_t>(i)]) lstItemIAP[static_cast<size_t>(i)]->Init(i, this);
}

// Ids outside 0 to 5 are logged but go no further. This only starts the purchase: the balance is
// not touched here.
void UIShopIAP::Buy(int a_Id) {
    spdlog::info("Buy IAP{}", a_Id);
    if (a_Id < 0 || a_Id > 5) return;
    if (IAPManager* iap = IAPManager::Instance()) iap->BuyProduct(IAPManager::Product(a_Id));
}

// Destroys the whole screen rather than hiding it, rows included.
void UIShopIAP::ButtonBack() { engine::Destroy(&gameObject()); }

void ItemIAP::Init(int a_Id, UIShopIAP* a_UIShopIAP) {
    id = a_Id;
    _UIShopIAP = a_UIShopIAP;
    ShowUI();
}

void ItemIAP::ShowUI() {
    const DataManager* dm = DataManager::Instance();
    // With no data for this id the row keeps its texts as they are and its icon does not start to
    // bob.
    if (!dm || id < 0 || id >= static_cast<int>(dm->iapShopData.size())) return;
    const IAPShopData& d = dm->iapShopData[static_cast<size_t>(id)];
    if (txtName) txtName->SetText(d.name);
    if (txtValue) txtValue->SetText(d.valueName);
    if (txtPrice) txtPrice->SetText(d.price);
    // Started once per row: a second tween would take its base from wherever the icon is in
    // mid-bob and compete with the first. The endless yoyo rises 10 px, converted to world units,
    // in one second and returns in the next.
    if (imgIcon && !bobbing_) {
        bobbing_ = true;
        engine::Transform& t = imgIcon->transform();
        engine::Tweens::LocalMoveY(t, t.localPosition().y + kBob / engine::RectTransform::kPixelsPerUnit, 1.f)
            .SetLoops(-1, engine::LoopType::Yoyo);
    }
}

void ItemIAP::ButtonBuy() {
    if (_UIShopIAP) _UIShopIAP->Buy(id);
}

}  // namespace game
