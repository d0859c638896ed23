/*
 * Drives the hangar screen of the menu scene: turning the carousel of three ships, buying and
 * equipping a ship, and raising its levels. A test typically starts the program with a number of
 * coins, adjusts coins or ship data, then opens the hangar and presses its buttons or calls the
 * carousel directly. Results are read from both sides, the objects on screen and the data
 * manager's coins, levels and equipped ship, so a label that drifts from the data fails too.
 */
#include <gtest/gtest.h>

#include <string>

#include "MenuFixture.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "menus/SpaceShopControl.h"
#include "menus/UpgradeManager.h"

namespace {

const std::string kShop = "Canvas/Shop";
const std::string kBuy = kShop + "/parentButton/btnBuyObj";
const std::string kEquip = kShop + "/parentButton/btnEquipObj";
const std::string kEquipped = kShop + "/parentButton/btnActiveObj";
const std::string kPower = kShop + "/parentBarUpgrade/Power/btnUpgradePower";

struct HangarTest : menus_test::MenuFixture {
    game::SpaceShopControl* carousel() { return shop->spaceShop; }
    void OpenHangar() {
        gm->ChangeState(game::Scene::SHOP);
        Frames(1);
    }
    // Returns a reference into the data manager's own list, so a level written through it is the
    // one the hangar shows when it opens.
    game::Space& Ship(int i) { return dm->upgradeData.lstUpgrade[static_cast<size_t>(i)]; }
    std::string Text(const std::string& path) { return Find(path)->GetComponent<engine::Text>()->GetText(); }
    // Counts the cells by their own active flag, so the result does not depend on whether the bar
    // above them is hidden, as it is during a turn.
    int PipsShown(const std::string& track) {
        engine::GameObject* bar = Find(kShop + "/parentBarUpgrade/" + track + "/Per");
        int shown = 0;
        for (engine::Transform* c : bar->transform().children()) shown += c->gameObject().activeSelf() ? 1 : 0;
        return shown;
    }
    // Gives the three touch phases a frame each, so the press, the drag and the release arrive in
    // order. The height stays at 330, which makes the move purely horizontal.
    void Swipe(float fromX, float toX) {
        engine::Input::InjectPointer(engine::TouchPhase::Began, {fromX, 330.f});
        Frames(1);
        engine::Input::InjectPointer(engine::TouchPhase::Moved, {toX, 330.f});
        Frames(1);
        engine::Input::InjectPointer(engine::TouchPhase::Ended, {toX, 330.f});
        Frames(2);
    }
};

TEST_F(HangarTest, ShipBoughtWithExactlyItsPriceLeavesNoCoinsAndIsFlownOnceEquipped) {
    StartWithCoins(0);
    const int price = Ship(1).buy.price;
    ASSERT_GT(price, 0);
    // Ownership is the value 1; any other value counts as not owned.
    ASSERT_NE(Ship(1).buy.isUnlock, 1);
    // The balance is now exactly the price, so charging one coin too many or too few shows up as a
    // balance other than 0 after the purchase.
    dm->AddCoin(price);
    OpenHangar();
    EXPECT_EQ(carousel()->curSpace, 0) << "starts on the equipped ship";
    // No frame runs between this call and the checks, so the buttons and the price must be right
    // as soon as it returns.
    carousel()->ButtonSpace_1();
    EXPECT_TRUE(Active(kBuy));
    EXPECT_TRUE(Interactable(kBuy)) << "exactly the price is enough";
    EXPECT_EQ(Text(kBuy + "/Text"), std::to_string(price));

    Click(kBuy);
    EXPECT_EQ(dm->coin, 0);
    EXPECT_EQ(Ship(1).buy.isUnlock, 1);
    // Buying does not equip: the buy button gives way to the equip button, and idSpace changes
    // only with the second click.
    EXPECT_FALSE(Active(kBuy));
    EXPECT_TRUE(Active(kEquip));
    EXPECT_EQ(Text(kShop + "/Coin/txtCoin"), "0");

    Click(kEquip);
    EXPECT_EQ(dm->upgradeData.idSpace, 1);
    EXPECT_TRUE(Active(kEquipped));
    EXPECT_FALSE(Active(kEquip));
    EXPECT_EQ(carousel()->curSpace, 1) << "equipping leaves the carousel where it is";

    // The next program start flies it and opens the hangar on it.
    StartWithCoins(0);
    // The store was not replaced before this second start, so the equipped ship has to come back
    // from what was saved.
    EXPECT_EQ(dm->upgradeData.idSpace, 1);
    EXPECT_FLOAT_EQ(dm->PowerValue(), Ship(1).power[static_cast<size_t>(Ship(1).levelPower)].value);
    OpenHangar();
    EXPECT_EQ(carousel()->curSpace, 1);
    EXPECT_TRUE(Active(kEquipped));
}

TEST_F(HangarTest, ShipOneCoinShortIsRefused) {
    StartWithCoins(0);
    const int price = Ship(2).buy.price;
    dm->AddCoin(price - 1);
    OpenHangar();
    carousel()->ButtonSpace_2();
    EXPECT_FALSE(Interactable(kBuy)) << "greyed out, as the item shop's + is";
    engine::Transform& coinBox = Find(kShop + "/Coin")->transform();
    const float x = coinBox.localPosition().x;
    // The press is injected by hand so that the frames after the release are counted: three frames
    // in, the coin box must be off its place, and half a second later exactly back on it.
    engine::Input::InjectPointer(engine::TouchPhase::Began,
                                 Find(kBuy)->GetComponent<engine::RectTransform>()->canvasCenter());
    Frames(1);
    engine::Input::InjectPointer(engine::TouchPhase::Ended,
                                 Find(kBuy)->GetComponent<engine::RectTransform>()->canvasCenter());
    Frames(3);
    EXPECT_NE(coinBox.localPosition().x, x) << "the press shakes the coin counter";
    Run(0.5f);
    EXPECT_FLOAT_EQ(coinBox.localPosition().x, x);
    EXPECT_EQ(dm->coin, price - 1);
    EXPECT_NE(Ship(2).buy.isUnlock, 1);
    EXPECT_TRUE(Active(kBuy));
    EXPECT_FALSE(Active(kEquip));
}

// The name under the carousel is the ship coming to the centre from the moment the turn starts.
TEST_F(HangarTest, ShipNameFollowsTheTurn) {
    StartWithCoins(0);
    OpenHangar();
    const auto& names = carousel()->shipNames;
    EXPECT_EQ(Text(kShop + "/txtName"), names[0]);
    carousel()->ButtonNext();
    Frames(2);
    // Without this the name check below could pass after the turn had already ended.
    ASSERT_TRUE(carousel()->isMoving);
    EXPECT_EQ(Text(kShop + "/txtName"), names[1]);
    Run(0.6f);
    EXPECT_EQ(Text(kShop + "/txtName"), names[1]);
    carousel()->ButtonPre();
    // If this second press counted, the turn would go from ship 1 past 0 to ship 2, and the name
    // below would be names[2].
    carousel()->ButtonPre();  // ignored while turning
    Frames(2);
    EXPECT_EQ(Text(kShop + "/txtName"), names[0]);
    Run(0.6f);
    // From ship 0 a step back wraps round to the last ship, names[2].
    carousel()->ButtonPre();
    Frames(2);
    EXPECT_EQ(Text(kShop + "/txtName"), names[2]);
}

// An upgrade is offered when the coins cover its price.
TEST_F(HangarTest, UpgradeButtonNeedsThePrice) {
    // Coins are given as an offset from the price, which puts the two cases on either side of the
    // limit: price - 1 is refused, the price itself is accepted.
    struct Case {
        int extra;
        bool offered;
    } cases[] = {{-1, false}, {0, true}};
    for (const Case& c : cases) {
        // A new empty store for each case, so coins and levels from the case before do not carry
        // over.
        engine::Prefs::Set(std::make_unique<engine::MemoryPrefs>());
        StartWithCoins(0);
        const int start = Ship(0).levelPower;
        const size_t at = static_cast<size_t>(start);
        // The level is an index into the table, and the entry at the current level holds both the
        // value in force and the price of leaving that level.
        const int price = Ship(0).power[at].price;
        dm->AddCoin(price + c.extra);
        OpenHangar();
        EXPECT_EQ(Text(kPower + "/Text"), std::to_string(price));
        EXPECT_EQ(Text(kShop + "/parentBarUpgrade/Power/txtValue"),
                  game::UpgradeManager::ValueText(Ship(0).power[at].value));
        EXPECT_EQ(Interactable(kPower), c.offered) << "coins = price + " << c.extra;
        EXPECT_EQ(PipsShown("Power"), start + 1) << "level L shows L + 1 cells";
        Click(kPower);
        EXPECT_EQ(Ship(0).levelPower, c.offered ? start + 1 : start);
        // The refused branch spells out the balance for an extra of -1; a refused case with
        // another offset needs this changed to price + extra.
        EXPECT_EQ(dm->coin, c.offered ? 0 : price - 1);
        EXPECT_EQ(PipsShown("Power"), c.offered ? start + 2 : start + 1);
    }
}

// No trailing zeros and no fixed number of decimals. The three inputs are exact in binary, so
// rounding plays no part here.
TEST_F(HangarTest, ValueLabelsReadLikeTheStoredFloat) {
    EXPECT_EQ(game::UpgradeManager::ValueText(1.5f), "+1.5");
    EXPECT_EQ(game::UpgradeManager::ValueText(1.25f), "+1.25");
    EXPECT_EQ(game::UpgradeManager::ValueText(2.f), "+2");
}

TEST_F(HangarTest, ShipNotOwnedShowsItsLevelsButNoUpgrades) {
    // Plenty of coins, so a missing upgrade button can only come from the ship not being owned and
    // not from its price.
    StartWithCoins(100000);
    Ship(1).levelPower = 2;
    Ship(1).levelMax = 0;
    OpenHangar();
    carousel()->ButtonSpace_1();
    EXPECT_FALSE(Active(kShop + "/parentBarUpgrade/Power/btnUpgradePower"));
    EXPECT_FALSE(Active(kShop + "/parentBarUpgrade/Max/btnUpgradeMax"));
    EXPECT_EQ(Text(kShop + "/parentBarUpgrade/Power/txtValue"), "");
    EXPECT_EQ(PipsShown("Power"), 3);
    EXPECT_EQ(PipsShown("Max"), 1);
}

TEST_F(HangarTest, TopLevelHasNoUpgradeAndTheLastPriceIsNeverCharged) {
    StartWithCoins(100000);
    game::Space& s = Ship(0);
    // One step below the top: with a table of five entries this is level 3, and the click raises
    // it to 4, the last index.
    s.levelPower = static_cast<int>(s.power.size()) - 2;
    OpenHangar();
    ASSERT_TRUE(Active(kPower));
    Click(kPower);
    EXPECT_EQ(s.levelPower, static_cast<int>(s.power.size()) - 1);
    EXPECT_FALSE(Active(kPower));
    EXPECT_EQ(Text(kShop + "/parentBarUpgrade/Power/txtState"), "MAXED");
    EXPECT_EQ(PipsShown("Power"), static_cast<int>(s.power.size()));
    const int coins = dm->coin;
    // Calls the data manager past the hidden button: it has to refuse by itself at the top level,
    // where the entry still carries a price.
    EXPECT_FALSE(dm->SetUpgradePower(0));
    EXPECT_EQ(dm->coin, coins);
}

TEST_F(HangarTest, TurnsWrapAroundAndAPressWhileMovingIsIgnored) {
    StartWithCoins(0);
    OpenHangar();
    // One step back from ship 0 wraps to ship 2, and one step forward from there wraps to 0 again.
    // The 0.6 seconds let a turn finish before the next press.
    Click(kShop + "/btnPre");
    Run(0.6f);
    EXPECT_EQ(carousel()->curSpace, 2);
    EXPECT_TRUE(Active(kShop + "/parentButton"));
    Click(kShop + "/btnNext");
    Run(0.6f);
    EXPECT_EQ(carousel()->curSpace, 0);

    carousel()->ButtonNext();
    EXPECT_TRUE(carousel()->isMoving);
    EXPECT_FALSE(Active(kShop + "/parentButton"));
    EXPECT_FALSE(Active(kShop + "/parentBarUpgrade"));
    // Pressed while the first turn is still running. If it were queued or counted, the carousel
    // would end on ship 2 instead of 1.
    carousel()->ButtonNext();
    Run(0.6f);
    EXPECT_EQ(carousel()->curSpace, 1);
    EXPECT_FALSE(carousel()->isMoving);
    // The centred ship sits on the centre place at full size.
    engine::Transform* centre = carousel()->spaceTf[1];
    EXPECT_NEAR(centre->position().x, carousel()->pos[1]->position().x, 1e-3f);
    EXPECT_NEAR(centre->localScale().x, carousel()->maxSize, 1e-4f);
    EXPECT_NEAR(carousel()->spaceTf[0]->localScale().x, carousel()->minSize, 1e-4f);
}

// A hundred canvas pixels make one unit, so 560 to 361 is 1.99 units and must not turn, while 560
// to 360 is 2 and must. A swipe to the left brings the next ship, one to the right the previous.
TEST_F(HangarTest, SwipeOfTwoUnitsTurns) {
    StartWithCoins(0);
    OpenHangar();
    Swipe(560.f, 361.f);  // 1.99 units to the left
    Run(0.6f);
    EXPECT_EQ(carousel()->curSpace, 0);
    Swipe(560.f, 360.f);  // exactly 2
    Run(0.6f);
    EXPECT_EQ(carousel()->curSpace, 1);
    Swipe(360.f, 560.f);
    Run(0.6f);
    EXPECT_EQ(carousel()->curSpace, 0);
}

TEST_F(HangarTest, BackLeadsHome) {
    StartWithCoins(0);
    OpenHangar();
    Click(kShop + "/objBack");
    EXPECT_EQ(game::GameManager::scene, game::Scene::HOME);
    EXPECT_FALSE(Active(kShop));
}

}  // namespace
