/*
 * Flies rockets and pet shots through a running scene and checks what they hit, what they clear
 * and when they vanish. The rocket tests put enemies or items in the world, let frames pass,
 * launch through the game's own link and then read hit counters, active flags and blast objects.
 * The pet tests instantiate the pet prefab, give it a container for its shots and read the pet's
 * list and that container after a run. Both fixtures call the WeaponFixture set-up first, because
 * their own objects hang under the world it creates.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "WeaponFixture.h"
#include "engine/core/Ref.h"
#include "gameplay/BulletPet.h"
#include "gameplay/GameplayLinks.h"
#include "gameplay/Item.h"
#include "gameplay/Pet.h"
#include "gameplay/Rocket.h"
#include "levels/BulletEnemy12.h"

using game::Item;
using game::Rocket;
using game::TypeBullet;
using game::TypeItem;

namespace {

struct RocketTest : weapon_test::WeaponFixture {
    engine::Transform* content = nullptr;
    engine::Transform* items = nullptr;

    void SetUp() override {
        WeaponFixture::SetUp();
        content = &scene->CreateObject("trContent", &world->transform())->transform();
        items = &scene->CreateObject("EnemyManager", &world->transform())->transform();
    }
    Rocket* Launch(glm::vec3 from) {
        // The link's result only tells success, so the rocket is picked up as the last child of
        // the container. An empty container gives nullptr, which a caller has to check before use.
        EXPECT_TRUE(game::links::LaunchRocket(*engine::Resources::GetPrefab(game::WeaponPrefabs::Rocket), content, from));
        return content->childCount() ? content->GetChild(content->childCount() - 1)->gameObject().GetComponent<Rocket>()
                                     : nullptr;
    }
    Item* Spawn(TypeItem type, glm::vec3 at, TypeBullet bullet = TypeBullet::None) {
        engine::GameObject* go =
            scene->Instantiate(*engine::Resources::GetPrefab(game::WeaponPrefabs::ItemPath(type)), items);
        Item* item = go->GetComponent<Item>();
        item->typeItem = type;
        item->Init(at, bullet);
        return item;
    }
    // Only parentless objects are counted, and the name must match exactly with the suffix an
    // instantiated prefab carries. A blast placed under another object would not be seen here.
    int Blasts() {
        int n = 0;
        for (engine::Transform* r : scene->roots())
            if (r->gameObject().name() == "RocketBlast(Clone)") ++n;
        return n;
    }
};

class RocketFlight : public RocketTest, public ::testing::WithParamInterface<float> {};

// Detonation must fall between the 17th and the 19th frame at both time scales. At 0.4, 19 frames
// amount to only 7.6 frames of game time, so a flight measured in scaled time would still be far
// from the centre.
TEST_P(RocketFlight, ReachesTheCentreInAThirdOfASecondOfRealTime) {
    engine::Time::timeScale = GetParam();
    Rocket* rocket = Launch({2.f, -4.f, 0.f});
    ASSERT_NE(rocket, nullptr);
    Step(17);
    EXPECT_FALSE(rocket->detonated());
    Step(2);
    EXPECT_TRUE(rocket->detonated());
    EXPECT_NEAR(glm::length(rocket->transform().position()), 0.f, 1e-4f);
}

// The cases are named in words because a float prints with a dot, which googletest does not accept
// in a test name.
INSTANTIATE_TEST_SUITE_P(Rockets, RocketFlight, ::testing::Values(1.f, 0.4f),
                         [](const ::testing::TestParamInfo<float>& i) { return i.param < 1.f ? "SlowMotion" : "Normal"; });

// Damage goes by collider, not by enemy: the big one has its own collider and the wing's, so it
// takes 2 x 7 = 14. The four blasts are one each for a and b and two for big; the enemy at y = 8
// gets neither damage nor blast.
TEST_F(RocketTest, DetonationHitsEveryEnemyColliderInTheFieldBySeven) {
    weapon_test::HitCounter* a = AddEnemy({-3.f, 5.f});
    weapon_test::HitCounter* b = AddEnemy({2.f, -6.f});
    weapon_test::HitCounter* outside = AddEnemy({0.f, 8.f});
    // A big enemy made of two hittable parts takes one hit per part.
    weapon_test::HitCounter* big = AddEnemy({0.f, 2.f});
    engine::GameObject* wing = scene->CreateObject("Wing", &big->transform());
    wing->SetTag("Enemy");
    wing->transform().SetLocalPosition({1.f, 0.f, 0.f});
    wing->AddComponent<engine::BoxCollider2D>();
    Step();
    Launch({0.f, -4.f, 0.f});
    // Half a second outlasts the flight, which is over within 19 frames.
    Run(0.5f);
    EXPECT_EQ(a->hits, 1);
    EXPECT_FLOAT_EQ(a->damage, 7.f);
    EXPECT_EQ(b->hits, 1);
    EXPECT_EQ(big->hits, 2);
    EXPECT_FLOAT_EQ(big->damage, 14.f);
    EXPECT_EQ(outside->hits, 0);
    EXPECT_EQ(Blasts(), 4);
}

// The coin and the bonus lie among the shots inside the field, so their survival shows that the
// type decides. The egg at y = 9 has a type that is cleared elsewhere, so its survival shows that
// position decides too.
TEST_F(RocketTest, DetonationClearsEnemyShotsAndLeavesRewards) {
    Item* egg = Spawn(TypeItem::Trung, {1.f, 4.f, 0.f});
    Item* shit = Spawn(TypeItem::Shit, {-3.5f, -4.f, 0.f});
    Item* bolt = Spawn(TypeItem::BulletEnemy9, {2.f, 1.f, 0.f}, TypeBullet::Bullet2);
    Item* rock = Spawn(TypeItem::BulletSpace, {0.f, 3.f, 0.f});
    Item* eggAbove = Spawn(TypeItem::Trung, {0.f, 9.f, 0.f});
    Item* coin = Spawn(TypeItem::Gold, {-1.f, 3.f, 0.f});
    Item* bonus = Spawn(TypeItem::BonusBullet, {1.f, 5.f, 0.f}, TypeBullet::Bullet3);
    // The missile carries no Item and hangs directly under the world, so a sweep through the items
    // container alone would miss it.
    engine::GameObject* missile = scene->CreateObject("Missile", &world->transform());
    missile->transform().SetPosition({-2.f, 2.f, 0.f});
    missile->AddComponent<engine::CircleCollider2D>()->SetIsTrigger(true);
    missile->AddComponent<game::BulletEnemy12>();
    Step();
    Rocket* rocket = Launch({0.f, -4.f, 0.f});
    Step(19);
    ASSERT_TRUE(rocket->detonated());
    for (Item* shot : {egg, shit, bolt, rock}) EXPECT_FALSE(shot->gameObject().activeSelf()) << shot->gameObject().name();
    EXPECT_FALSE(missile->activeSelf());
    EXPECT_TRUE(eggAbove->gameObject().activeSelf());
    EXPECT_TRUE(coin->gameObject().activeSelf());
    EXPECT_TRUE(bonus->gameObject().activeSelf());
    EXPECT_EQ(Blasts(), 5);  // four shots and the missile
}

TEST_F(RocketTest, TheRocketIsGoneFourSecondsAfterItsDetonation) {
    // A Ref turns false once its object is destroyed; a raw pointer would dangle and could not be
    // tested after the last run.
    engine::Ref<Rocket> rocket = Launch({0.f, -4.f, 0.f});
    Step(19);
    ASSERT_TRUE(rocket && rocket->detonated());
    // The two runs bracket the lifetime: 3.9 s after the detonation the rocket still exists, at
    // 4.1 s it is gone.
    Run(3.9f);
    EXPECT_TRUE(rocket);
    Run(0.2f);
    EXPECT_FALSE(rocket);
    EXPECT_EQ(Blasts(), 0);  // the blasts are gone after 1 s
}

// ---- Pet ----

struct PetTest : weapon_test::WeaponFixture {
    game::Pet* pet = nullptr;
    engine::Transform* shots = nullptr;

    void SetUp() override {
        WeaponFixture::SetUp();
        shots = &scene->CreateObject("trnBulletPet", &world->transform())->transform();
        engine::GameObject* go = scene->Instantiate(*engine::Resources::GetPrefab(game::WeaponPrefabs::Pet), &world->transform());
        go->transform().SetPosition({0.f, -4.f, 0.f});
        pet = go->GetComponent<game::Pet>();
        pet->trnBulletPet = shots;
    }
};

TEST_F(PetTest, AShotFliesToTheTopInTimeAndDisappears) {
    // An inactive pet does not shoot by itself, so the list holds just the shot fired by hand.
    // That shot sits in a separate container and keeps flying.
    pet->gameObject().SetActive(false);
    pet->Fire();
    ASSERT_EQ(pet->lsBulletPet.size(), 1u);
    game::BulletPet* shot = pet->lsBulletPet[0];
    // From y = -4, 0.6 s at 10 units per second ends at y = 2. The tolerance of 0.05 is less than
    // the 0.17 units flown in one frame.
    Run(0.6f);
    EXPECT_NEAR(shot->transform().position().y, 2.f, 0.05f);  // 10 units per second
    Run(0.62f);
    EXPECT_FALSE(shot->gameObject().activeSelf());
}

TEST_F(PetTest, FiresEveryTwelfthOfASecondAndReusesReturnedShots) {
    Run(1.f);
    // One shot per 0.12 s (a whole number of frames), none back yet after 1 s.
    const std::size_t grown = pet->lsBulletPet.size();
    EXPECT_GE(grown, 7u);
    EXPECT_LE(grown, 9u);
    // Without reuse, 4 s at 0.12 s per shot would need about 33 objects. A flight takes at most
    // about 1.2 s, so some ten shots are in the air at once and the list stops growing there.
    Run(3.f);
    EXPECT_LE(pet->lsBulletPet.size(), 11u);  // returned shots are used again
    EXPECT_EQ(static_cast<int>(pet->lsBulletPet.size()), shots->childCount());
}

// The enemy is 4 units above the pet, which a shot covers in 0.4 s, so half a second is enough for
// the hit. The shot must be gone long before it could reach the top.
TEST_F(PetTest, AShotThatMeetsAnEnemyDealsAFifthAndDisappears) {
    weapon_test::HitCounter* enemy = AddEnemy({0.f, 0.f});
    pet->gameObject().SetActive(false);
    pet->Fire();
    game::BulletPet* shot = pet->lsBulletPet[0];
    Run(0.5f);
    EXPECT_EQ(enemy->hits, 1);
    EXPECT_FLOAT_EQ(enemy->damage, 0.2f);
    EXPECT_FALSE(shot->gameObject().activeSelf());
}

}  // namespace
