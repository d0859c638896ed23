/*
 * Runs bosses and their patterns in a small gameplay world and checks how they take hits, fire,
 * move and read their tuning data. A test builds an EnemyTestScene, spawns a prefab, usually sends
 * Init, and then drives the boss with messages such as OnHit and MoveDone, with direct calls to
 * Move and Attack, or by stepping frames at 60 per second. Hits and shot changes show at once,
 * while timed effects need stepped frames. Level progress sits in the static fields of LoadMap,
 * which each new scene sets for its level and wave.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <vector>

#include "EnemyTestScene.h"
#include "engine/core/Log.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Collider2D.h"
#include "levels/Boss.h"
#include "engine/resources/AssetFields.h"
#include "levels/NwayBoss.h"
#include "levels/PatternBoss.h"
#include "levels/BulletBoss.h"
#include "levels/BulletEnemy12.h"
#include "levels/Enemy.h"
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
    // Becomes part of the test's name, so it must be unique and made of letters, digits or
    // underscores.
    const char* name;
    std::vector<float> fractions;
    // Runs in step with `fractions` and needs the same length; -1 means no stage reached yet.
    std::vector<int> ids;
};

class BossBonusStages : public ::testing::TestWithParam<StageCase> {};

// A hit moves the boss on by one stage at most, however much health it takes. In the heavy case
// the first hit leaves 0.05, below every threshold, yet the ids still go 0, 1, 2 and then stay at
// 2.
TEST_P(BossBonusStages, OneBonusPerStageOneStagePerHit) {
    EnemyTestScene w;
    engine::GameObject* go = w.Spawn(EnemyPrefabPaths::EggBoss, {0.f, 2.f, 0.f});
    go->SendMessage(engine::Msg::Init);
    auto* boss = go->GetComponent<Boss>();
    ASSERT_EQ(boss->MaxHealth, Boss::kHealth);
    EXPECT_EQ(boss->id, -1);
    const StageCase& c = GetParam();
    for (std::size_t i = 0; i < c.fractions.size(); ++i) {
        // Works out the damage that leaves the wanted share. Going from 0.8 to 0.5 takes 0.3 of
        // the maximum, so the shares in a case must fall from hit to hit.
        const float damage = boss->Health - c.fractions[i] * boss->MaxHealth;
        go->SendMessage(engine::Msg::OnHit, damage);
        EXPECT_EQ(boss->id, c.ids[i]) << "after hit " << i + 1;
        // The id starts at -1 and each stage drops one pickup, so id + 1 pickups must be out. No
        // frames run between the hits, so none can fall away in the meantime.
        EXPECT_EQ(w.ActiveItems(TypeItem::BonusBullet), c.ids[i] + 1) << "after hit " << i + 1;
    }
}

// The exact case lands on the thresholds 0.6, 0.3 and 0.1 and expects each to count as reached.
// The stepwise case lands between them: 0.8 is still -1, 0.5 gives 0, and 0.2 stays at 1.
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
    // With a full bar at scale 1, losing a quarter to a hit of 375 means a maximum of 1500. A
    // change to Boss::kHealth changes the scale expected below.
    go->SendMessage(engine::Msg::OnHit, 375.f);
    EXPECT_FLOAT_EQ(boss->spriteHealth->localScale().x, 0.75f);
}

TEST(Boss, KilledOnAnEarlyBossWaveDropsEveryLootAndIsHiddenTwoSecondsLater) {
    EnemyTestScene w(2, true);
    engine::GameObject* go = w.Spawn(EnemyPrefabPaths::EggBoss);
    go->SendMessage(engine::Msg::Init);
    auto* boss = go->GetComponent<Boss>();
    // The flag is static and may be left over from elsewhere, so it is cleared to make sure that
    // this death is what sets it.
    LoadMap::isDone = false;
    go->SendMessage(engine::Msg::OnHit, 5000.f);
    EXPECT_TRUE(boss->isDie);
    EXPECT_FALSE(boss->coll->enabled());
    // A killing hit can also drop a bonus pickup, which is taken out so that the range covers loot
    // alone.
    const int loot = w.ActiveItems() - w.ActiveItems(TypeItem::BonusBullet);
    EXPECT_GE(loot, 30);
    EXPECT_LE(loot, 44);
    go->SendMessage(engine::Msg::OnHit, 10.f);  // after death: ignored
    EXPECT_EQ(w.ActiveItems() - w.ActiveItems(TypeItem::BonusBullet), loot);
    // The two steps bracket the two seconds: at 1.9 the boss is still shown and the level isn't
    // done, at 2.1 both have changed.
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
    auto* boss = go->GetComponent<PatternBoss>();
    const float before = boss->Health;
    std::vector<std::string> lines;
    engine::Log::Init(false);
    // The callback writes into the local `lines`, so it must be unsubscribed before that goes out
    // of scope.
    const int sub = engine::Log::Subscribe([&](engine::LogLevel, const std::string& m) { lines.push_back(m); });
    go->SendMessage(engine::Msg::OnHit, 15.f);
    engine::Log::Unsubscribe(sub);
    EXPECT_FLOAT_EQ(boss->Health, before - 15.f);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Bomb explode"), lines.end());
}

// MoveDone puts the boss on its first shot and Attack on its second. Both controllers are fetched
// beforehand, so the later checks compare the boss's choice with fixed objects.
TEST(Boss2, FiresPatternZeroOnTheMoveAndPatternOneWhileHolding) {
    EnemyTestScene w;
    engine::GameObject* go = w.Spawn("Bosses/Boss2", {0.f, 3.f, 0.f});
    go->SendMessage(engine::Msg::Init);
    auto* boss = go->GetComponent<PatternBoss>();
    auto* p0 = boss->goShotList[0]->GetComponent<PatternController>();
    auto* p1 = boss->goShotList[1]->GetComponent<PatternController>();
    go->SendMessage(engine::Msg::MoveDone);
    EXPECT_EQ(boss->shotCtrl, p0);
    w.Step(0.5f);
    EXPECT_GT(p0->shotsFired(), 0);
    EXPECT_GT(BossBulletPool::Instance()->ActiveCount(), 0);
    boss->Attack();
    EXPECT_EQ(boss->shotCtrl, p1);
    // Taken after the switch, so an unchanged count half a second later proves that the first
    // pattern stopped and doesn't fire along with the second.
    const int p0Shots = p0->shotsFired();
    w.Step(0.5f);
    EXPECT_EQ(p0->shotsFired(), p0Shots);
    EXPECT_GT(p1->shotsFired(), 0);
}

TEST(Boss6, TheSecondShotAimsAtOneOfThreeAngles) {
    EnemyTestScene w;
    engine::GameObject* go = w.Spawn("Bosses/Boss6", {0.f, 3.f, 0.f});
    go->SendMessage(engine::Msg::Init);
    auto* boss = go->GetComponent<NwayBoss>();
    // A set drops repeats, so 30 shots shrink to the distinct angles. The comparison at the end
    // fails on a missing angle as well as on a fourth one.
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
    // Starts at y 9.5 and rises at 3 units a second. After 0.1 seconds it is near 9.8 and must
    // still be active; after 0.4 it is near 10.7 and must be gone. The release limit has to lie
    // between the two.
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
    // The pattern's value as raw JSON text, which the test wraps under the key p0. It need not be
    // an object: one case passes an array.
    const char* json;
    const char* error;  // empty: accepted
};

class PatternJson : public ::testing::TestWithParam<PatternJsonCase> {};

// An accepted pattern must be read and also pass the fairness check. A rejected one must give no
// config, and its first fault must match word for word, written as the field's path, a colon and
// the message.
TEST_P(PatternJson, PatternsReadFromDataNameTheirFaultAndRejectUnfairOnes) {
    engine::AssetFields fields("Data/Bosses.json");
    const auto row = nlohmann::json::parse(std::string(R"({"p0":)") + GetParam().json + "}");
    auto c = PatternConfig::Read(fields, row, "Boss2", "p0");
    if (std::string(GetParam().error).empty()) {
        // The fault list is read only when there are faults, since element 0 doesn't exist
        // otherwise.
        ASSERT_TRUE(c.has_value()) << (fields.ok() ? "" : fields.faults()[0].field + ": " + fields.faults()[0].message);
        EXPECT_EQ(c->FairnessFault(), "");
    } else {
        EXPECT_FALSE(c.has_value());
        // Stops the test if nothing was recorded, because the first fault is read next.
        ASSERT_FALSE(fields.ok());
        const auto& f = fields.faults()[0];
        EXPECT_EQ(f.field + ": " + f.message, GetParam().error);
    }
}

// The accepted spiral comes first. Speed 4 is allowed by itself, within 0.8 to 4.5, so the unfair
// case gets past the field checks and fails only through its acceleration of 5.
INSTANTIATE_TEST_SUITE_P(
    Cases, PatternJson,
    ::testing::Values(
        PatternJsonCase{R"({"kind":"spiral","spin":11,"bullets":3,"volleys":20,"shotDelay":0.2,"cycleDelay":1,"speed":2.2,"look":"orb"})", ""},
        PatternJsonCase{R"({"kind":"wave","spin":11,"bullets":3,"volleys":20,"shotDelay":0.2,"cycleDelay":1,"speed":2.2,"look":"orb"})",
                        "Boss2.p0.kind: unknown kind \"wave\" (aimed, spiral, ring, fan)"},
        PatternJsonCase{R"({"kind":"ring","spin":11,"bullets":"many","volleys":20,"shotDelay":0.2,"cycleDelay":1,"speed":2.2,"look":"orb"})",
                        "Boss2.p0.bullets: expected a whole number from 1 to 24"},
        PatternJsonCase{R"({"kind":"ring","spin":11,"bullets":3,"volleys":20,"shotDelay":0.2,"cycleDelay":1,"speed":9,"look":"orb"})",
                        "Boss2.p0.speed: expected a number from 0.8 to 4.5"},
        PatternJsonCase{R"({"kind":"ring","spin":11,"bullets":3,"volleys":20,"shotDelay":0.2,"cycleDelay":1,"speed":4,"acceleration":5,"look":"orb"})",
                        "Boss2.p0: unfair pattern: acceleration makes the bullets too fast"},
        // A value the file lacks is a fault, never a default of the code's.
        PatternJsonCase{R"({"kind":"aimed","bullets":3,"volleys":20,"shotDelay":0.2,"cycleDelay":1,"speed":2.2,"look":"orb"})",
                        "Boss2.p0.spread: missing"},
        PatternJsonCase{R"({"kind":"ring","spin":11,"bullets":3,"volleys":20,"cycleDelay":1,"speed":2.2,"look":"orb"})",
                        "Boss2.p0.shotDelay: missing"},
        PatternJsonCase{R"({"kind":"ring","spin":11,"bullets":3,"volleys":20,"shotDelay":0.2,"cycleDelay":1,"speed":2.2,"look":"orb","sped":3})",
                        "Boss2.p0.sped: unknown field"},
        PatternJsonCase{R"([1,2])", "Boss2.p0: expected an object"}));

}  // namespace

namespace {

// A missing or malformed file makes the parser throw, which fails the test instead of giving empty
// data.
nlohmann::json ReadAsset(const std::filesystem::path& file) { return nlohmann::json::parse(std::ifstream(file)); }

// What the tables say is what spawns: every boss with its row's health and radius, every enemy kind
// with its row's hit circle and health, read from the shipped files and from an edited copy.
TEST(TuningTables, TheShippedValuesReachTheSpawnedEntities) {
    namespace fs = std::filesystem;
    const fs::path shipped = VEXAR_SOURCE_DIR "/assets";
    // The process id keeps test runs going on at the same time out of each other's folder.
    const fs::path edited = fs::temp_directory_path() / ("vexar-tuning-" + std::to_string(::getpid()));
    fs::create_directories(edited / "Data");
    nlohmann::json bosses = ReadAsset(shipped / "Data/Bosses.json");
    nlohmann::json enemies = ReadAsset(shipped / "Data/Enemies.json");
    // The edits cover a boss's health, a boss's radius, the missile's speed and an enemy kind's
    // health. A value fixed in the code could match the shipped tables but not these.
    bosses["Boss3"]["health"] = 4321;
    bosses["Boss7"]["radius"] = 0.9;
    bosses["missile"]["speed"] = 2.5;
    enemies["kinds"][4]["health"] = 77;
    // The stream is a temporary, so it is flushed and closed at the end of the statement, before
    // the loop reads the file back.
    std::ofstream(edited / "Data/Bosses.json") << bosses.dump();
    std::ofstream(edited / "Data/Enemies.json") << enemies.dump();

    for (const fs::path& root : {shipped, edited}) {
        SCOPED_TRACE(root.string());
        // The expected values are parsed here straight from the file, apart from the game's own
        // reading of it.
        const nlohmann::json b = ReadAsset(root / "Data/Bosses.json");
        const nlohmann::json e = ReadAsset(root / "Data/Enemies.json");
        // Declared before the scene, so the pointer passed to it stays valid for as long as the
        // scene lives.
        const std::string assets = root.string();
        EnemyTestScene w(5, false, assets.c_str());
        for (const auto& [id, row] : b.items()) {
            // The missile shares the file with the bosses but has a speed and a flight time
            // instead of health and radius, so it is checked by itself and skipped below.
            if (id == "missile") {
                auto* missile = w.Spawn(EnemyPrefabPaths::Missile)->GetComponent<BulletEnemy12>();
                ASSERT_NE(missile, nullptr);
                EXPECT_EQ(missile->MissileSpeed, row["speed"].get<float>());
                EXPECT_EQ(missile->flightSeconds, row["flightSeconds"].get<float>());
                continue;
            }
            engine::GameObject* go = w.Spawn(("Bosses/" + id).c_str());
            float health = 0.f, maxHealth = 0.f;
            // No Init is sent here, so the row's health must be in place from the spawn alone.
            ASSERT_TRUE(ReadBossHealth(*go, health, maxHealth)) << id;
            EXPECT_EQ(maxHealth, row["health"].get<float>()) << id;
            EXPECT_EQ(health, maxHealth) << id;
            // The cast gives null for a collider of another shape as well as for none, and the
            // assertion after it covers both.
            auto* circle = dynamic_cast<engine::CircleCollider2D*>(go->GetComponentInChildren<engine::Collider2D>());
            ASSERT_NE(circle, nullptr) << id;
            EXPECT_FLOAT_EQ(circle->radius(), row["radius"].get<float>()) << id;
        }
        for (const auto& row : e["kinds"]) {
            const std::string id = row["id"];
            engine::GameObject* go = w.Spawn(("Enemies/" + id).c_str());
            EXPECT_EQ(go->GetComponent<Enemy>()->Health, row["health"].get<float>()) << id;
            auto* circle = dynamic_cast<engine::CircleCollider2D*>(go->GetComponentInChildren<engine::Collider2D>());
            ASSERT_NE(circle, nullptr) << id;
            EXPECT_FLOAT_EQ(circle->radius(), row["radius"].get<float>()) << id;
        }
    }
    fs::remove_all(edited);
}

}  // namespace

// ---- the bosses' own ways ----

#include "engine/render/SpriteRenderer.h"
#include "gameplay/PlayerController.h"

namespace {

// The path of one boss, with a position for each frame, from which the checks read extents and
// jumps.
struct Trace {
    std::vector<glm::vec3> at;
    float minScale = 1.f;
    // The start value lies far outside the field, so the first position replaces it. The other
    // three extents work the same way, with the sign turned for a maximum.
    float MinX() const { float v = 1e9f; for (auto p : at) v = std::min(v, p.x); return v; }
    float MaxX() const { float v = -1e9f; for (auto p : at) v = std::max(v, p.x); return v; }
    float MinY() const { float v = 1e9f; for (auto p : at) v = std::min(v, p.y); return v; }
    float MaxY() const { float v = -1e9f; for (auto p : at) v = std::max(v, p.y); return v; }
    // The largest distance covered between two frames.
    float Jump() const {
        float j = 0.f;
        // Starts at 1 because each position is compared with the one before it; with fewer than
        // two positions the result is 0.
        for (std::size_t i = 1; i < at.size(); ++i) j = std::max(j, glm::length(at[i] - at[i - 1]));
        return j;
    }
};

struct MotionCase {
    const char* boss;
    // What is special to this boss, run on the finished trace after the bounds that hold for all
    // of them.
    std::function<void(const Trace&)> check;
};

class BossMotion : public ::testing::TestWithParam<MotionCase> {};

// Twenty seconds of a fight from the middle of the box, a ship low on the right.
TEST_P(BossMotion, EachBossMovesItsOwnWay) {
    const MotionCase& c = GetParam();
    EnemyTestScene w(20);
    // Gives the boss a target; the charge case expects the dive to end at this ship's x.
    engine::GameObject* ship = w.scene->CreateObject("Ship", w.root);
    ship->AddComponent<PlayerController>();
    ship->transform().SetPosition({1.5f, -4.f, 0.f});
    engine::GameObject* go = w.Spawn((std::string("Bosses/") + c.boss).c_str(), {0.f, 2.f, 0.f});
    go->SendMessage(engine::Msg::Init);
    go->SendMessage(engine::Msg::MoveDone);
    Trace t;
    for (int i = 0; i < 60 * 20; ++i) {
        ship->transform().SetPosition({1.5f, -4.f, 0.f});  // held there, whatever the ship would do
        w.scene->Step(1.f / 60.f);
        // Recorded after each step, so the trace holds 1200 positions and the spawn point isn't
        // among them.
        t.at.push_back(go->transform().position());
        t.minScale = std::min(t.minScale, go->transform().localScale().x);
    }
    // Whatever the way, it keeps to the field.
    EXPECT_GT(t.MinX(), -3.3f) << c.boss;
    EXPECT_LT(t.MaxX(), 3.3f) << c.boss;
    // There is no common lower bound, because Boss6 has to dive below -3.
    EXPECT_LT(t.MaxY(), 4.5f) << c.boss;
    c.check(t);
}

INSTANTIATE_TEST_SUITE_P(
    Shipped, BossMotion,
    ::testing::Values(
        // Sweeps: from one side of the box to the other, staying high.
        MotionCase{"Boss2", [](const Trace& t) {
                       EXPECT_LT(t.MinX(), -2.1f);
                       EXPECT_GT(t.MaxX(), 2.1f);
                       // The boss starts at y 2, so it may sink by less than 0.1 in the whole
                       // sweep.
                       EXPECT_GT(t.MinY(), 1.9f);
                   }},
        // Teleports: shrinks away and shows up elsewhere in one frame.
        MotionCase{"Boss3", [](const Trace& t) {
                       EXPECT_LT(t.minScale, 0.1f);
                       // Half a unit in one frame would be 30 units a second, far more than the
                       // orbiting boss may show below.
                       EXPECT_GT(t.Jump(), 0.5f);
                   }},
        // Orbits: a wide loop round the middle of the box.
        MotionCase{"Boss4", [](const Trace& t) {
                       EXPECT_GT(t.MaxX() - t.MinX(), 3.5f);
                       EXPECT_GT(t.MaxY() - t.MinY(), 1.2f);
                       // Keeps the wide loop a continuous flight: 0.2 a frame is 12 units a
                       // second, and a teleport would exceed it.
                       EXPECT_LT(t.Jump(), 0.2f);
                   }},
        // Charges: dives down at the ship's side of the field.
        MotionCase{"Boss6", [](const Trace& t) {
                       EXPECT_LT(t.MinY(), -3.f);
                       auto low = std::min_element(t.at.begin(), t.at.end(), [](auto a, auto b) { return a.y < b.y; });
                       // The lowest point must lie within 0.1 of the ship's x of 1.5, so a dive
                       // straight down from the middle fails.
                       EXPECT_NEAR(low->x, 1.5f, 0.1f);
                   }}),
    [](const auto& info) { return std::string(info.param.boss); });

// The same steps run for bosses built on two different components. The lambdas hide which one is
// there, so the expectations read alike for both.
TEST(BossRage, BelowHalfHealthTheHoldFiresTheThirdShot) {
    for (const char* id : {"Boss2", "Boss7"}) {
        EnemyTestScene w(20);
        engine::GameObject* go = w.Spawn((std::string("Bosses/") + id).c_str(), {0.f, 2.f, 0.f});
        go->SendMessage(engine::Msg::Init);
        go->SendMessage(engine::Msg::MoveDone);
        // If there is no PatternBoss, everything below goes through the NwayBoss instead.
        auto* pattern = go->GetComponent<PatternBoss>();
        auto* nway = go->GetComponent<NwayBoss>();
        // Returns the address as a plain pointer because the two boss kinds hold shots of
        // different types; it is only compared with the result of `shot`.
        auto holdShot = [&]() -> const void* {
            if (pattern) return pattern->shotCtrl;
            return nway->shotCtrl;
        };
        // at() throws on an index the list lacks, so a boss without a third shot fails the test
        // instead of reading past the end.
        auto shot = [&](std::size_t i) -> const void* {
            if (pattern) return pattern->goShotList.at(i)->GetComponent<PatternController>();
            return nway->lsShotList.at(i);
        };
        const float max = pattern ? pattern->MaxHealth : nway->MaxHealth;
        if (pattern) pattern->Attack(); else nway->Attack();
        EXPECT_EQ(holdShot(), shot(1)) << id;
        go->SendMessage(engine::Msg::OnHit, max * 0.45f);  // still above half
        EXPECT_EQ(holdShot(), shot(1)) << id;
        // The two hits add up to 0.55 of the maximum. Health goes from 0.55 after the first to
        // 0.45 now, which crosses the half.
        go->SendMessage(engine::Msg::OnHit, max * 0.1f);
        EXPECT_EQ(holdShot(), shot(2)) << id << ": switches at once while holding";
        auto* pic = go->transform().Find("Body/Sprite")->gameObject().GetComponent<engine::SpriteRenderer>();
        // Less green in the sprite's colour is the visible sign of rage.
        EXPECT_LT(pic->color.g, 0.8f) << id << ": shows its rage";
        // Rage changes the hold only: moving still goes back to shot 0. The next Attack picks shot
        // 2 again, so the rage lasts beyond the hold in which it began.
        if (pattern) pattern->Move(); else nway->Move();
        EXPECT_EQ(holdShot(), shot(0)) << id;
        if (pattern) pattern->Attack(); else nway->Attack();
        EXPECT_EQ(holdShot(), shot(2)) << id;
    }
}

}  // namespace
