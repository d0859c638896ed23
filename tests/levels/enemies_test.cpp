/*
 * Checks drop chances, pickup reuse, hits, deaths, entry flights and attacks of ordinary enemies.
 * Each test builds its own EnemyTestScene, whose level and boss-wave arguments decide whether a
 * drop request is certain or left to chance. Tests that count items use a scene with certain
 * drops, so a count of zero cannot be put down to an unlucky draw. Enemies are driven by messages
 * or Init, and Step then plays out flights and delays.
 */
#include <gtest/gtest.h>

#include "EnemyTestScene.h"
#include "levels/Enemy.h"

using namespace game;
using game::testing::EnemyTestScene;

namespace {

struct DropCase {
    int level;
    bool bossWave;
    bool guaranteed;
};

class DropRule : public ::testing::TestWithParam<DropCase> {};

TEST_P(DropRule, LootAndShotsDropAlwaysOnlyInTheBossWaveOfTheFirstThreeLevels) {
    const DropCase c = GetParam();
    EnemyTestScene w(c.level, c.bossWave);
    EXPECT_EQ(EnemyManager::checkRandomItem(), c.guaranteed);
    constexpr int kRequests = 200;
    int drops = 0;
    for (int i = 0; i < kRequests; ++i)
        if (w.manager->InstanceItem({TypeItem::Gold, TypeItem::Silver, TypeItem::DuiGa})) ++drops;
    if (c.guaranteed) {
        EXPECT_EQ(drops, kRequests);
    } else {
        // A chance of one half gives 100 drops on average with a deviation of about 7, so these
        // limits leave roughly four deviations on either side.
        EXPECT_GT(drops, 70);
        EXPECT_LT(drops, 130);
    }
    // A weapon bonus is never left to chance.
    for (int i = 0; i < 20; ++i) EXPECT_NE(w.manager->InstanceItem({TypeItem::BonusBullet}), nullptr);
}

// Levels 3 and 4, both with a boss wave, mark the edge of the rule. Level 2 without a boss wave
// shows that a low level alone is not enough.
INSTANTIATE_TEST_SUITE_P(Levels, DropRule,
                         ::testing::Values(DropCase{1, true, true}, DropCase{3, true, true}, DropCase{2, false, false},
                                           DropCase{4, true, false}, DropCase{7, false, false}));

TEST(EnemyManager, PickupsAreReusedOnceHidden) {
    EnemyTestScene w;
    Item* a = w.manager->GetPool(TypeItem::Gold, w.manager->goGold);
    ASSERT_NE(a, nullptr);
    // Hiding comes before the second request because a pickup is reusable only once it is
    // inactive.
    a->Disable();
    Item* b = w.manager->GetPool(TypeItem::Gold, w.manager->goGold);
    EXPECT_EQ(a, b);
    EXPECT_TRUE(b->gameObject().activeSelf());
}

struct HitCase {
    glm::vec3 position;
    bool hit;
};

class PlayfieldHit : public ::testing::TestWithParam<HitCase> {};

TEST_P(PlayfieldHit, EnemiesTakeDamageOnlyStrictlyInsideThePlayfield) {
    EnemyTestScene w;
    engine::GameObject* go = w.Spawn("Enemies/Enemy1", GetParam().position);
    auto* e = go->GetComponent<Enemy>();
    e->Health = e->MaxHealth = 10.f;
    go->SendMessage(engine::Msg::OnHit, 2.5f);
    EXPECT_FLOAT_EQ(e->Health, GetParam().hit ? 7.5f : 10.f);
}

// The field ends at 3.6 across and 6.4 up and down, and the edge itself is outside: a hit at x =
// 3.59 takes 10 to 7.5, one at x = 3.6 leaves 10.
INSTANTIATE_TEST_SUITE_P(Edges, PlayfieldHit,
                         ::testing::Values(HitCase{{0.f, 0.f, 0.f}, true}, HitCase{{3.59f, 6.39f, 0.f}, true},
                                           HitCase{{-3.59f, -6.39f, 0.f}, true}, HitCase{{3.6f, 0.f, 0.f}, false},
                                           HitCase{{-3.6f, 0.f, 0.f}, false}, HitCase{{0.f, 6.4f, 0.f}, false},
                                           HitCase{{0.f, -6.4f, 0.f}, false}, HitCase{{5.f, 8.f, 0.f}, false}));

TEST(Enemy, DeathDropsTheBonusHidesTheBodyAndDeactivatesAfterTheDelay) {
    EnemyTestScene w(2, true);  // every drop request yields
    engine::GameObject* go = w.Spawn("Enemies/Enemy4", {1.f, 1.f, 0.f});
    auto* e = go->GetComponent<Enemy>();
    e->Health = 3.f;
    go->SendMessage(engine::Msg::SetBonus, static_cast<int>(TypeBullet::Bullet2));
    go->SendMessage(engine::Msg::OnHit, 5.f);
    EXPECT_TRUE(e->isDie);
    // The hit of 5 exceeds the 3 points left, and health stops at 0 instead of going to -2.
    EXPECT_EQ(e->Health, 0.f);
    EXPECT_FALSE(go->transform().GetChild(0)->gameObject().activeSelf());
    EXPECT_EQ(w.ActiveItems(TypeItem::BonusBullet), 1);
    // Enemy4 uses the second loot table.
    EXPECT_EQ(w.ActiveItems(TypeItem::DuiGa) + w.ActiveItems(TypeItem::ThitGa1) + w.ActiveItems(TypeItem::ThitGa2), 1);

    go->SendMessage(engine::Msg::OnHit, 5.f);  // after death: ignored
    EXPECT_EQ(w.ActiveItems(TypeItem::BonusBullet), 1);
    // The body is hidden at once, but the object stays active at 0.2 s and is gone by 0.35 s.
    w.Step(0.2f);
    EXPECT_TRUE(go->activeSelf());
    w.Step(0.15f);
    EXPECT_FALSE(go->activeSelf());
}

TEST(Enemy, ANonCarrierStillRequestsABonusWhichHidesItself) {
    EnemyTestScene w(2, true);
    engine::GameObject* go = w.Spawn("Enemies/Enemy1");
    go->SendMessage(engine::Msg::SetBonus, static_cast<int>(TypeBullet::None));
    go->SendMessage(engine::Msg::OnHit, 100.f);
    // The bonus request is made for None as well, and the pickup hides itself, so none counts as
    // active. The ordinary loot still drops once.
    EXPECT_EQ(w.ActiveItems(TypeItem::BonusBullet), 0);
    EXPECT_EQ(w.ActiveItems(TypeItem::Gold) + w.ActiveItems(TypeItem::Silver) + w.ActiveItems(TypeItem::DuiGa), 1);
}

// With time 2 and speed 1 the flight lasts 2 * 2 * 1 = 4 s, so it is checked at 3.9 s and 4.1 s.
// The two paths are 2 and 7 units long and must take equally long.
TEST(Enemy, GridEntryTakesTwiceTimeTimesSpeedWhateverThePathLength) {
    for (float length : {1.f, 6.f}) {
        EnemyTestScene w;
        engine::GameObject* go = w.Spawn("Enemies/Enemy2");
        auto* e = go->GetComponent<Enemy>();
        EnemyEntry entry;
        entry.path = {{-length, 0.f, 0.f}, {0.f, 0.f, 0.f}, {0.f, -1.f, 0.f}};
        entry.info.Health = 4;
        entry.info.Speed = 1.f;
        entry.time = 2.f;
        go->transform().SetLocalPosition(entry.path.front());
        e->Init(entry);
        EXPECT_EQ(e->MaxHealth, 4.f);
        w.Step(3.9f);
        EXPECT_TRUE(e->isMove) << "path length " << length;
        EXPECT_FALSE(e->isDone);
        w.Step(0.2f);
        EXPECT_TRUE(e->isDone) << "path length " << length;
        EXPECT_FALSE(e->isMove);
        EXPECT_NEAR(go->transform().localPosition().y, -1.f, 1e-4f);
    }
}

TEST(Enemy, AHitDuringTheEntryKillsItAndStopsTheFlight) {
    EnemyTestScene w;
    engine::GameObject* go = w.Spawn("Enemies/Enemy2");
    auto* e = go->GetComponent<Enemy>();
    EnemyEntry entry;
    entry.path = {{-2.f, 0.f, 0.f}, {2.f, 0.f, 0.f}};
    entry.info.Health = 1;
    go->transform().SetLocalPosition(entry.path.front());
    e->Init(entry);
    w.Step(0.5f);
    const float x = go->transform().localPosition().x;
    go->SendMessage(engine::Msg::OnHit, 2.f);
    // The death test above finds a killed enemy still active after 0.2 s, so the unchanged x here
    // points to a stopped flight.
    w.Step(0.2f);
    EXPECT_FLOAT_EQ(go->transform().localPosition().x, x);
    EXPECT_FALSE(e->isDone);
}

TEST(Enemy, AnEnemy12AttacksWithAMissileNeverItsDrop) {
    EnemyTestScene w(2, true);
    engine::GameObject* go = w.Spawn("Enemies/Enemy12", {0.f, 2.f, 0.f});
    for (int i = 0; i < 3; ++i) go->SendMessage(engine::Msg::Attack);
    EXPECT_EQ(w.ActiveItems(), 0);
    // No time passes between the attacks, so no missile is idle and each attack has to add one.
    EXPECT_EQ(w.manager->trnBullet12->childCount(), 3);
}

TEST(Enemy, ADeadEnemyDoesNotAttack) {
    EnemyTestScene w(2, true);
    engine::GameObject* go = w.Spawn("Enemies/Enemy1");
    // Health is set directly, without a hit, so no death routine runs and the attack has to be
    // held back by the health alone.
    go->GetComponent<Enemy>()->Health = 0.f;
    go->SendMessage(engine::Msg::Attack);
    EXPECT_EQ(w.ActiveItems(), 0);
}

}  // namespace
