/*
 * Exercises the booster shop that opens over the level map: a card is selected, the + and -
 * buttons trade coins for stored units and back, and the start button begins the chosen level. The
 * two buttons act on the selected card, so a test selects before it buys. Units live in the store
 * under the booster's name and coins in the data manager, and the tests compare both with what the
 * panel shows. The last test measures rectangles instead, to keep texts apart and inside their
 * frames.
 */
#include "menus/ItemShop.h"

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "MenuFixture.h"
#include "engine/render/Renderer.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace {

const std::string kPanel = "Canvas/SelectLevel/PanelShop";
const std::string kRocket = kPanel + "/Items/objItemRocket";
const std::string kBullet1 = kPanel + "/Items/objItemBullet1";
const std::string kTang = kPanel + "/trnSelect/btnTang";
const std::string kGiam = kPanel + "/trnSelect/btnGiam";

struct ItemShopTest : menus_test::MenuFixture {
    // Tests read this before the panel opens, so the card has to carry its price from the start of
    // the scene on.
    int RocketPrice() { return Find(kRocket)->GetComponent<game::ItemShop>()->price; }
    std::string RocketCount() { return Find(kRocket + "/txtCount")->GetComponent<engine::Text>()->GetText(); }
    // The panel sits under the level map, so the map is opened first unless it is already showing.
    // That makes a second call safe to use for reopening the panel on another level.
    void Open(int level) {
        if (!Active("Canvas/SelectLevel")) OpenSelectLevel();
        game::PanelShop::Open(level);
        Frames(1);
    }
    // Presses and releases at a canvas point within one frame, whatever lies there. The dim over
    // the panel can be hit this way, where a click by path aims at a chosen object.
    void Tap(glm::vec2 p) {
        engine::Input::InjectPointer(engine::TouchPhase::Began, p);
        engine::Input::InjectPointer(engine::TouchPhase::Ended, p);
        Frames(2);
    }
    game::ItemShop* Selected() { return panel->itemSelect.get(); }
};

TEST_F(ItemShopTest, TwoRocketsBoughtAndOneHandedBackCostOnePriceAndStartTheChosenLevel) {
    StartWithCoins(1000);
    const int price = RocketPrice();
    ASSERT_GT(price, 0);
    Open(3);
    EXPECT_EQ(gm->level, 3);
    Click(kRocket);
    Click(kTang);
    Click(kTang);
    EXPECT_EQ(Stored("Rocket"), 2);
    // Handing back refunds the full price: 1000 - 2 * price + price leaves 1000 - price, checked
    // below in memory and in the store.
    Click(kGiam);
    EXPECT_EQ(Stored("Rocket"), 1);
    EXPECT_EQ(RocketCount(), "x1");
    EXPECT_EQ(dm->coin, 1000 - price);
    EXPECT_EQ(engine::Prefs::Get().GetInt("coin"), 1000 - price);

    Click(kPanel + "/objStart");
    EXPECT_FALSE(Active(kPanel));
    EXPECT_EQ(game::GameManager::scene, game::Scene::GAMEPLAY);
    EXPECT_EQ(gm->level, 3);
    EXPECT_EQ(Stored("Rocket"), 1) << "kept for the level start to consume";
}

// Every booster costs what the economy table says: its card shows that price and one unit takes it.
TEST_F(ItemShopTest, EveryBoosterCostsTheTablesPrice) {
    const nlohmann::json table = nlohmann::json::parse(std::ifstream(VEXAR_SOURCE_DIR "/assets/Data/Economy.json"));
    // Pins the number of boosters, so an entry added to or dropped from the table has to be
    // matched here and in the count of kinds further down.
    ASSERT_EQ(table["itemShop"].size(), 9u);
    for (const auto& [name, price] : table["itemShop"].items()) {
        SCOPED_TRACE(name);
        StartWithCoins(5000);
        Open(1);
        // The table's key serves twice, in the card's object name and as the key its units are
        // stored under, so all three must be spelled alike.
        const std::string card = kPanel + "/Items/objItem" + name;
        ASSERT_NE(Find(card), nullptr);
        EXPECT_EQ(Find(card)->GetComponent<game::ItemShop>()->price, price.get<int>());
        EXPECT_EQ(Find(card + "/txtCoin")->GetComponent<engine::Text>()->GetText(), std::to_string(price.get<int>()));
        Click(card);
        Click(kTang);
        EXPECT_EQ(Stored(name.c_str()), 1);
        EXPECT_EQ(dm->coin, 5000 - price.get<int>());
        engine::Prefs::Get().SetInt(name, 0);
    }
}

