/*
 * Checks the damage, speed, size and rate formulas of the ship's weapons as plain numbers, then
 * fires the same weapons in a small scene and checks what reaches the enemies. The scene tests
 * build on each other: the base fixture adds a one-ship upgrade table, and the laser and stream
 * fixtures put their own weapon on top of it. Weapon type and level travel through gpm, power
 * through dm, and a shot picks up both from there. Time moves only through Step and Run, so a test
 * sets up its enemies first and then lets frames pass.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "WeaponFixture.h"
#include "data/DataManager.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "gameplay/Bullet.h"
#include "gameplay/Bullet4.h"
#include "gameplay/Bullet5.h"
#include "gameplay/BulletLaser.h"
#include "gameplay/WeaponState.h"

using game::Bullet;
using game::Bullet4;
using game::Bullet5;
using game::BulletLaser;
using game::TypeBullet;

namespace {

// ---- Damage formulas ----

struct DamageCase {
    // Label printed when the row fails; it is the only thing that tells one row from another.
    const char* shot;
    float got;
    float want;
};

// Calls the formulas without any scene, so a wrong constant shows up here apart from pooling or
// physics. The stream rows follow (level / 10 + 5) x power level: level 12 at power level 2 gives
// (1.2 + 5) x 2 = 12.4, while the boost replaces the bracket with 6 and gives 12. The last row is
// (2 - 0.3 + 4) / 12 = 0.475.
TEST(DamageFormulas, EveryShotScalesWithTheShipsPower) {
    const DamageCase cases[] = {
        {"bullet x1.8 at power value 2.5", Bullet::Damage(1.8f, 2.5f), 4.5f},
        {"bullet x0.75 at power value 1", Bullet::Damage(0.75f, 1.f), 0.75f},
        {"bullet4 x0.9 at power level 3", Bullet4::Damage(0.9f, 3), 2.7f},
        {"bullet4 at power level 0", Bullet4::Damage(2.f, 0), 0.f},
        {"bullet4 speed given 30", Bullet4::Speed(30.f), 15.f},
        {"stream level 3, power level 1", Bullet5::Damage(3, false, 1), 5.3f},
        {"stream level 12, power level 2", Bullet5::Damage(12, false, 2), 12.4f},
        {"stream boost, power level 2", Bullet5::Damage(1, true, 2), 12.f},
        {"stream at power level 0", Bullet5::Damage(5, false, 0), 0.f},
        {"stream rate level 3", Bullet5::EmissionRate(3, false), 16.f},
        {"stream rate boost", Bullet5::EmissionRate(3, true), 30.f},
        {"laser level 1, power level 2", BulletLaser::Damage(1, false, 2), 1.6f},
        {"laser boost, power level 2", BulletLaser::Damage(1, true, 2), 12.f},
        {"laser level 13, power level 1", BulletLaser::Damage(13, false, 1), 2.f},
        {"laser width level 1", BulletLaser::Width(1, false), 0.6f},
        {"laser width boost", BulletLaser::Width(7, true), 2.f},
        {"laser width level 25", BulletLaser::Width(25, false), 3.f},
        {"laser hit 6 above y = -4", BulletLaser::Stretch(2.f, -4.f), 0.475f},
    };
    // The tolerance absorbs float rounding; products such as 0.9 x 3 need not equal the written
    // decimal exactly.
    for (const DamageCase& c : cases) EXPECT_NEAR(c.got, c.want, 1e-5f) << c.shot;
}

// ---- Shots in a scene ----

struct BulletTest : weapon_test::WeaponFixture {
    game::DataManager* dm = nullptr;

    // Value 2.5 and level 3 differ on purpose of the checks below: a shot scaled by the wrong one
    // gives another result, for example 1.8 x 3 = 5.4 instead of 1.8 x 2.5 = 4.5. The base set-up
    // must run first, because it provides the scene used on the next line.
    void SetUp() override {
        WeaponFixture::SetUp();
        dm = scene->CreateObject("DataManager")->AddComponent<game::DataManager>();
        SetPower(2.5f, 3);
    }
    // Replaces the whole upgrade list with one ship and selects it by index 0. The power table
    // gets level + 1 entries so that index level exists, and just that last entry carries the
    // value: level 3 makes four entries with the value at index 3. The level must not be negative,
    // since back() needs at least one entry.
    void SetPower(float value, int level) {
        game::Space ship;
        ship.levelPower = level;
        ship.power.assign(static_cast<std::size_t>(level) + 1, game::Power{});
        ship.power.back().value = value;
        dm->upgradeData.idSpace = 0;
        dm->upgradeData.lstUpgrade = {ship};
    }
    // Fires a level 1 volley and returns the first active Bullet below the manager, or null if
    // there is none, so callers assert before using it. A shot still flying from an earlier call
    // could be the one returned; the tests therefore call it once each.
    Bullet* FireOne(TypeBullet type) {
        gpm->typeBullet = type;
        gpm->bullet = 1;
        bm->AddBullet();
        auto shots = Active<Bullet>(bm->transform());
        return shots.empty() ? nullptr : shots.front();
    }
};

TEST_F(BulletTest, AVolleyBulletDealsItsMultiplierTimesThePowerValue) {
    Bullet* b = FireOne(TypeBullet::Bullet2);  // x1.8
    ASSERT_NE(b, nullptr);
    EXPECT_FLOAT_EQ(b->damage, 4.5f);
    EXPECT_EQ(b->idBullet, TypeBullet::Bullet2);
}

// Here the power level counts, not the power value: 0.9 x 3 = 2.7, where the value would give
// 2.25. These shots live under their own parent, so they are looked up there and FireOne would not
// find them.
TEST_F(BulletTest, ABullet4DealsItsMultiplierTimesThePowerLevel) {
    gpm->typeBullet = TypeBullet::Bullet4;
    gpm->bullet = 5;  // first entry x0.9
    bm->AddBullet();
    auto shots = Active<Bullet4>(*bm->trnBullet4Manager);
    ASSERT_EQ(shots.size(), 5u);
    EXPECT_FLOAT_EQ(shots.back()->damage, 2.7f);  // the array is filled from its end: entry 0 is the last taken
    for (Bullet4* s : shots) EXPECT_FLOAT_EQ(s->speed, 15.f);
}

TEST_F(BulletTest, ABulletPastTheTopReturnsToItsPool) {
    Bullet* b = FireOne(TypeBullet::Bullet1);  // speed 8 from the origin
    ASSERT_NE(b, nullptr);
    // Starts 0.05 below the limit, so that a single step is enough to cross it.
    b->transform().SetPosition({0.f, 7.95f, 0.f});
    Step();  // 8 * 1/60 = 0.13: past y = 8
    EXPECT_FALSE(b->gameObject().activeSelf());
    // Going back to the pool also moves the bullet to the front of its siblings, not just switches
    // it off.
    EXPECT_EQ(b->transform().GetSiblingIndex(), 0);
}

// Both enemies stand on the bullet's straight path, so one that survived its first hit could go on
// to the far enemy. The damage is a running sum, which makes 4.5 proof of one hit of 1.8 x 2.5.
TEST_F(BulletTest, ABulletHitsTheFirstEnemyOnceAndStops) {
    weapon_test::HitCounter* near = AddEnemy({0.f, 2.f});
    weapon_test::HitCounter* far = AddEnemy({0.f, 4.f});
    Bullet* b = FireOne(TypeBullet::Bullet2);
    ASSERT_NE(b, nullptr);
    Run(1.f);
    EXPECT_EQ(near->hits, 1);
    EXPECT_FLOAT_EQ(near->damage, 4.5f);
    EXPECT_EQ(far->hits, 0);
    EXPECT_FALSE(b->gameObject().activeSelf());
}

// The enemy at y = 7.8 is still below the height of 8 where bullets return to the pool, so that
// limit alone would not spare it. The inactive bullet at the end shows it was stopped and is not
// merely still on its way.
TEST_F(BulletTest, TheAbsorberAboveTheFieldStopsBulletsBeforeEnemiesWaitingThere) {
    weapon_test::HitCounter* waiting = AddEnemy({0.f, 7.8f});
    Bullet* b = FireOne(TypeBullet::Bullet3);
    ASSERT_NE(b, nullptr);
    Run(1.f);
    EXPECT_EQ(waiting->hits, 0);
    EXPECT_FALSE(b->gameObject().activeSelf());
}

// Counts the trigger contacts that reach its object.
struct TriggerCounter : engine::Behaviour {
    int enters = 0;
    void OnTriggerEnter2D(engine::Collider2D*) override { ++enters; }
};

// A volley's shots overlap each other and the ship they leave: they meet neither, and every
// shot still reaches the enemy above.
TEST_F(BulletTest, AVolleysShotsPassEachOtherAndTheShipButNotAnEnemy) {
    // Layer collisions are global physics state, not part of the scene, so they have to be put
    // back after the test.
    game::Layers::SetUpCollisions();
    struct Reset {
        // Runs on every way out of the test, including the early return of a failed ASSERT, so
        // later tests do not inherit these layer rules.
        ~Reset() { engine::Physics2D::ResetLayerCollisions(); }
    } reset;
    engine::GameObject* ship = scene->CreateObject("Player", &world->transform());
    ship->SetTag("Player");
    ship->SetLayer(game::Layers::Player);
    ship->AddComponent<engine::BoxCollider2D>()->SetSize({1.f, 1.f});
    auto* shipSeen = ship->AddComponent<TriggerCounter>();
    // Three units wide, so that the outer shots of the volley meet it as well as the middle one.
    weapon_test::HitCounter* enemy = AddEnemy({0.f, 3.f}, {3.f, 0.7f});
    gpm->typeBullet = TypeBullet::Bullet1;
    gpm->bullet = 5;
    bm->AddBullet();
    auto shots = Active<Bullet>(bm->transform());
    ASSERT_GE(shots.size(), 3u);
    std::vector<TriggerCounter*> shotSeen;
    // The counters go on after the volley is fired but before the first step, so no contact is
    // missed.
    for (Bullet* b : shots) shotSeen.push_back(b->gameObject().AddComponent<TriggerCounter>());
    Step(2);  // the shots still overlap the ship and each other
    EXPECT_EQ(shipSeen->enters, 0);
    for (TriggerCounter* c : shotSeen) EXPECT_EQ(c->enters, 0);
    Run(1.f);
    // As many hits as shots: none was lost on the way, and none hit twice.
    EXPECT_EQ(enemy->hits, static_cast<int>(shots.size()));
    for (Bullet* b : shots) EXPECT_FALSE(b->gameObject().activeSelf());
}

// ---- Laser ----

struct LaserTest : BulletTest {
    BulletLaser* laser = nullptr;
    // Replaces the base fixture's power with value 1 and level 2, then places the beam at y = -4.
    // The expected lengths below are measured from that height, so moving it changes them all.
    void SetUp() override {
        BulletTest::SetUp();
        SetPower(1.f, 2);
        engine::GameObject* go = scene->Instantiate(*engine::Resources::GetPrefab(game::WeaponPrefabs::Laser),
                                                    &world->transform());
        go->transform().SetPosition({0.f, -4.f, 0.f});
        laser = go->GetComponent<BulletLaser>();
        gpm->typeBullet = TypeBullet::BulletLaser;
        gpm->bullet = 1;
    }
};

// The first two steps are left out of the count through the value in before; from then on ten
// steps must give exactly ten hits. The damage is divided by all hits because it is summed over
// them.
TEST_F(LaserTest, StretchesToTheEnemyAndHitsItEveryFrame) {
    weapon_test::HitCounter* enemy = AddEnemy({0.f, 2.35f});  // lower edge at y = 2
    Step(2);  // one step for the physics to see the enemy
    const int before = enemy->hits;
    Step(10);
    EXPECT_EQ(enemy->hits - before, 10);
    EXPECT_NEAR(enemy->damage / enemy->hits, 1.6f, 1e-4f);
    EXPECT_NEAR(laser->trnRender->localScale().y, 0.475f, 1e-3f);
    EXPECT_NEAR(laser->trnBullet->localScale().x, 0.6f, 1e-5f);
    ASSERT_TRUE(laser->goEff->activeSelf());
    // The effect sits on the enemy's edge, while the beam itself ends a little short of it: 0.475
    // x 12 = 5.7 above y = -4 is y = 1.7.
    EXPECT_NEAR(laser->goEff->transform().position().y, 2.f, 1e-3f);
}

TEST_F(LaserTest, FullLengthWithNothingInTheWay) {
    Step(2);
    EXPECT_FLOAT_EQ(laser->trnRender->localScale().y, 1.f);
    EXPECT_FALSE(laser->goEff->activeSelf());
}

// The barrier stands between the beam and the enemy, so the enemy stays unhurt although it is
// straight ahead.
TEST_F(LaserTest, StopsAtAnythingOnItsLayersButHurtsOnlyEnemies) {
    engine::GameObject* wall = scene->CreateObject("Barrier", &world->transform());
    wall->transform().SetPosition({0.f, 0.f, 0.f});
    wall->AddComponent<engine::BoxCollider2D>()->SetSize({2.f, 0.5f});
    weapon_test::HitCounter* behind = AddEnemy({0.f, 3.f});
    Step(5);
    EXPECT_EQ(behind->hits, 0);
    // The wall's lower edge is at -0.25, half its height below its centre, which gives 3.45 / 12 =
    // 0.2875 of the full length.
    EXPECT_NEAR(laser->trnRender->localScale().y, (-0.25f - 0.3f + 4.f) / 12.f, 1e-3f);
}

// The ship's box reaches from y = -4.8 to -3.8 and so contains the beam's start at -4. Were it
// treated as an obstacle, the enemy at y = 1 would get no hit.
TEST_F(LaserTest, IgnoresTheShipItStartsIn) {
    engine::GameObject* ship = scene->CreateObject("Ship", &world->transform());
    ship->SetTag("Player");
    ship->transform().SetPosition({0.f, -4.3f, 0.f});
    ship->AddComponent<engine::BoxCollider2D>()->SetSize({1.f, 1.f});
    weapon_test::HitCounter* enemy = AddEnemy({0.f, 1.f});
    Step(3);
    EXPECT_GT(enemy->hits, 0);
}

// The offset grows by about 2 per second: 0.5 after a quarter second. Another half second adds a
// whole 1.0, so reading the same value again means it wrapped; without that it would be near 1.5.
// The tolerance covers a frame more or less, about 0.033.
TEST_F(LaserTest, TheScrollingBeamTextureRepeats) {
    auto* line = laser->render;
    Run(0.25f);
    const float half = line->textureOffset.y;
    EXPECT_NEAR(half, 0.5f, 0.05f);
    Run(0.5f);
    EXPECT_NEAR(line->textureOffset.y, half, 0.05f);
}

// ---- Stream ----

struct StreamTest : BulletTest {
    Bullet5* stream = nullptr;
    // Weapon level 3 and power level 2 give the numbers the stream tests expect: 16 particles per
    // second and (0.3 + 5) x 2 = 10.6 damage.
    void SetUp() override {
        BulletTest::SetUp();
        SetPower(1.f, 2);
        engine::GameObject* go = scene->Instantiate(*engine::Resources::GetPrefab(game::WeaponPrefabs::Stream),
                                                    &world->transform());
        go->transform().SetPosition({0.f, -4.f, 0.f});
        stream = go->GetComponent<Bullet5>();
        gpm->typeBullet = TypeBullet::Bullet5;
        gpm->bullet = 3;
    }
};

TEST_F(StreamTest, EmitsAtTheLevelsRateAndParticlesHitTheEnemyTheyReach) {
    weapon_test::HitCounter* enemy = AddEnemy({0.f, 0.f}, {2.f, 0.6f});
    Run(2.f);
    EXPECT_FLOAT_EQ(stream->effBullet->rateOverTime, 16.f);
    // At 16 per second about 32 particles leave in two seconds, and some are still in flight at
    // the end, hence a lower bound instead of an exact count. It also keeps the next line from
    // dividing by zero.
    ASSERT_GT(enemy->hits, 20);
    EXPECT_NEAR(enemy->damage / enemy->hits, 10.6f, 1e-3f);  // (3 / 10 + 5) x power level 2
    // Particles stop at the enemy: none gets past it.
    for (int i = 0; i < stream->effBullet->particleCount(); ++i)
        EXPECT_LT(stream->effBullet->particle(i).position.y, 0.3f);
}

// No step runs between setting the flag and the checks, so damage and rate must follow at once, in
// both directions. The rate is read after the GetDamage call; keep that order.
TEST_F(StreamTest, TheBoostRaisesTheRateAndDamage) {
    auto* pc = scene->CreateObject("Ship", &world->transform())->AddComponent<game::PlayerController>();
    Step();
    pc->isMaxBullet = true;
    EXPECT_FLOAT_EQ(stream->GetDamage(), 12.f);  // 6 x power level 2
    EXPECT_FLOAT_EQ(stream->effBullet->rateOverTime, 30.f);
    pc->isMaxBullet = false;
    EXPECT_FLOAT_EQ(stream->GetDamage(), 10.6f);
    EXPECT_FLOAT_EQ(stream->effBullet->rateOverTime, 16.f);
}

}  // namespace
