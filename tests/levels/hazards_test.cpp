/*
 * Checks meteors, the barrier, the homing missile and the n-way shot. Meteor tests first fill the
 * static LoadMap::infoMap, because the wave's settings there go with the values passed to Init.
 * Missiles are either stepped by hand, to follow the turn rate exactly, or launched through the
 * manager and run by the scene, to test their end and reuse. The n-way tests build a bare NwayShot
 * and count its bullets in the shared BossBulletPool.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EnemyTestScene.h"
#include "engine/core/Log.h"
#include "engine/render/SpriteRenderer.h"
#include "levels/BulletEnemy12.h"
#include "levels/ThanhChan.h"
#include "levels/ThienThach.h"
#include "levels/patterns/NwayShot.h"

using namespace game;
using game::testing::EnemyTestScene;

namespace {

struct MeteorCase {
    float hp;
    float damage;
    float left;
};

class MeteorDamage : public ::testing::TestWithParam<MeteorCase> {};

// A damage of exactly 7 is taken as 100, so 150 health drops to 50 and 50 drops to 0, while 8 is
// an ordinary hit and leaves 42. Health stops at 0, as 5 - 6.9 shows, and the body is hidden as
// soon as nothing is left.
TEST_P(MeteorDamage, ARocketsSevenCountsAsOneHundred) {
    EnemyTestScene w;
    // The map is static and outlives a test, so it is reset before the one needed field is set.
    LoadMap::infoMap = InfoMap{};
    LoadMap::infoMap.idThienThach = 1;
    engine::GameObject* go = w.Spawn("Meteors/ThienThach2", {0.f, 2.f, 0.f});
    auto* m = go->GetComponent<ThienThach>();
    InfoEnemy info;
    info.Type = static_cast<TypeEnemy>(2);
    info.Health = static_cast<int>(GetParam().hp);
    m->Init(info);
    go->SendMessage(engine::Msg::OnHit, GetParam().damage);
    EXPECT_FLOAT_EQ(m->HP, GetParam().left);
    EXPECT_EQ(m->goBody->activeSelf(), GetParam().left > 0.f);
}

INSTANTIATE_TEST_SUITE_P(Hits, MeteorDamage,
                         ::testing::Values(MeteorCase{50.f, 7.f, 0.f}, MeteorCase{50.f, 8.f, 42.f},
                                           MeteorCase{150.f, 7.f, 50.f}, MeteorCase{5.f, 6.9f, 0.f}));

TEST(Meteor, ADestroyedMeteorStaysPresentForTwoSecondsAndIgnoresHits) {
    EnemyTestScene w;
    LoadMap::infoMap = InfoMap{};
    LoadMap::infoMap.idThienThach = 1;
    engine::GameObject* go = w.Spawn("Meteors/ThienThach1");
    auto* m = go->GetComponent<ThienThach>();
    InfoEnemy info;
    info.Health = 5;
    m->Init(info);
    go->SendMessage(engine::Msg::OnHit, 10.f);
    EXPECT_TRUE(m->effExplode->activeSelf());
    // The object is still present and can be hit during its two-second explosion, but health must
    // stay at 0.
    go->SendMessage(engine::Msg::OnHit, 10.f);
    EXPECT_EQ(m->HP, 0.f);
    w.Step(1.9f);
    EXPECT_TRUE(go->activeSelf());
    w.Step(0.2f);
    EXPECT_FALSE(go->activeSelf());
}

// The meteor starts just below the field at -6.5 and does not move while paused. In play it covers
// 1 unit in 0.2 s and is removed on the way. Full health, no explosion effect and no items tell
// this exit from a kill.
TEST(Meteor, FallsOnlyInPlayAndLeavesWithoutExplosionBelowTheField) {
    EnemyTestScene w(5, false);
    LoadMap::infoMap = InfoMap{};
    LoadMap::infoMap.idThienThach = 1;
    LoadMap::infoMap.Speed = 1.f;
    engine::GameObject* go = w.Spawn("Meteors/ThienThach3", {0.f, -6.5f, 0.f});
    auto* m = go->GetComponent<ThienThach>();
    InfoEnemy info;
    info.Health = 20;
    m->Init(info);
    GamePlayManager::state = StateGame::PAUSE;
    w.Step(0.5f);
    EXPECT_FLOAT_EQ(go->transform().position().y, -6.5f);
    GamePlayManager::state = StateGame::PLAY;
    w.Step(0.2f);  // 10 steps of 0.1 reach y = -7.5
    EXPECT_FALSE(m->goBody->activeSelf());
    EXPECT_FALSE(m->effExplode->activeSelf());
    EXPECT_EQ(m->HP, 20.f);
    EXPECT_EQ(w.ActiveItems(), 0);
}

TEST(Meteor, DirectionsOfTheWaveKinds) {
    EXPECT_EQ(ThienThach::Direction(1), glm::vec3(0.f, -1.f, 0.f));
    EXPECT_LT(ThienThach::Direction(2).x, 0.f);
    EXPECT_GT(ThienThach::Direction(3).x, 0.f);
    // Kinds differ in angle but not in length, so no kind falls faster because of its direction.
    EXPECT_NEAR(glm::length(ThienThach::Direction(7)), 1.f, 1e-6f);
}

// Of 20 points, 11 left still shows the whole sprite and exactly 10 left shows the cracked one, so
// half counts as cracked. Drops are certain in this scene, so zero items means the barrier asks
// for none.
TEST(Barrier, CracksAtHalfHealthAndBreaksWithoutDrops) {
    EnemyTestScene w(2, true);
    engine::GameObject* go = w.Spawn("Enemies/ThanhChan", {0.f, 1.f, 0.f});
    auto* b = go->GetComponent<ThanhChan>();
    b->Health = b->MaxHealth = 20.f;
    go->SendMessage(engine::Msg::OnHit, 9.f);
    EXPECT_EQ(b->spriteRender->sprite, b->sprites[0]);
    go->SendMessage(engine::Msg::OnHit, 1.f);
    EXPECT_EQ(b->spriteRender->sprite, b->sprites[1]);
    go->SendMessage(engine::Msg::OnHit, 10.f);
    EXPECT_TRUE(b->isDie);
    EXPECT_EQ(w.ActiveItems(), 0);
}

TEST(Missile, TurnRateGrowsUntilItPassesForty) {
    EnemyTestScene w;
    engine::GameObject* go = w.scene->Instantiate(*engine::Resources::GetPrefab(EnemyPrefabPaths::Missile), w.root);
    auto* m = go->GetComponent<BulletEnemy12>();
    ASSERT_NE(m, nullptr);
    m->Init({0.f, 3.f, 0.f});
    EXPECT_EQ(m->turn, 2.5f);
    EXPECT_EQ(m->lastTurn, 0.f);
    int steps = 0;
    // The growth adds 0.02 * n at step n. After 60 steps turn is 2.5 + 36.6 = 39.1, still below
    // 40, and step 61 takes it to 40.32, where it stays. The limit of 1000 keeps a missile that
    // never gets there from hanging the test.
    while (m->turn < 40.f && steps < 1000) {
        m->Step(0.02f);
        ++steps;
        // turn after n steps: 2.5 + 0.01 n (n + 1)
        if (m->turn < 40.f) {
            ASSERT_NEAR(m->turn, 2.5f + 0.01f * steps * (steps + 1), 1e-3f);
        }
    }
    EXPECT_EQ(steps, 61);
    const float top = m->turn;
    m->Step(0.02f);
    EXPECT_EQ(m->turn, top);
    // A new launch starts the growth over.
    m->Init({0.f, 3.f, 0.f});
    EXPECT_EQ(m->turn, 2.5f);
    EXPECT_EQ(m->lastTurn, 0.f);
}

TEST(Missile, EndsThreeSecondsAfterEachLaunch) {
    EnemyTestScene w;
    w.manager->InstanceBullet12({0.f, 3.f, 0.f});
    ASSERT_EQ(w.manager->trnBullet12->childCount(), 1);
    auto* m = w.manager->trnBullet12->GetChild(0)->gameObject().GetComponent<BulletEnemy12>();
    // The first launch would end at 3 s. The relaunch at 2 s moves the end to 5 s, so the missile
    // is still flying at 3.5 s and is idle at 5.1 s.
    w.Step(2.f);
    m->Init({0.f, 3.f, 0.f});  // relaunched: the pending end is cancelled
    w.Step(1.5f);
    EXPECT_TRUE(m->isMove);
    EXPECT_TRUE(m->gameObject().activeSelf());
    w.Step(1.6f);
    EXPECT_FALSE(m->isMove);
    EXPECT_FALSE(m->gameObject().activeSelf());
    // Idle missiles are launched again before new ones are made.
    w.manager->InstanceBullet12({0.f, 3.f, 0.f});
    EXPECT_EQ(w.manager->trnBullet12->childCount(), 1);
    EXPECT_TRUE(m->isMove);
}

// ---- n-way shot ----

struct Refusal {
    int bullets;
    float speed;
    int ways;
};

class NwayRefusal : public ::testing::TestWithParam<Refusal> {};

TEST_P(NwayRefusal, LogsAndFiresNothingWithoutCountSpeedAndWays) {
    EnemyTestScene w;
    auto* shot = w.scene->CreateObject("Shot", w.root)->AddComponent<NwayShot>();
    shot->bulletNum = GetParam().bullets;
    shot->bulletSpeed = GetParam().speed;
    shot->wayNum = GetParam().ways;
    std::vector<std::string> lines;
    engine::Log::Init(false);
    const int sub = engine::Log::Subscribe([&](engine::LogLevel, const std::string& m) { lines.push_back(m); });
    shot->Shot();
    engine::Log::Unsubscribe(sub);
    EXPECT_EQ(BossBulletPool::Instance()->ActiveCount(), 0);
    EXPECT_FALSE(shot->shooting());
    // A refused shot logs one line, not one for each bullet or way.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], NwayShot::kNotSet);
}

// Each row spoils one setting and keeps the other two valid, so the refusal can be traced to that
// setting. Zero and negative values are both refused for count and speed.
INSTANTIATE_TEST_SUITE_P(Settings, NwayRefusal,
                         ::testing::Values(Refusal{0, 2.f, 5}, Refusal{-3, 2.f, 5}, Refusal{10, 0.f, 5},
                                           Refusal{10, -1.f, 5}, Refusal{10, 2.f, 0}));

TEST(NwayShot, FiresInLinesAndRefusesANewFiringUntilTheLastBullet) {
    EnemyTestScene w;
    auto* shot = w.scene->CreateObject("Shot", w.root)->AddComponent<NwayShot>();
    shot->bulletNum = 12;  // lines of 5, 5 and 2
    shot->Shot();
    EXPECT_TRUE(shot->shooting());
    EXPECT_EQ(shot->bulletsFired(), 5);
    shot->Shot();  // under way: nothing more
    shot->StopShot();  // does not cut it short
    EXPECT_EQ(shot->bulletsFired(), 5);
    w.Step(0.1f);
    EXPECT_EQ(shot->bulletsFired(), 10);
    w.Step(0.1f);
    EXPECT_EQ(shot->bulletsFired(), 12);
    EXPECT_FALSE(shot->shooting());
    EXPECT_EQ(BossBulletPool::Instance()->ActiveCount(), 12);
    // Once the last bullet is out a new firing is accepted. The counter runs on across firings: 12
    // + 5 = 17.
    shot->Shot();
    EXPECT_EQ(shot->bulletsFired(), 17);
}

TEST(NwayShot, TheFanStraddlesTheCentre) {
    struct Case {
        int ways;
        std::vector<float> angles;
    };
    // Way i lies at centre + (i - (ways - 1) / 2) * step. With 4 ways the first is 180 - 1.5 * 10
    // = 165 and no bullet flies along the centre; an odd count has one that does.
    for (const Case& c : {Case{5, {160.f, 170.f, 180.f, 190.f, 200.f}}, Case{4, {165.f, 175.f, 185.f, 195.f}},
                          Case{1, {180.f}}}) {
        for (int i = 0; i < c.ways; ++i)
            EXPECT_FLOAT_EQ(NwayShot::WayAngle(i, c.ways, 180.f, 10.f), c.angles[static_cast<std::size_t>(i)])
                << c.ways << " ways, way " << i;
    }
}

}  // namespace
