/*
 * Checks what falling items pay, how they move and when they disappear. The payout table is tested
 * first as a plain function of item type and kind of contact; the scene tests then spawn real
 * items and let them meet a ship, a shield or the ground. Payments show up in the score, mana and
 * weapon level of gpm, hits on the ship in a counter attached to it. Collected items are switched
 * off, not destroyed, so the tests can still read them through the pointer Spawn returned.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "WeaponFixture.h"
#include "gameplay/Item.h"

using game::Item;
using game::ItemPayout;
using game::TypeBullet;
using game::TypeItem;

namespace {

// ---- The payout table ----

struct PayoutCase {
    TypeItem type;
    // True for a trigger contact, false for a solid one; several types pay differently for the
    // two.
    bool trigger;
    ItemPayout want;
};

// Fields not named in a row keep their defaults, which stand for no effect, and {} means that
// contact does nothing at all. Coins pay far less as a trigger contact, 2 against 15 for Gold.
// BulletEnemy9 and Hamberger act on triggers alone, and BonusBullet pays on both but has its
// effect on triggers only.
const PayoutCase kPayouts[] = {
    {TypeItem::Trung, true, {.shipHit = true}},       {TypeItem::Trung, false, {.shipHit = true}},
    {TypeItem::Shit, true, {.shipHit = true}},        {TypeItem::Shit, false, {.shipHit = true}},
    {TypeItem::BulletSpace, true, {.shipHit = true}}, {TypeItem::BulletSpace, false, {.shipHit = true}},
    {TypeItem::BulletEnemy9, true, {.shipHit = true}}, {TypeItem::BulletEnemy9, false, {}},
    {TypeItem::DuiGa, true, {.score = 3, .mana = 1}},  {TypeItem::DuiGa, false, {.score = 3, .mana = 1}},
    {TypeItem::Gold, true, {.score = 2}},              {TypeItem::Gold, false, {.score = 15}},
    {TypeItem::Silver, true, {.score = 1}},            {TypeItem::Silver, false, {.score = 10}},
    {TypeItem::ThitGa1, true, {.score = 5, .mana = 5}}, {TypeItem::ThitGa1, false, {.score = 5, .mana = 5}},
    {TypeItem::ThitGa2, true, {.score = 5, .mana = 5}}, {TypeItem::ThitGa2, false, {.score = 5, .mana = 5}},
    {TypeItem::Hamberger, true, {.mana = 7}},          {TypeItem::Hamberger, false, {}},
    {TypeItem::BonusBullet, true, {.bonus = true, .bonusEffect = true}},
    {TypeItem::BonusBullet, false, {.bonus = true}},
};

// Compares field by field, so a failure names both the row and the part of the payout that is
// wrong.
TEST(PickupPayout, TriggerAndSolidContactsPayPerTheTable) {
    for (const PayoutCase& c : kPayouts) {
        const ItemPayout got = Item::Payout(c.type, c.trigger);
        const std::string what = std::string(game::ToString(c.type)) + (c.trigger ? " trigger" : " solid");
        EXPECT_EQ(got.shipHit, c.want.shipHit) << what;
        EXPECT_EQ(got.score, c.want.score) << what;
        EXPECT_EQ(got.mana, c.want.mana) << what;
        EXPECT_EQ(got.bonus, c.want.bonus) << what;
        EXPECT_EQ(got.bonusEffect, c.want.bonusEffect) << what;
    }
}

// ---- Pickups in a scene ----

struct PickupTest : weapon_test::WeaponFixture {
    engine::Transform* items = nullptr;
    // The ship fields stay null until AddShip is called; tests without a ship must not touch them.
    engine::GameObject* ship = nullptr;
    engine::Collider2D* shipCollider = nullptr;
    weapon_test::HitCounter* shipHits = nullptr;

    // The items get a parent of their own, which Spawn relies on, so the base set-up has to run
    // first to provide the scene and world.
    void SetUp() override {
        WeaponFixture::SetUp();
        items = &scene->CreateObject("EnemyManager", &world->transform())->transform();
    }
    // The ship as pickups see it: a "Player" collider, a trigger while the shield is up.
    void AddShip(bool shielded, glm::vec2 at = {0.f, -3.f}) {
        ship = scene->CreateObject("Player", &world->transform());
        ship->SetTag("Player");
        ship->SetLayer(game::Layers::Player);
        ship->transform().SetPosition({at.x, at.y, 0.f});
        // Stands in for the real ship's reaction to a hit, so that hits can be counted without a
        // player controller.
        shipHits = ship->AddComponent<weapon_test::HitCounter>();
        auto* box = ship->AddComponent<engine::BoxCollider2D>();
        box->SetSize({1.f, 1.f});
        // This flag decides the kind of contact for items with a solid collider: a shielded ship
        // gets the trigger payout, an unshielded one the solid payout.
        box->SetIsTrigger(shielded);
        shipCollider = box;
    }
    // Creates an item from the template of its type. The type is set before Init because Init
    // already acts on it: a bonus without a weapon is switched off there, so the returned item may
    // be inactive.
    Item* Spawn(TypeItem type, glm::vec3 at, TypeBullet bullet = TypeBullet::None) {
        engine::GameObject* go =
            scene->Instantiate(*engine::Resources::GetPrefab(game::WeaponPrefabs::ItemPath(type)), items);
        Item* item = go->GetComponent<Item>();
        item->typeItem = type;
        item->Init(at, bullet);
        return item;
    }
};

// Score and mana are the expected gains, not totals, and the last field is the number of hits the
// ship takes.
struct ContactCase {
    TypeItem type;
    bool shielded;
    int score;
    int mana;
    int shipHits;
};

class ShipContact : public PickupTest, public ::testing::WithParamInterface<ContactCase> {};

// The templates decide the path: rewards are solid, enemy shots, capsules and burgers triggers.
TEST_P(ShipContact, PaysAndIsRemoved) {
    const ContactCase& c = GetParam();
    AddShip(c.shielded);
    const int score0 = gpm->score, mana0 = gpm->mana;
    // The ship's box is centred at y = -3 and reaches up to -2.5, so the item starts already
    // touching it and needs no fall.
    Item* item = Spawn(c.type, {0.f, -2.7f, 0.f});
    Step(4);
    EXPECT_FALSE(item->gameObject().activeSelf());
    EXPECT_EQ(gpm->score - score0, c.score);
    EXPECT_EQ(gpm->mana - mana0, c.mana);
    EXPECT_EQ(shipHits->hits, c.shipHits);
}

// A contact counts as a trigger when either side is one. Gold is solid and so pays 15 to the
// unshielded ship and 2 to the shielded one, while Hamberger is a trigger itself and pays its 7
// mana even without a shield.
INSTANTIATE_TEST_SUITE_P(
    Pickups, ShipContact,
    ::testing::Values(ContactCase{TypeItem::Gold, false, 15, 0, 0}, ContactCase{TypeItem::Gold, true, 2, 0, 0},
                      ContactCase{TypeItem::Silver, false, 10, 0, 0}, ContactCase{TypeItem::Silver, true, 1, 0, 0},
                      ContactCase{TypeItem::DuiGa, false, 3, 1, 0}, ContactCase{TypeItem::DuiGa, true, 3, 1, 0},
                      ContactCase{TypeItem::ThitGa1, false, 5, 5, 0}, ContactCase{TypeItem::ThitGa2, true, 5, 5, 0},
                      ContactCase{TypeItem::Hamberger, false, 0, 7, 0}, ContactCase{TypeItem::Trung, false, 0, 0, 1},
                      ContactCase{TypeItem::Trung, true, 0, 0, 1}, ContactCase{TypeItem::Shit, false, 0, 0, 1},
                      ContactCase{TypeItem::BulletEnemy9, false, 0, 0, 1}),
    [](const ::testing::TestParamInfo<ContactCase>& i) {
        // Builds the test's name from type and shield. Names within a suite must differ, so a
        // second row with the same pair would need another name.
        return std::string(game::ToString(i.param.type)) + (i.param.shielded ? "_shielded" : "_unshielded");
    });

// Uses the same place and the same four steps in which a live ship collects the coin for 15, so
// the flag alone makes the difference.
TEST_F(PickupTest, ACoinFallsThroughADestroyedShip) {
    AddShip(false);
    game::PlayerController::isDie = true;
    Item* coin = Spawn(TypeItem::Gold, {0.f, -2.7f, 0.f});
    Step(4);
    EXPECT_TRUE(coin->gameObject().activeSelf());
    EXPECT_EQ(gpm->score, 0);
}

TEST_F(PickupTest, TheShieldAbsorbsPickupsWithoutPayingAndCollectsBonuses) {
    // There is no ship in this scene, so whatever happens to the items comes from the shield's
    // collider.
    engine::GameObject* shield = scene->CreateObject("goSafe", &world->transform());
    shield->SetTag("Safe");
    shield->transform().SetPosition({0.f, -3.f, 0.f});
    shield->AddComponent<engine::CircleCollider2D>()->SetIsTrigger(true);
    gpm->typeBullet = TypeBullet::Bullet3;
    gpm->bullet = 2;
    Item* coin = Spawn(TypeItem::Gold, {0.f, -3.f, 0.f});
    Item* egg = Spawn(TypeItem::Trung, {0.2f, -3.f, 0.f});
    Item* bonus = Spawn(TypeItem::BonusBullet, {-0.2f, -3.f, 0.f}, TypeBullet::Bullet3);
    Step(3);
    EXPECT_FALSE(coin->gameObject().activeSelf());
    EXPECT_FALSE(egg->gameObject().activeSelf());
    EXPECT_FALSE(bonus->gameObject().activeSelf());
    EXPECT_EQ(gpm->score, 0);
    // The bonus carries the weapon already held, so level 2 becomes 3, while the coin touched in
    // the same steps adds no score.
    EXPECT_EQ(gpm->bullet, 3);  // the weapon in use: one level up
}

// Switching weapons keeps the level: 4 before and after, neither raised nor reset.
TEST_F(PickupTest, ABonusCarryingAnotherWeaponSwitchesToIt) {
    AddShip(true);
    gpm->typeBullet = TypeBullet::Bullet1;
    gpm->bullet = 4;
    Item* bonus = Spawn(TypeItem::BonusBullet, {0.f, -2.7f, 0.f}, TypeBullet::BulletLaser);
    Step(3);
    EXPECT_FALSE(bonus->gameObject().activeSelf());
    EXPECT_EQ(gpm->typeBullet, TypeBullet::BulletLaser);
    EXPECT_EQ(gpm->bullet, 4);
}

// No step runs before the check, so the item has to switch itself off during Init.
TEST_F(PickupTest, ABonusWithoutAWeaponVanishesAtOnce) {
    Item* bonus = Spawn(TypeItem::BonusBullet, {0.f, 2.f, 0.f}, TypeBullet::None);
    EXPECT_FALSE(bonus->gameObject().activeSelf());
}

// Half a second of motion gives the speeds: 3.5 units down is 7 per second, 2.5 is 5, and 1.5 is
// 3. For BulletEnemy9 the weapon argument picks the side: Bullet1 sends it down to the right,
// Bullet2 down to the left.
TEST_F(PickupTest, MotionOfEachKind) {
    Item* egg = Spawn(TypeItem::Trung, {-2.f, 3.f, 0.f});
    Item* shit = Spawn(TypeItem::Shit, {-1.f, 3.f, 0.f});
    Item* bonus = Spawn(TypeItem::BonusBullet, {0.f, 3.f, 0.f}, TypeBullet::Bullet2);
    Item* right = Spawn(TypeItem::BulletEnemy9, {1.f, 3.f, 0.f}, TypeBullet::Bullet1);
    Item* left = Spawn(TypeItem::BulletEnemy9, {2.f, 3.f, 0.f}, TypeBullet::Bullet2);
    Run(0.5f);
    EXPECT_NEAR(egg->transform().position().y, 3.f - 3.5f, 0.05f);
    EXPECT_NEAR(shit->transform().position().y, 3.f - 2.5f, 0.05f);
    EXPECT_NEAR(bonus->transform().position().y, 3.f - 1.5f, 0.05f);
    EXPECT_NEAR(egg->transform().position().x, -2.f, 1e-4f);
    // Measured from the spawn point, so the signs show the direction and the length shows the
    // distance covered.
    const glm::vec3 r = right->transform().position() - glm::vec3(1.f, 3.f, 0.f);
    const glm::vec3 l = left->transform().position() - glm::vec3(2.f, 3.f, 0.f);
    EXPECT_GT(r.x, 0.f);
    EXPECT_LT(r.y, 0.f);
    EXPECT_LT(l.x, 0.f);
    EXPECT_LT(l.y, 0.f);
    EXPECT_NEAR(glm::length(r), 2.f, 0.05f);  // 4 units per second
}

TEST_F(PickupTest, ACoinOnTheGroundVanishesOnceAtRest) {
    Item* coin = Spawn(TypeItem::Gold, {0.f, -5.5f, 0.f});
    Item* egg = Spawn(TypeItem::Trung, {1.f, -5.8f, 0.f});
    bool landed = false;
    int frames = 0;
    // Stops as soon as the coin disappears. The limit of 900 frames, 15 seconds at 60 per second,
    // ends the test if it never does.
    for (; frames < 900 && coin->gameObject().activeSelf(); ++frames) {
        Step();
        // Records that the coin was seen near the ground while still active, so a coin that
        // vanished in the air would fail the test.
        if (!landed && coin->gameObject().activeSelf() && coin->transform().position().y < -5.9f) landed = true;
    }
    EXPECT_FALSE(egg->gameObject().activeSelf());  // shots vanish on the ground at once
    EXPECT_FALSE(coin->gameObject().activeSelf()) << "still there after " << frames << " frames";
    EXPECT_TRUE(landed);
    // The position stays readable after the coin is switched off; this bound shows that it came to
    // rest on the ground and did not sink through it.
    EXPECT_GT(coin->transform().position().y, -6.4f);
}

// Items are cleared by kind and by height: both eggs are enemy shots, but the one above the field
// stays, and the burger and the coin stay although they are inside it.
TEST_F(PickupTest, TheRocketSignalRemovesEnemyShotsInsideTheFieldOnly) {
    Item* inside = Spawn(TypeItem::Trung, {0.f, 6.f, 0.f});
    Item* above = Spawn(TypeItem::Trung, {0.f, 7.f, 0.f});
    Item* bolt = Spawn(TypeItem::BulletEnemy9, {3.5f, 0.f, 0.f}, TypeBullet::Bullet1);
    Item* burger = Spawn(TypeItem::Hamberger, {0.f, 0.f, 0.f});
    Item* coin = Spawn(TypeItem::Gold, {-1.f, 2.f, 0.f});
    // The eggs fall about 0.12 in this step, so the upper one is near y = 6.88 when the signal
    // comes, still above the field.
    Step();
    game::EventDispatcher::Post<game::EventID::BulletEnemy>();
    EXPECT_FALSE(inside->gameObject().activeSelf());
    EXPECT_FALSE(bolt->gameObject().activeSelf());
    EXPECT_TRUE(above->gameObject().activeSelf());
    EXPECT_TRUE(burger->gameObject().activeSelf());
    EXPECT_TRUE(coin->gameObject().activeSelf());
}

// Unlike the rocket signal, this event does not spare rewards: the coin goes together with the
// egg, and before another step runs.
TEST_F(PickupTest, TheDisableEventClearsEveryPickup) {
    Item* coin = Spawn(TypeItem::Gold, {-1.f, 2.f, 0.f});
    Item* egg = Spawn(TypeItem::Trung, {1.f, 2.f, 0.f});
    Step();
    game::EventDispatcher::Post<game::EventID::Disable>();
    EXPECT_FALSE(coin->gameObject().activeSelf());
    EXPECT_FALSE(egg->gameObject().activeSelf());
}

}  // namespace