// The + button needs more coins than the price; equal is not enough.
TEST_F(ItemShopTest, BuyingNeedsCoinsAboveThePrice) {
    // The limit is strict, unlike the hangar's: with a balance equal to the price the + button
    // stays off, and one coin more turns it on.
    struct Case {
        int extra;
        bool canBuy;
    } cases[] = {{-1, false}, {0, false}, {1, true}};
    for (const Case& c : cases) {
        StartWithCoins(0);
        const int price = RocketPrice();
        dm->AddCoin(price + c.extra);
        Open(1);
        Click(kRocket);
        EXPECT_EQ(Interactable(kTang), c.canBuy) << "coins = price + " << c.extra;
        // Also clicked when it is off, to show that a press on the disabled button buys nothing.
        Click(kTang);
        EXPECT_EQ(Stored("Rocket"), c.canBuy ? 1 : 0) << "coins = price + " << c.extra;
        // After the purchase the one coin left buys nothing more.
        EXPECT_FALSE(Interactable(kTang));
        // Every case counts from zero units, so a case placed after a successful purchase must not
        // find the rocket it left behind.
        engine::Prefs::Get().SetInt("Rocket", 0);
    }
}

TEST_F(ItemShopTest, HandingBackNeedsAStoredUnit) {
    StartWithCoins(5000);
    Open(1);
    Click(kRocket);
    EXPECT_FALSE(Interactable(kGiam));
    // With nothing stored this press must neither take the count to -1 nor pay out a price that
    // was never paid.
    Click(kGiam);
    EXPECT_EQ(Stored("Rocket"), 0);
    EXPECT_EQ(dm->coin, 5000);
    Click(kTang);
    EXPECT_TRUE(Interactable(kGiam));
    Click(kGiam);
    // Buying one and handing it back ends on the starting balance, so the round trip neither costs
    // nor earns coins.
    EXPECT_EQ(dm->coin, 5000);
    EXPECT_FALSE(Interactable(kGiam));
}

TEST_F(ItemShopTest, SelectionShowsControlsAndPressingTheSameItemClearsIt) {
    StartWithCoins(1000);
    Open(1);
    EXPECT_FALSE(Active(kPanel + "/trnSelect"));
    EXPECT_FALSE(Active(kPanel + "/Items/goBg"));
    Click(kRocket);
    EXPECT_TRUE(Active(kPanel + "/trnSelect"));
    EXPECT_TRUE(Active(kPanel + "/Items/goBg"));
    ASSERT_NE(Selected(), nullptr);
    EXPECT_TRUE(Selected()->eff.IsPlaying());
    // The second press on the same card works as a toggle and takes the controls and the dim away
    // with the selection.
    Click(kRocket);
    EXPECT_EQ(Selected(), nullptr);
    EXPECT_FALSE(Active(kPanel + "/trnSelect"));
    EXPECT_FALSE(Active(kPanel + "/Items/goBg"));
}

// What a click on the dim does depends on where it lands and on whether a card is selected. The
// taps build on one another, and the same far point is used twice so that the selection is the
// only difference between staying open and closing.
TEST_F(ItemShopTest, ClicksOnTheDimMoveClearOrClose) {
    StartWithCoins(1000);
    Open(1);
    Click(kRocket);
    // On another item behind the dim: the selection moves to it.
    const glm::vec2 other = Find(kBullet1)->GetComponent<engine::RectTransform>()->canvasCenter();
    Tap(other);
    ASSERT_NE(Selected(), nullptr);
    EXPECT_EQ(Selected()->type, game::TypeBonus::Bullet1);
    // Between the items, near the centre: cleared, panel still open.
    Tap({265.f, 573.f});
    EXPECT_EQ(Selected(), nullptr);
    EXPECT_TRUE(Active(kPanel));
    // With no selection the dim is gone and a click far out does nothing.
    Tap({30.f, 1250.f});
    EXPECT_TRUE(Active(kPanel));
    // Far outside the centre box with a selection: the panel closes.
    Click(kRocket);
    Tap({30.f, 1250.f});
    EXPECT_FALSE(Active(kPanel));
}

