/*
 * Plays bosses through hits, deaths and attacks in an EnemyTestScene, and reads PatternConfig from
 * JSON text. The boss tests share one path: spawn a prefab, send Init, fetch the component, then
 * drive it with messages such as OnHit or MoveDone, or by a direct call. Effects that come later
 * are reached by stepping the scene's time. Boss bullets come from the shared BossBulletPool, so
 * tests look there for what was fired.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <set>
#include <vector>

#include "EnemyTestScene.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider2D.h"
#include "levels/Boss.h"
#include "levels/Boss2.h"
#include "levels/Boss6.h"
#include "levels/BulletBoss.h"
#include "levels/LevelState.h"
#include "levels/patterns/NwayShot.h"
#include "levels/patterns/PatternBullet.h"
#include "levels/patterns/PatternConfig.h"
#include "levels/patterns/PatternController.h"

using namespace game;
using game::testing::EnemyTestScene;

namespace {

// Health fractions after each hit, and the bonus stage (`id`) after it.
struct StageCase {
    const char* name;
    // Health left as a share of MaxHealth. The list has to fall, or the computed damage would be
    // negative.
    std::vector<float> fractions;
    std::vector<int> ids;
};

class BossBonusStages : public ::testing::TestWithParam<StageCase> {};

// One hit releases at most one stage, however far the health falls. In the heavy case the first
// hit goes straight to 5 percent, past the level of all three stages, yet id only reaches 0. The
// next two small hits release stages 1 and 2, and the fourth finds none left.
TEST_P(BossBonusStages, OneBonusPerStageOneStagePerHit) {
    EnemyTestScene w;
    engine::GameObject* go = w.Spawn(EnemyPrefabPaths::EggBoss, {0.f, 2.f, 0.f});
    go->SendMessage(engine::Msg::Init);
    auto* boss = go->GetComponent<Boss>();
    ASSERT_EQ(boss->MaxHealth, Boss::kHealth);
    EXPECT_EQ(boss->id, -1);
    const StageCase& c = GetParam();
    for (std::size_t i = 0; i < c.fractions.size(); ++i) {
        const float damage = boss->Health - c.fractions[i] * boss->MaxHealth;
        go->SendMessage(engine::Msg::OnHit, damage);
        EXPECT_EQ(boss->id, c.ids[i]) << "after hit " << i + 1;
        // Stages count from 0 and -1 means none yet, so id 2 stands for three bonuses out.
        EXPECT_EQ(w.ActiveItems(TypeItem::BonusBullet), c.ids[i] + 1) << "after hit " << i + 1;
    }
}

// The exact case aims at 60, 30 and 10 percent and expects a stage each time, so reaching a
// threshold is enough. Stepwise adds hits that cross none: from 29 to 20 percent id stays 1.
INSTANTIATE_TEST_SUITE_P(
    Hits, BossBonusStages,
    ::testing::Values(StageCase{"stepwise", {0.8f, 0.5f, 0.29f, 0.2f, 0.09f, 0.05f}, {-1, 0, 1, 1, 2, 2}},
                      StageCase{"heavy", {0.05f, 0.04f, 0.03f, 0.02f}, {0, 1, 2, 2}},
                      StageCase{"exact", {0.6f, 0.3f, 0.1f}, {0, 1, 2}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Boss, TheBarShowsTheHealthLeft) {
    EnemyTestScene w;
    engine::GameObject* go = w.Spawn(EnemyPrefabPaths::EggBoss);
    go->SendMessage(engine::Msg::Init);
    auto* boss = go->GetComponent<Boss>();
    go->SendMessage(engine::Msg::OnHit, 375.f);
    EXPECT_FLOAT_EQ(boss->spriteHealth->localScale().x, 0.75f);
}

TEST(Boss, KilledOnAnEarlyBossWaveDropsEveryLootAndIsHiddenTwoSecondsLater) {
    EnemyTestScene w(2, true);
    engine::GameObject* go = w.Spawn(EnemyPrefabPaths::EggBoss);
    go->SendMessage(engine::Msg::Init);
    auto* boss = go->GetComponent<Boss>();
    LoadMap::isDone = false;
    go->SendMessage(engine::Msg::OnHit, 5000.f);
    EXPECT_TRUE(boss->isDie);
    EXPECT_FALSE(boss->coll->enabled());
    // Bonus bullets belong to the stages, not to the death loot, so they are taken out of the
    // count.
    const int loot = w.ActiveItems() - w.ActiveItems(TypeItem::BonusBullet);
    EXPECT_GE(loot, 30);
    EXPECT_LE(loot, 44);
    go->SendMessage(engine::Msg::OnHit, 10.f);  // after death: ignored
    EXPECT_EQ(w.ActiveItems() - w.ActiveItems(TypeItem::BonusBullet), loot);
    // Checks at 1.9 s and 2.1 s bracket the two-second delay, after which the boss is hidden and
    // isDone is set.
    w.Step(1.9f);
    EXPECT_TRUE(go->activeSelf());
    EXPECT_FALSE(LoadMap::isDone);
    w.Step(0.2f);
    EXPECT_FALSE(go->activeSelf());
    EXPECT_TRUE(LoadMap::isDone);
}

TEST(Boss2, AHitOfFifteenIsLoggedAndStillDealsItsDamage) {
    EnemyTestScene w;
    engine::GameObject* go = w.Spawn("Bosses/Boss2");
    go->SendMessage(engine::Msg::Init);
    auto* boss = go->GetComponent<Boss2>();
    const float before = boss->Health;
    std::vector<std::string> lines;
    engine::Log::Init(false);
    const int sub = engine::Log::Subscribe([&](engine::LogLevel, const std::string& m) { lines.push_back(m); });
    go->SendMessage(engine::Msg::OnHit, 15.f);
    // The subscriber writes into a local vector by reference, so it is removed before that vector
    // goes out of scope.
    engine::Log::Unsubscribe(sub);
    EXPECT_FLOAT_EQ(boss->Health, before - 15.f);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Bomb explode"), lines.end());
}

TEST(Boss2, FiresPatternZeroOnTheMoveAndPatternOneWhileHolding) {
    EnemyTestScene w;
    engine::GameObject* go = w.Spawn("Bosses/Boss2", {0.f, 3.f, 0.f});
    go->SendMessage(engine::Msg::Init);
    auto* boss = go->GetComponent<Boss2>();
    auto* p0 = boss->goShotList[0]->GetComponent<PatternController>();
    auto* p1 = boss->goShotList[1]->GetComponent<PatternController>();
    go->SendMessage(engine::Msg::MoveDone);
    EXPECT_EQ(boss->shotCtrl, p0);
    w.Step(0.5f);
    EXPECT_GT(p0->shotsFired(), 0);
    EXPECT_GT(BossBulletPool::Instance()->ActiveCount(), 0);
    boss->Attack();
    EXPECT_EQ(boss->shotCtrl, p1);
    // Taken after the switch to pattern 1. The count must then stay the same for half a second,
    // which shows that Attack stopped pattern 0 and did not just add a second one.
    const int p0Shots = p0->shotsFired();
    w.Step(0.5f);
    EXPECT_EQ(p0->shotsFired(), p0Shots);
    EXPECT_GT(p1->shotsFired(), 0);
}

TEST(Boss6, TheSecondShotAimsAtOneOfThreeAngles) {
    EnemyTestScene w;
    engine::GameObject* go = w.Spawn("Bosses/Boss6", {0.f, 3.f, 0.f});
    go->SendMessage(engine::Msg::Init);
    auto* boss = go->GetComponent<Boss6>();
    // The angles are whole numbers that a float holds exactly, so comparing sets works. If the
    // three are equally likely, 30 tries miss one of them in about one run out of 60000.
    std::set<float> seen;
    for (int i = 0; i < 30; ++i) {
        boss->ShotControl(1);
        seen.insert(boss->lsShotList[1]->centerAngle);
        w.Step(8.f);  // let the firing finish
    }
    EXPECT_EQ(seen, (std::set<float>{160.f, 180.f, 200.f}));
}

TEST(BulletBoss, ABulletFarFromTheOriginIsReleased) {
    EnemyTestScene w;
    // Starts 9.5 from the origin and moves away at speed 3: at about 9.8 after 0.1 s it is kept,
    // at about 10.7 after 0.4 s it is released.
    PatternBullet* b = BossBulletPool::Instance()->Spawn({0.f, 9.5f}, 0.f, 3.f, BulletLook::Orb);
    ASSERT_NE(b, nullptr);
    ASSERT_NE(b->gameObject().GetComponent<BulletBoss>(), nullptr);
    w.Step(0.1f);
    EXPECT_TRUE(b->gameObject().activeSelf());
    w.Step(0.3f);
    EXPECT_FALSE(b->gameObject().activeSelf());
    // Free again: the next spawn reuses it.
    EXPECT_EQ(BossBulletPool::Instance()->Spawn({0.f, 0.f}, 180.f, 2.f, BulletLook::Bolt), b);
}

TEST(LevelState, ReportsTheBossOrNull) {
    EnemyTestScene w;
    nlohmann::json s;
    WriteLevelState(s);
    EXPECT_TRUE(s["boss"].is_null());
}

}  // namespace

namespace {

struct PatternJsonCase {
    const char* json;
    const char* error;  // empty: accepted
};

class PatternJson : public ::testing::TestWithParam<PatternJsonCase> {};

TEST_P(PatternJson, PatternsReadFromDataNameTheirFaultAndRejectUnfairOnes) {
    std::string error;
    // The label opens the error text, followed by the field when its kind or type is wrong. The
    // JSON itself is well formed in each case, so the faults lie in the content.
    auto c = PatternConfig::FromJson(nlohmann::json::parse(GetParam().json), "Data/patterns.json: boss2[0]", &error);
    if (std::string(GetParam().error).empty()) {
        ASSERT_TRUE(c.has_value()) << error;
        EXPECT_EQ(c->FairnessFault(), "");
    } else {
        EXPECT_FALSE(c.has_value());
        EXPECT_EQ(error, GetParam().error);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PatternJson,
    ::testing::Values(
        PatternJsonCase{R"({"kind":"spiral","bullets":3,"volleys":20,"spin":11,"speed":2.2})", ""},
        PatternJsonCase{R"({"kind":"wave"})",
                        "Data/patterns.json: boss2[0].kind: unknown kind \"wave\" (aimed, spiral, ring, fan)"},
        PatternJsonCase{R"({"bullets":"many"})", "Data/patterns.json: boss2[0].bullets: expected a whole number"},
        PatternJsonCase{R"({"speed":9})", "Data/patterns.json: boss2[0]: unfair pattern: speed must be 0.8..4.5"},
        PatternJsonCase{R"({"kind":"ring","bullets":60})",
                        "Data/patterns.json: boss2[0]: unfair pattern: bullets must be 1..24"},
        PatternJsonCase{R"([1,2])", "Data/patterns.json: boss2[0]: expected an object"}));

}  // namespace
