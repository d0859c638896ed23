/*
 * Builds two coin-spending screens from code: the hangar, with its ship carousel and upgrade
 * tracks, and the item shop panel opened over the level map. Each builder makes the elements, adds
 * the controller components and stores pointers to labels, buttons and bars in them; the
 * controllers get their parts from here and the listeners call back into them. Elements made later
 * lie over earlier siblings, so the order of the calls is part of the layout. Sprites loaded
 * directly are skipped without a renderer, and texts made blank or with "0" are placeholders for
 * the controllers to fill.
 */
#include "menus/ShopScreens.h"

#include <algorithm>
#include <array>
#include <glm/vec4.hpp>
#include <string>
#include <vector>

#include "data/DataManager.h"
#include "data/Economy.h"
#include "data/RecordJson.h"
#include "engine/core/Catalogue.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/render/Renderer.h"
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
#include "menus/CoinRefusal.h"
#include "menus/ItemShop.h"
#include "menus/PanelShop.h"
#include "menus/ShopManager.h"
#include "menus/SpaceShopControl.h"
#include "menus/UpgradeManager.h"
#include "shell/Extensions.h"

namespace game {

namespace {

namespace colour = kit::colour;
using engine::GameObject;
using engine::Transform;
using engine::UiBuilder;
using engine::UiRect;

std::string Ui(const char* name) { return kit::UiSprite(name); }
// For calls that take a loaded sprite; Ui serves those that take its name.
engine::SpritePtr UiSprite(const char* name) { return UiBuilder::LoadSprite(Ui(name)); }

// Every press goes through the shared press feedback before it acts.
template <class Fn>
void OnClick(engine::Button* btn, Fn fn) {
    // The listener keeps copies of the button pointer and of fn, so fn must capture pointers or
    // values and no references to the builder's locals, which are gone by the time of a press.
    btn->onClick.AddListener([btn, fn] { Extensions::Click(btn, fn); });
}

// The shop's ribbons: a sliced band with a large title in the title colour.
kit::RibbonDef HouseRibbon(const UiRect& rect, std::string title) {
    // Slicing lets one piece of art serve ribbons of different sizes, 440 by 96 px in the hangar
    // and 460 by 100 px in the item shop, without stretching its ends.
    return {.name = "Ribbon",
            .rect = rect,
            .title = std::move(title),
            .size = 54,
            .colour = colour::kTitle,
            .titleRect = UiRect::Fill(70.f, 12.f, 70.f, 26.f),
            .sliced = true};
}

// Moves the vertical scale between its present value and low without end. The period is one way:
// 0.07 seconds makes a full flicker of 0.14. The scale works about the pivot, so set the pivot to
// the end that should stand still.
void Flicker(engine::Image* img, float low, float period, float delay) {
    engine::Transform& t = img->transform();
    engine::Tweens::ScaleY(t, low, period)
        .SetEase(engine::Ease::InOutQuad)
        .SetLoops(-1, engine::LoopType::Yoyo)
        .SetDelay(delay)
        .SetUpdate(true)
        .SetTarget(&t);
}

// One ship display of the carousel: the engine glow and flame under the hull.
Transform* ShipDisplay(engine::Scene&, UiBuilder::Parent parent, int index, std::vector<engine::Graphic*>& effects,
                       SpaceShopControl* control) {
    // Expects an index from 0 to 2. All three displays begin at the centre of the carousel; the
    // places are separate markers and are not applied here. Glow and flame are made before the
    // hull so that it covers their upper ends.
    engine::RectTransform* root =
        UiBuilder::MakeRect(parent, "Space" + std::to_string(index), UiRect::Centered(100.f, 110.f));
    // Twin side engines on the heavy ship, one centre engine on the others.
    const std::vector<float> engines = index == 2 ? std::vector<float>{-24.f, 24.f} : std::vector<float>{0.f};
    for (size_t e = 0; e < engines.size(); ++e) {
        const float x = engines[e];
        // Twin engines are told apart by side (object paths stay unique).
        const std::string side = engines.size() == 1 ? "" : (x < 0.f ? "Left" : "Right");
        engine::Image* glow = UiBuilder::MakeImage(root, "Glow" + side, UiRect::Centered(46.f, 46.f, x, 58.f),
                                                   "Sprites/fx/glow", {1.f, 0.62f, 0.2f, 0.8f});
        glow->raycastTarget = false;
        engine::Image* flame =
            UiBuilder::MakeImage(root, "Flame" + side, UiRect::Centered(24.f, 44.f, x, 66.f), "Sprites/ships/flame");
        flame->raycastTarget = false;
        // With the pivot at the top the flame shortens towards the engine and not towards its own
        // middle. The rectangle's centre was 66 px down and half its height is 22, so the top edge
        // is at 44; the new position of -44, counted upwards, keeps the flame where it was.
        flame->rectTransform().SetPivot({0.5f, 1.f});
        flame->rectTransform().SetAnchoredPosition({x, -44.f});
        // The second engine starts 0.03 seconds late, so twin flames do not flicker as one.
        Flicker(flame, 0.72f, 0.07f, 0.03f * static_cast<float>(e));
        // The list receives a glow and a flame per engine: four graphics for the ship with index
        // 2, two for the others.
        effects.push_back(glow);
        effects.push_back(flame);
    }
    // Sharp at the centred size (three times the art's size).
    engine::SpritePtr hull;
    // The index is part of the asset name, so ship art and carousel order have to agree. Without a
    // renderer the hull stays empty, but the button below still exists.
    if (engine::Renderer::current())
        hull = engine::Resources::LoadSprite("Sprites/ships/ship" + std::to_string(index),
                                             3.f * engine::Resources::rasterScale());
    engine::Image* img = UiBuilder::MakeImage(root, "Ship", UiRect::Fill(), hull);
    img->preserveAspect = true;
    // The button sits on the hull image, so that image is what takes the press; glow and flame let
    // it through.
    auto* btn = img->gameObject().AddComponent<engine::Button>();
    btn->SetTargetGraphic(img);
    btn->greyWhenDisabled = false;
    // The index is copied into the listener and picks one of the three handlers. Any other index
    // would do nothing, so a fourth ship needs a branch here as well.
    OnClick(btn, [control, index] {
        if (index == 0) control->ButtonSpace_0();
        if (index == 1) control->ButtonSpace_1();
        if (index == 2) control->ButtonSpace_2();
    });
    return &root->transform();
}

// One upgrade track row: name, level pips, value on offer, the buy button.
struct TrackParts {
    // Carries a row's elements back to the caller, which copies them into the matching power or
    // max fields. The elements belong to the row, so these are plain pointers.
    engine::Button* btn = nullptr;
    engine::Text* txtValue = nullptr;
    engine::Text* txtPrice = nullptr;
    engine::Text* txtState = nullptr;
    Transform* bar = nullptr;
};

// Used once per track, so both rows share one layout. y is the middle of the card: with 132 px of
// height, 96 and 240 give cards from 30 to 162 and from 174 to 306, 12 px apart inside the 336 px
// panel.
TrackParts TrackRow(UiBuilder::Parent panel, const char* name, float y, const char* icon, const char* title,
                    const char* btnName, int segments) {
    TrackParts p;
    engine::Image* card =
        UiBuilder::MakePanel(panel, name, UiRect::TopStretch(y, 132.f, 26.f, 26.f), UiSprite("panel_light"));
    card->color = {1.f, 1.f, 1.f, 0.9f};
    kit::Icon(card, {.name = "icon", .rect = UiRect::TopLeft(56.f, 66.f, 76.f, 76.f), .sprite = Ui(icon)});
    kit::Text(card, {.name = "txtTitle",
                     .rect = UiRect::TopLeft(200.f, 38.f, 200.f, 44.f),
                     .text = title,
                     .size = 34,
                     .align = kit::Align::Left,
                     .look = kit::look::kNumber});
    p.txtValue = kit::Text(card, {.name = "txtValue",
                                  .rect = UiRect::TopLeft(345.f, 38.f, 90.f, 44.f),
                                  .size = 32,
                                  .colour = colour::kLime,
                                  .align = kit::Align::Right,
                                  .look = kit::look::kNumber});
    // Empty cells behind, the level cells in front: child i shows level i.
    engine::RectTransform* empty = UiBuilder::MakeRect(card, "Slots", UiRect::TopLeft(200.f, 92.f, 200.f, 40.f));
    // Lies exactly over the empty cells but has its own parent, so that child indexes count level
    // cells alone. Adding anything else under it would shift them.
    engine::RectTransform* fill = UiBuilder::MakeRect(card, "Per", UiRect::TopLeft(200.f, 92.f, 200.f, 40.f));
    // Six segments give a step of about 33.3 px and cells of the full 28; eight give 25 and cells
    // of 21, so at least 4 px stay free between them. Zero segments are treated as 1 to avoid a
    // division by zero, and the loop then makes no cells.
    const float step = 200.f / static_cast<float>(segments > 0 ? segments : 1);
    for (int i = 0; i < segments; ++i) {
        const float x = step * (static_cast<float>(i) + 0.5f);
        const float w = std::min(28.f, step - 4.f);
        UiBuilder::MakeImage(empty, "Slot" + std::to_string(i), UiRect::TopLeft(x, 20.f, w, 40.f),
                             Ui("upgrade_pip_empty"))
            ->raycastTarget = false;
        UiBuilder::MakeImage(fill, "Pip" + std::to_string(i), UiRect::TopLeft(x, 20.f, w, 40.f), Ui("upgrade_pip"))
            ->raycastTarget = false;
    }
    // The parent of the filled cells is handed out, not the one of the empty slots, which stay as
    // the background.
    p.bar = &fill->transform();
    // The state text and the buy button share the same centre, so they are alternatives: whoever
    // shows one has to hide the other.
    p.txtState = kit::Text(card, {.name = "txtState",
                                  .rect = UiRect::TopRight(118.f, 66.f, 200.f, 60.f),
                                  .size = 34,
                                  .colour = colour::kPale,
                                  .look = kit::look::kNumber});
    kit::Pill buy = kit::IconPill(card, {.name = btnName,
                                         .rect = UiRect::TopRight(118.f, 66.f, 210.f, 100.f),
                                         .sprite = Ui("btn_green"),
                                         .icon = Ui("icon_coin"),
                                         .label = "0",
                                         .layout = kit::PillLayout::Shop});
    p.btn = buy.button;
    p.txtPrice = buy.label;
    return p;
}

// Level cells per track: the longest step list of the default table (the store wakes later).
int StepCount(bool power) {
    // Reads the table straight from its asset and does not need DataManager to be awake. The
    // result is the longest list over all ships, so the ship with the most steps still fits; for
    // lists of 4, 6 and 5 steps it is 6.
    UpgradeData table;
    size_t n = 0;
    if (auto bytes = engine::Resources::LoadBytes(DataManager::kUpgradeAsset))
        if (RecordJson::Read(std::string(bytes->begin(), bytes->end()), table))
            for (const Space& s : table.lstUpgrade) n = std::max(n, power ? s.power.size() : s.max.size());
    // A missing asset, one that fails to parse, or a table with empty lists leaves n at 0, and the
    // row then gets 6 cells.
    return n > 0 ? static_cast<int>(n) : 6;
}

}  // namespace

// The shop component is added first because the carousel and the upgrade panel both keep a pointer
// to it. It is returned for the caller's use and belongs to the root, which must not be null.
ShopManager* BuildShopScreen(engine::Scene& scene, Transform* shopRoot) {
    GameObject& root = shopRoot->gameObject();
    auto* shop = root.AddComponent<ShopManager>();

    engine::Image* bg = UiBuilder::MakeImage(shopRoot, "imgBg", UiRect::Fill(), "Sprites/backgrounds/space3");
    // Without the picture the image becomes a plain dark area, so the screen keeps a background.
    if (!bg->sprite) bg->color = {0.05f, 0.04f, 0.16f, 1.f};
    engine::Image* top = UiBuilder::MakeImage(shopRoot, "TopBar", UiRect::TopStretch(55.f, 110.f), Ui("hud_bar"));
    top->raycastTarget = false;

    engine::Button* back = kit::RoundButton(
        shopRoot, {.name = "objBack", .rect = UiRect::TopLeft(66.f, 58.f, 96.f, 96.f), .icon = Ui("icon_back")});
    kit::CoinBox coins =
        menus::CoinBalance(shopRoot, {.rect = UiRect::TopRight(140.f, 62.f, 240.f, 80.f), .light = true});
    // One label and one box serve the whole hangar: ShopManager writes the balance to them, and
    // the refusals added further down shake and flash the same pair.
    shop->txtCoin = coins.count;
    shop->trnCoin = &coins.box->transform();
    kit::Ribbon(shopRoot, HouseRibbon(UiRect::Top(170.f, 440.f, 96.f), N_("HANGAR")));

    // Carousel: the three places, then the ships (the centred one is moved last to draw on top).
    GameObject* carouselGo = scene.CreateObject("Carousel", shopRoot);
    // The carousel object is made through the scene and has no rectangle of its own, so one is
    // added and stretched over the screen. The positions below are then measured on the full
    // screen.
    auto* carouselRt = carouselGo->AddComponent<engine::RectTransform>();
    UiRect::Fill().Apply(*carouselRt);
    auto* control = carouselGo->AddComponent<SpaceShopControl>();
    control->_Shop = shop;
    engine::Image* halo = UiBuilder::MakeImage(carouselGo, "Halo", UiRect::At(360.f, 425.f, 600.f, 260.f),
                                               Ui("title_glow"), {0.55f, 0.8f, 1.f, 0.55f});
    halo->raycastTarget = false;
    // The places are 232 px apart and symmetric about x = 360; the middle one is 10 px lower.
    // Index 1 is the centre.
    const std::array<glm::vec2, 3> places{{{128.f, 405.f}, {360.f, 415.f}, {592.f, 405.f}}};
    for (int i = 0; i < 3; ++i)
        control->pos[static_cast<size_t>(i)] =
            &UiBuilder::MakeRect(
                 carouselGo, "pos" + std::to_string(i),
                 UiRect::At(places[static_cast<size_t>(i)].x, places[static_cast<size_t>(i)].y, 10.f, 10.f))
                 ->transform();
    // The three lists are separate fields of the control; this array lets one loop reach them by
    // ship index. It points into the control, which therefore has to exist first.
    std::array<std::vector<engine::Graphic*>*, 3> fx{&control->patical_0, &control->patical_1, &control->patical_2};
    for (int i = 0; i < 3; ++i)
        control->spaceTf[static_cast<size_t>(i)] =
            ShipDisplay(scene, carouselGo, i, *fx[static_cast<size_t>(i)], control);

    // Made without a text, as the name depends on the ship in the centre.
    control->txtName = kit::Text(shopRoot, {.name = "txtName",
                                            .rect = UiRect::Top(706.f, 380.f, 80.f),
                                            .size = 56,
                                            .colour = colour::kTitle,
                                            .look = kit::look::kTitle});
    engine::Button* pre = kit::RoundButton(
        shopRoot,
        {.name = "btnPre", .rect = UiRect::TopLeft(80.f, 706.f, 100.f, 100.f), .icon = Ui("icon_arrow_left")});
    engine::Button* next = kit::RoundButton(
        shopRoot,
        {.name = "btnNext", .rect = UiRect::TopRight(80.f, 706.f, 100.f, 100.f), .icon = Ui("icon_arrow_right")});
    OnClick(pre, [control] { control->ButtonPre(); });
    OnClick(next, [control] { control->ButtonNext(); });

    // Buy / equip / equipped.
    engine::RectTransform* buttons = UiBuilder::MakeRect(shopRoot, "parentButton", UiRect::Top(818.f, 440.f, 110.f));
    // Buy, equip and the equipped plate are centred on the same spot under this parent, and none
    // is hidden here. The control gets all three objects, so that it can leave the one that fits
    // the ship.
    control->parentButton = &buttons->gameObject();
    engine::Button* buy =
        kit::Button(buttons, {.name = "btnBuyObj", .rect = UiRect::Centered(400.f, 104.f), .sprite = Ui("btn_green")});
    kit::Text(buy, {.name = "txtBuy",
                    .rect = UiRect::TopLeft(100.f, 44.f, 140.f, 60.f),
                    .text = N_("BUY"),
                    .size = 44,
                    .look = kit::look::kNumber});
    kit::Icon(buy, {.name = "icon", .rect = UiRect::TopLeft(206.f, 44.f, 54.f, 54.f), .sprite = Ui("icon_coin")});
    engine::Text* price = kit::Text(buy, {.name = "Text",
                                          .rect = UiRect::TopLeft(310.f, 44.f, 140.f, 60.f),
                                          .text = "0",
                                          .size = 42,
                                          .colour = colour::kGold,
                                          .look = kit::look::kNumber});
    control->btnBuyObj = &buy->gameObject();
    control->txtPrice = price;
    engine::Button* equip = kit::Button(
        buttons,
        {.name = "btnEquipObj", .rect = UiRect::Centered(400.f, 104.f), .label = N_("EQUIP"), .sprite = Ui("btn_blue")});
    control->btnEquipObj = &equip->gameObject();
    // A panel and not a button: an equipped ship offers nothing to press.
    engine::Image* active =
        UiBuilder::MakePanel(buttons, "btnActiveObj", UiRect::Centered(400.f, 96.f), UiSprite("panel_light"));
    kit::Icon(active, {.name = "icon", .rect = UiRect::TopLeft(62.f, 48.f, 64.f, 64.f), .sprite = Ui("icon_check")});
    kit::Text(active, {.name = "Text",
                       .rect = UiRect::Fill(100.f, 6.f, 24.f, 10.f),
                       .text = N_("EQUIPPED"),
                       .size = 42,
                       .colour = colour::kLime,
                       .look = kit::look::kNumber});
    control->btnActiveObj = &active->gameObject();
    OnClick(buy, [control] { control->ButtonBuy(); });
    OnClick(equip, [control] { control->ButtonEquip(); });

    // Upgrade panel.
    engine::Image* panel = UiBuilder::MakePanel(shopRoot, "parentBarUpgrade", UiRect::Top(1058.f, 690.f, 336.f));
    // The component sits on the panel itself, so it goes with the panel when that is hidden
    // through parentBarUpgrade.
    auto* upgrade = panel->gameObject().AddComponent<UpgradeManager>();
    upgrade->_Shop = shop;
    upgrade->objBack = &back->gameObject();
    // The flag given to StepCount must match the track, since it decides which step list sets the
    // number of cells. The two rows differ only in this, their art, names and height on the panel.
    TrackParts power = TrackRow(panel, "Power", 96.f, "icon_power", N_("POWER"), "btnUpgradePower", StepCount(true));
    TrackParts max = TrackRow(panel, "Max", 240.f, "icon_level_up", N_("MAX LEVEL"), "btnUpgradeMax", StepCount(false));
    upgrade->btnUpgradePower = power.btn;
    upgrade->txtValuePower = power.txtValue;
    upgrade->txtPricePower = power.txtPrice;
    upgrade->txtStatePower = power.txtState;
    upgrade->trnPerPower = power.bar;
    upgrade->btnUpgradeMax = max.btn;
    upgrade->txtValueMax = max.txtValue;
    upgrade->txtPriceMax = max.txtPrice;
    upgrade->txtStateMax = max.txtState;
    upgrade->trnPerMax = max.bar;
    upgrade->objUpgrade = &power.btn->gameObject();
    OnClick(power.btn, [upgrade] { upgrade->ClickUpgradePower(); });
    OnClick(max.btn, [upgrade] { upgrade->ClickUpgradeMax(); });
    // The control is made before the upgrade panel, so this link can only be set now.
    control->_Upgrade = upgrade;
    control->parentBarUpgrade = &panel->gameObject();

    // These are the three buttons with a price. Each has a refusal of its own, all aimed at the
    // one coin box; equipping has no price and gets none.
    for (engine::Button* b : {buy, power.btn, max.btn}) {
        auto* refusal = b->gameObject().AddComponent<CoinRefusal>();
        refusal->target = shop->trnCoin;
        refusal->label = shop->txtCoin;
    }
    // Connected directly and not through OnClick, because ClickBack already calls
    // Extensions::Click with this button; the helper would give the press feedback twice.
    back->onClick.AddListener([shop, back] { shop->ClickBack(back); });

    shop->spaceShop = control;
    shop->upgrade = upgrade;
    return shop;
}

// The dim overlay is the root of the whole panel, so hiding that one object hides everything. The
// panel is registered and left inactive at the end; opening it is up to other code.
PanelShop* BuildItemShop(engine::Scene&, Transform* parent) {
    engine::Image* dim = UiBuilder::MakeOverlay(parent, "PanelShop", {0.f, 0.f, 0.03f, 0.78f});
    GameObject& go = dim->gameObject();
    auto* panel = go.AddComponent<PanelShop>();

    // The coin box sits between the level map's header bar and the window's ribbon, clear of both.
    kit::CoinBox coins = menus::CoinBalance(&go, {.rect = UiRect::Top(186.f, 240.f, 76.f), .light = true});
    panel->txtCoin = coins.count;
    // Kept for the refusal on the + button, which shakes this panel's own coin box and not the
    // hangar's.
    engine::Transform* coinBox = &coins.box->transform();

    engine::Image* window = UiBuilder::MakePanel(&go, "Window", UiRect::At(360.f, 662.f, 620.f, 744.f));
    panel->txtLevel = kit::Ribbon(window, HouseRibbon(UiRect::Top(0.f, 460.f, 100.f), N_("LEVEL {level}")));
    // The title holds a {level} placeholder, so the number is passed as an argument and the phrase
    // stays translatable. "1" stands there until a level is set.
    panel->txtLevel->args = {{"level", "1"}};
    engine::Button* close = kit::RoundButton(
        window, {.name = "btnClose", .rect = UiRect::TopRight(14.f, 14.f, 88.f, 88.f), .icon = Ui("icon_close")});
    close->onClick.AddListener([panel, close] { Extensions::Click(close, [panel] { panel->Close(); }); });
    kit::Text(window, {.name = "txtBoosters",
                       .rect = UiRect::Top(76.f, 520.f, 40.f),
                       .text = N_("BOOSTERS"),
                       .size = 30,
                       .colour = colour::kPale,
                       .look = kit::look::kNumber});

    // The items and, among them, the dim that isolates the selected one.
    engine::RectTransform* itemsRt = UiBuilder::MakeRect(&go, "Items", UiRect::Fill());
    // It shares a parent with the cards because only siblings can be reordered against each other.
    // Made before them, it starts below all nine.
    engine::Image* bgSel = UiBuilder::MakeOverlay(itemsRt, "goBg", {0.f, 0.f, 0.03f, 0.62f});
    panel->goBg = &bgSel->gameObject();
    struct Offer {
        TypeBonus type;
        const char* sprite;
    };
    // Their prices are the economy table's.
    const std::array<Offer, 9> offers{{
        {TypeBonus::Rocket, "booster_rocket"},
        {TypeBonus::Upgrade, "booster_upgrade"},
        {TypeBonus::BulletAll, "booster_bullet4"},
        {TypeBonus::Bullet1, "booster_bullet1"},
        {TypeBonus::Bullet2, "booster_bullet2"},
        {TypeBonus::Bullet3, "booster_bullet3"},
        {TypeBonus::Bullet5, "booster_bullet5"},
        {TypeBonus::Bullet6, "booster_bullet6"},
        {TypeBonus::Bullet7, "booster_bullet7"},
    }};
    // Fills three columns, at x = 170, 360 and 550, row by row at y = 480, 666 and 852. Index 5
    // gives column 2 and row 1, so (550, 666). Cards of 172 px leave 18 px between columns and 14
    // between rows; a tenth offer would start a fourth row at 1038, where the hint and buttons
    // are.
    for (size_t i = 0; i < offers.size(); ++i) {
        const Offer& o = offers[i];
        const float x = 170.f + 190.f * static_cast<float>(i % 3);
        const float y = 480.f + 186.f * static_cast<float>(i / 3);
        // The type's name makes the object name unique, as no type is offered twice.
        const std::string name = "objItem" + std::string(ToString(o.type));
        engine::Image* card =
            UiBuilder::MakePanel(itemsRt, name, UiRect::At(x, y, 172.f, 172.f), UiSprite("panel_light"));
        auto* btn = card->gameObject().AddComponent<engine::Button>();
        btn->SetTargetGraphic(card);
        // At 210 px the glow reaches 19 px past the 172 px card on the left and right, over the
        // gap and onto the next card. It must therefore ignore presses, or it would take those
        // meant for the neighbour.
        engine::Image* glow =
            UiBuilder::MakeImage(card, "imgEff", UiRect::Centered(210.f, 210.f, 0.f, -14.f), Ui("item_glow"));
        glow->raycastTarget = false;
        kit::Icon(card, {.name = "icon", .rect = UiRect::Top(54.f, 84.f, 84.f), .sprite = Ui(o.sprite)});
        // Its short name under the icon, so every card reads without a tap.
        kit::Text(card, {.name = "txtName",
                         .rect = UiRect::Top(110.f, 160.f, 28.f),
                         .text = PanelShop::DisplayName(o.type),
                         .size = 22,
                         .colour = colour::kPale,
                         .look = kit::look::kNumber});
        kit::Icon(card, {.name = "coin", .rect = UiRect::TopLeft(44.f, 146.f, 30.f, 30.f), .sprite = Ui("icon_coin")});
        engine::Text* cost = kit::Text(card, {.name = "txtCoin",
                                              .rect = UiRect::TopLeft(100.f, 146.f, 100.f, 34.f),
                                              .size = 28,
                                              .colour = colour::kGold,
                                              .align = kit::Align::Left,
                                              .look = kit::look::kNumber});
        // Inside the card's rim, so the count never runs over the card's edge.
        engine::Text* count = kit::Text(card, {.name = "txtCount",
                                               .rect = UiRect::TopRight(48.f, 28.f, 64.f, 34.f),
                                               .size = 28,
                                               .colour = colour::kLime,
                                               .align = kit::Align::Right,
                                               .look = kit::look::kNumber});
        auto* item = card->gameObject().AddComponent<ItemShop>();
        item->type = o.type;
        // Looked up by type, so the order of the offers can change without touching the prices.
        // The cost label has no text yet and does not follow from this line by itself.
        item->price = Economy::Get().ItemPrice(o.type);
        item->txtCoin = cost;
        item->txtCount = count;
        item->imgEff = glow;
        // The list keeps the order of the offers, so position 0 is the top left card.
        panel->items.emplace_back(item);
        // The rocket's card is also kept by itself, found by its type and not by its place in the
        // grid.
        if (o.type == TypeBonus::Rocket) panel->objItemRocket = &card->gameObject();
    }
    // Hidden until a card is selected; otherwise it would darken the window from the start.
    bgSel->gameObject().SetActive(false);
    // Above the dim, so it stays readable while an item is selected.
    panel->txtHint = kit::Text(&go, {.name = "txtHint",
                                     .rect = UiRect::Top(978.f, 580.f, 44.f),
                                     .size = 26,
                                     .colour = colour::kPale,
                                     .look = kit::look::kBody});

    // The - and + of the selected item, then the start button; both above the dim.
    engine::RectTransform* select = UiBuilder::MakeRect(&go, "trnSelect", UiRect::Top(1094.f, 600.f, 104.f));
    // The parts below the cards are stacked without overlap: the last row ends at 938, the hint
    // takes 956 to 1000, these two buttons 1042 to 1146 and the start button 1155 to 1265.
    panel->trnSelect = &select->transform();
    // This one takes away and its neighbour adds. Each is 220 px wide with its centre 150 px from
    // the middle, which leaves 80 px between them inside the 600 px parent.
    engine::Button* giam = kit::RoundButton(select, {.name = "btnGiam",
                                                     .rect = UiRect::Centered(220.f, 100.f, -150.f, 0.f),
                                                     .icon = Ui("icon_minus"),
                                                     .base = Ui("btn_red"),
                                                     .sliced = true});
    engine::Button* tang = kit::RoundButton(select, {.name = "btnTang",
                                                     .rect = UiRect::Centered(220.f, 100.f, 150.f, 0.f),
                                                     .icon = Ui("icon_plus"),
                                                     .base = Ui("btn_green"),
                                                     .sliced = true});
    panel->btnGiam = giam;
    panel->btnTang = tang;
    panel->objButtonAddItem = &tang->gameObject();
    // The outer listener gives the press feedback for the button, and the inner function holds the
    // action, so the panel pointer has to be captured in both.
    giam->onClick.AddListener([panel, giam] { Extensions::Click(giam, [panel] { panel->ButtonSub(); }); });
    tang->onClick.AddListener([panel, tang] { Extensions::Click(tang, [panel] { panel->ButtonAdd(); }); });
    // Only the + button gets a refusal, as adding an item is what can fail for want of coins.
    auto* refusal = tang->gameObject().AddComponent<CoinRefusal>();
    refusal->target = coinBox;
    refusal->label = panel->txtCoin;
    // Without a selected item there is nothing to add or take away, so the pair starts hidden.
    select->gameObject().SetActive(false);

    engine::Button* start = kit::IconPill(&go, {.name = "objStart",
                                                .rect = UiRect::Top(1210.f, 420.f, 110.f),
                                                .sprite = Ui("btn_orange"),
                                                .icon = Ui("icon_play"),
                                                .label = N_("START"),
                                                .layout = kit::PillLayout::Shop})
                                .button;
    panel->objStart = &start->gameObject();
    // Takes its primary object from objStart, so that field has to be set first.
    go.AddComponent<engine::Modal>()->primary = panel->objStart;
    start->onClick.AddListener([panel, start] { panel->ClickStart(start); });

    // Registered here, before the panel is hidden, so that it can be reached through its instance
    // while it is closed.
    PanelShop::SetInstance(panel);
    go.SetActive(false);
    return panel;
}

}  // namespace game