TEST_F(ItemShopTest, ReopeningStartsWithoutSelectionAndShowsTheStoredCounts) {
    StartWithCoins(1000);
    Open(1);
    Click(kRocket);
    Click(kTang);
    Click(kPanel + "/Window/btnClose");
    EXPECT_FALSE(Active(kPanel));
    // The level start used the booster up.
    engine::Prefs::Get().SetInt("Rocket", 0);
    // The count was changed while the panel was closed, so the label is right only if opening
    // reads the store again.
    Open(2);
    EXPECT_EQ(Selected(), nullptr);
    EXPECT_EQ(RocketCount(), "x0");
    EXPECT_EQ(Find(kPanel + "/Window/Ribbon/Title")->GetComponent<engine::Text>()->GetText(), "LEVEL 2");
}

// Each booster is stored under its kind's name, the key the level start reads and clears.
TEST_F(ItemShopTest, EveryKindIsStoredUnderItsName) {
    StartWithCoins(100000);
    Open(1);
    int kinds = 0;
    for (auto& ref : panel->items) {
        game::ItemShop* item = ref.get();
        ASSERT_NE(item, nullptr);
        // Selects and buys by direct call, so this test depends on the kinds and their names but
        // not on where the cards lie.
        panel->SetSelect(item);
        panel->ButtonAdd();
        EXPECT_EQ(Stored(std::string(game::ToString(item->type)).c_str()), 1) << game::ToString(item->type);
        panel->UnSelect();
        ++kinds;
    }
    // Without the count, an empty or shortened list would pass the loop unnoticed.
    EXPECT_EQ(kinds, 9);
}

}  // namespace

namespace {
engine::CanvasRect RectOf(engine::GameObject* go) { return go->GetComponent<engine::RectTransform>()->rect(); }
// Strict comparisons: rectangles that only share an edge do not overlap. One from 0 to 10 and one
// from 10 to 20 give 10 < 10, which is false.
bool Overlap(const engine::CanvasRect& a, const engine::CanvasRect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}
// The inset narrows the outer rectangle on all four sides: with an outer span of 0 to 100 and an
// inset of 16, the inner one must lie within 16 to 84. Touching that limit still counts as inside.
bool Inside(const engine::CanvasRect& in, const engine::CanvasRect& out, float inset) {
    return in.x >= out.x + inset && in.y >= out.y + inset && in.x + in.w <= out.x + out.w - inset &&
           in.y + in.h <= out.y + out.h - inset;
}
}  // namespace

// The panel's coin box leaves the level map's header readable, the hint stays off the window's
// rim, and every card names its booster without a tap.
TEST_F(ItemShopTest, LayoutKeepsHeaderHintAndNamesReadable) {
    StartWithCoins(1000);
    Open(1);
    EXPECT_FALSE(Overlap(RectOf(Find(kPanel + "/Coin")), RectOf(Find("Canvas/SelectLevel/Header"))));
    const engine::CanvasRect window = RectOf(Find(kPanel + "/Window"));
    // The empty name stands for no selection and skips the click, so the hint is measured once
    // before and once after a card is selected.
    for (const char* item : {"", "objItemRocket"}) {
        if (*item) Click(kPanel + "/Items/" + item);
        EXPECT_TRUE(Inside(RectOf(Find(kPanel + "/txtHint")), window, 16.f)) << (*item ? item : "no selection");
    }
    for (const auto& item : panel->items) {
        const std::string card = kPanel + "/Items/objItem" + std::string(game::ToString(item->type));
        SCOPED_TRACE(card);
        EXPECT_EQ(TextAt(card + "/txtName"), game::PanelShop::DisplayName(item->type));
        const engine::CanvasRect name = RectOf(Find(card + "/txtName"));
        EXPECT_TRUE(Inside(name, RectOf(Find(card)), 4.f));
        EXPECT_FALSE(Overlap(name, RectOf(Find(card + "/icon"))));
        EXPECT_FALSE(Overlap(name, RectOf(Find(card + "/txtCoin"))));
        // The count badge ("x1") keeps inside the card's rim.
        EXPECT_TRUE(Inside(RectOf(Find(card + "/txtCount")), RectOf(Find(card)), 10.f));
    }
}
