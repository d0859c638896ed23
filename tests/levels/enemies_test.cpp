/*
 * Drives enemies and their manager through a small test scene and checks drops, damage, entry
 * flight, death, attacks and the traits of particular kinds. The scene tests build an
 * EnemyTestScene, usually spawn an enemy, hand it an EnemyEntry through Init where flight or
 * scaled health matters, then send it messages. Effects of a hit or an attack are read straight
 * after the message, while flight, deactivation and sway need Step to advance time. The scene's
 * level and boss-wave arguments decide whether drops are certain, so tests that count loot or
 * shots pass (2, true) to take chance out of the result.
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
    // True when each request must yield an item; false expects drops on roughly half of them.
    bool guaranteed;
};

class DropRule : public ::testing::TestWithParam<DropCase> {};

TEST_P(DropRule, LootAndShotsDropAlwaysOnlyInTheBossWaveOfTheFirstThreeLevels) {
    const DropCase c = GetParam();
    EnemyTestScene w(c.level, c.bossWave);
    // Asked on the class, not on w.manager, and only after the scene has been built for this level
    // and wave.
    EXPECT_EQ(EnemyManager::checkRandomItem(), c.guaranteed);
    constexpr int kRequests = 200;
    int drops = 0;
    for (int i = 0; i < kRequests; ++i)
        if (w.manager->InstanceItem({TypeItem::Gold, TypeItem::Silver, TypeItem::DuiGa})) ++drops;
    if (c.guaranteed) {
        EXPECT_EQ(drops, kRequests);
    } else {
        // At an even chance, 200 requests average 100 drops with a standard deviation of about 7,
        // so limits 30 away leave over four deviations on either side and a random failure is very
        // unlikely.
        EXPECT_GT(drops, 70);
        EXPECT_LT(drops, 130);
    }
    // A weapon bonus is never left to chance.
    for (int i = 0; i < 20; ++i) EXPECT_NE(w.manager->InstanceItem({TypeItem::BonusBullet}), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Levels, DropRule,
                         ::testing::Values(DropCase{1, true, true}, DropCase{3, true, true}, DropCase{2, false, false},
                                           DropCase{4, true, false}, DropCase{7, false, false}));

// Comparing pointers proves the hidden pickup itself came back, not a fresh one of the same type.
// The pool also has to switch it on again, since Disable left it hidden.
TEST(EnemyManager, PickupsAreReusedOnceHidden) {
    EnemyTestScene w;
    Item* a = w.manager->GetPool(TypeItem::Gold, w.manager->goGold);
    ASSERT_NE(a, nullptr);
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
    // Set by hand because Init is not called here: 10 less a hit of 2.5 leaves 7.5, and an ignored
    // hit leaves 10.
    e->Health = e->MaxHealth = 10.f;
    go->SendMessage(engine::Msg::OnHit, 2.5f);
    EXPECT_FLOAT_EQ(e->Health, GetParam().hit ? 7.5f : 10.f);
}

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
    // A hit of 5 on 3 health stops at zero instead of leaving -2.
    EXPECT_EQ(e->Health, 0.f);
    // Only the body, child 0, is hidden at once; the root stays active until the delay has run
    // out.
    EXPECT_FALSE(go->transform().GetChild(0)->gameObject().activeSelf());
    EXPECT_EQ(w.ActiveItems(TypeItem::BonusBullet), 1);
    // Enemy4 uses the second loot table.
    EXPECT_EQ(w.ActiveItems(TypeItem::DuiGa) + w.ActiveItems(TypeItem::ThitGa1) + w.ActiveItems(TypeItem::ThitGa2), 1);

    go->SendMessage(engine::Msg::OnHit, 5.f);  // after death: ignored
    EXPECT_EQ(w.ActiveItems(TypeItem::BonusBullet), 1);
    // The two steps bracket the delay: still active after 0.2 s, gone by 0.35 s in total.
    w.Step(0.2f);
    EXPECT_TRUE(go->activeSelf());
    w.Step(0.15f);
    EXPECT_FALSE(go->activeSelf());
}

// The single piece of ordinary loot shows that the enemy did die and drop, so the zero count of
// bonuses is not just the result of a missed kill.
TEST(Enemy, ANonCarrierStillRequestsABonusWhichHidesItself) {
    EnemyTestScene w(2, true);
    engine::GameObject* go = w.Spawn("Enemies/Enemy1");
    go->SendMessage(engine::Msg::SetBonus, static_cast<int>(TypeBullet::None));
    go->SendMessage(engine::Msg::OnHit, 100.f);
    EXPECT_EQ(w.ActiveItems(TypeItem::BonusBullet), 0);
    EXPECT_EQ(w.ActiveItems(TypeItem::Gold) + w.ActiveItems(TypeItem::Silver) + w.ActiveItems(TypeItem::DuiGa), 1);
}

// With time 2 and speed 1 the entry lasts 2 x 2 x 1 = 4 s, so it is still flying at 3.9 s and done
// at 4.1 s. The paths measure 2 and 7 units in all, which rules out a flight at constant speed.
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
    // Short enough that the dead enemy is still active, so an entry that kept running would show
    // up as a changed x.
    w.Step(0.2f);
    EXPECT_FLOAT_EQ(go->transform().localPosition().x, x);
    EXPECT_FALSE(e->isDone);
}

// Ordinary drops are certain in this scene, so a count of zero items means the attacks never went
// through them; the three missiles are found under trnBullet12 instead.
TEST(Enemy, AnEnemy12AttacksWithAMissileNeverItsDrop) {
    EnemyTestScene w(2, true);
    engine::GameObject* go = w.Spawn("Enemies/Enemy12", {0.f, 2.f, 0.f});
    for (int i = 0; i < 3; ++i) go->SendMessage(engine::Msg::Attack);
    EXPECT_EQ(w.ActiveItems(), 0);
    EXPECT_EQ(w.manager->trnBullet12->childCount(), 3);
}

TEST(Enemy, ADeadEnemyDoesNotAttack) {
    EnemyTestScene w(2, true);
    engine::GameObject* go = w.Spawn("Enemies/Enemy1");
    // Health is zeroed directly rather than by a hit, because a real death would drop loot and
    // spoil the count below.
    go->GetComponent<Enemy>()->Health = 0.f;
    go->SendMessage(engine::Msg::Attack);
    EXPECT_EQ(w.ActiveItems(), 0);
}

}  // namespace

// ---- the kinds' own ways ----

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "gameplay/PlayerController.h"
#include "levels/EnemyTable.h"

namespace {

// Rotates in the xy plane, counterclockwise for positive degrees, and drops z. Turning straight
// down by 22 gives about (0.37, -0.93), so positive angles lean to the right.
glm::vec3 Turned(glm::vec3 d, float degrees) {
    const float a = glm::radians(degrees);
    return {d.x * std::cos(a) - d.y * std::sin(a), d.x * std::sin(a) + d.y * std::cos(a), 0.f};
}

// One attack and the shots expected from it. shipAt counts only when ship is true, and arrows may
// have any length because the test normalizes them before comparing.
struct FireCase {
    const char* kind;
    bool ship;
    glm::vec3 shipAt;
    TypeItem shot;
    std::vector<glm::vec3> arrows;
    float speed;
};

class KindFire : public ::testing::TestWithParam<FireCase> {};

TEST_P(KindFire, ShotsLeaveAsTheKindSays) {
    const FireCase c = GetParam();
    EnemyTestScene w(2, true);  // every drop request yields
    if (c.ship) {
        // The ship must be in place before the attack, since an aiming kind takes its direction
        // from it.
        engine::GameObject* ship = w.scene->CreateObject("Ship", w.root);
        ship->AddComponent<PlayerController>();
        ship->transform().SetPosition(c.shipAt);
    }
    engine::GameObject* go = w.Spawn((std::string("Enemies/") + c.kind).c_str(), {0.f, 2.f, 0.f});
    go->SendMessage(engine::Msg::Attack);
    std::vector<Item*> shots;
    // Shots are gathered in child order and compared by index, so the arrows of a fan must be
    // listed in the order the shots appear under the manager.
    for (engine::Transform* t : w.manager->transform().children())
        if (auto* item = t->gameObject().GetComponent<Item>(); item && t->gameObject().activeSelf()) shots.push_back(item);
    // Stops the test on a wrong count, which keeps the loop below from indexing past the end of
    // arrows.
    ASSERT_EQ(shots.size(), c.arrows.size()) << c.kind;
    for (std::size_t i = 0; i < shots.size(); ++i) {
        EXPECT_EQ(shots[i]->typeItem, c.shot);
        const glm::vec3 want = glm::normalize(c.arrows[i]);
        EXPECT_NEAR(shots[i]->arrow.x, want.x, 1e-4f) << c.kind << " shot " << i;
        EXPECT_NEAR(shots[i]->arrow.y, want.y, 1e-4f) << c.kind << " shot " << i;
        EXPECT_FLOAT_EQ(shots[i]->speed, c.speed) << c.kind;
    }
}

const glm::vec3 kDown{0.f, -1.f, 0.f};
// The enemy stands at (0, 2), so a ship at (3, -4) gives the aim (3, -6). Enemy25's ship is
// directly below, which makes its aimed middle shot equal to kDown and its outer ones 16 degrees
// to each side.
INSTANTIATE_TEST_SUITE_P(
    Kinds, KindFire,
    ::testing::Values(
        // A plain kind drops straight down at its shot's own speed, ship or not.
        FireCase{"Enemy1", true, {3.f, -4.f, 0.f}, TypeItem::Trung, {kDown}, 7.f},
        FireCase{"Enemy19", true, {3.f, -4.f, 0.f}, TypeItem::Trung, {{3.f, -6.f, 0.f}}, 4.5f},
        // Never aimed up or sideways: a ship level with it gets a plain drop.
        FireCase{"Enemy19", true, {3.f, 2.f, 0.f}, TypeItem::Trung, {kDown}, 4.5f},
        FireCase{"Enemy19", false, {}, TypeItem::Trung, {kDown}, 4.5f},
        FireCase{"Enemy24", false, {}, TypeItem::Shit, {Turned(kDown, -22.f), kDown, Turned(kDown, 22.f)}, 3.8f},
        FireCase{"Enemy25", true, {0.f, -4.f, 0.f}, TypeItem::Trung, {Turned(kDown, -16.f), kDown, Turned(kDown, 16.f)}, 4.f}));

TEST(EnemyTraits, TheFirstEighteenKindsKeepThePlainWays) {
    // No scene is built in this test, so the asset root has to be set before the table is loaded.
    engine::Resources::SetRoot(VEXAR_SOURCE_DIR "/assets");
    const EnemyTable table = EnemyTable::Load();
    ASSERT_TRUE(table.faults.empty());
    for (int i = 1; i <= 18; ++i) {
        const EnemyKindRow* row = table.Kind("Enemy" + std::to_string(i));
        ASSERT_TRUE(row) << i;
        EXPECT_TRUE(row->traits.Plain()) << row->id;
        EXPECT_TRUE(row->cardName.empty()) << row->id;
    }
}

// The plate holds 14.4, which is 1.2 times the enemy's 12. Two hits of 5 leave 4.4 on it; the
// third breaks it and the surplus 0.6 is lost rather than passed on to Health. Only the fourth hit
// reaches the enemy, leaving 7.
TEST(EnemyTraits, TheShieldTakesHitsUntilItsOwnHealthIsSpent) {
    EnemyTestScene w;
    engine::GameObject* go = w.Spawn("Enemies/Enemy21");
    auto* e = go->GetComponent<Enemy>();
    EnemyEntry entry;
    entry.path = {{0.f, 0.f, 0.f}, {0.f, 0.1f, 0.f}};
    entry.info.Health = 10;
    e->Init(entry);
    w.Step(0.1f);
    const float health = e->MaxHealth;  // 10 x its toughness
    EXPECT_FLOAT_EQ(health, 12.f);
    ASSERT_TRUE(e->goShield);
    EXPECT_TRUE(e->goShield->activeSelf());
    for (int i = 0; i < 2; ++i) go->SendMessage(engine::Msg::OnHit, 5.f);
    EXPECT_EQ(e->Health, health);
    EXPECT_TRUE(e->goShield->activeSelf());
    go->SendMessage(engine::Msg::OnHit, 5.f);  // the plate's 14.4 are spent
    EXPECT_EQ(e->Health, health);
    EXPECT_FALSE(e->goShield->activeSelf());
    go->SendMessage(engine::Msg::OnHit, 5.f);
    EXPECT_FLOAT_EQ(e->Health, health - 5.f);

    // Back from the pool, the plate is whole again.
    go->SendMessage(engine::Msg::OnHit, 100.f);
    // Longer than the delay after death, so the object is inactive before it is reused.
    w.Step(0.5f);
    ASSERT_FALSE(go->activeSelf());
    go->SetActive(true);
    e->Init(entry);
    w.Step(0.1f);
    EXPECT_TRUE(e->goShield->activeSelf());
    EXPECT_FLOAT_EQ(e->shieldHealth, 14.4f);
}

// Kills one enemy in mid-field and one near the edge, and looks for the pieces among the
// formation's active children. Init turns 10 health into 15 for this kind, and the pieces' share
// is taken from that.
TEST(EnemyTraits, ASplittingKindLeavesItsPiecesInTheFormation) {
    EnemyTestScene w;
    w.formation->gameObject().AddComponent<LoadMap>();
    engine::GameObject* go = w.Spawn("Enemies/Enemy22", {1.f, 1.f, 0.f});
    auto* e = go->GetComponent<Enemy>();
    EnemyEntry entry;
    entry.path = {{1.f, 1.f, 0.f}, {1.f, 1.1f, 0.f}};
    entry.info.Health = 10;
    e->Init(entry);
    w.Step(0.5f);
    // Taken before the kill, as the pieces are measured against the place where the parent died.
    const glm::vec3 at = go->transform().position();
    go->SendMessage(engine::Msg::OnHit, 100.f);
    w.Step(1.f);
    std::vector<Enemy*> pieces;
    for (engine::Transform* t : w.formation->children())
        if (auto* p = t->gameObject().GetComponent<Enemy>(); p && t->gameObject().activeSelf()) pieces.push_back(p);
    ASSERT_EQ(pieces.size(), 2u);
    for (Enemy* p : pieces) {
        EXPECT_EQ(p->typeEnemy, TypeEnemy::Enemy23);
        // round(15 x 0.35) = 5, times the piece's own toughness 0.6.
        EXPECT_FLOAT_EQ(p->MaxHealth, 3.f);
        // Pieces count as arrived without being given an entry of their own.
        EXPECT_TRUE(p->isDone);
        EXPECT_NEAR(p->transform().position().y, at.y + 0.35f, 1e-3f);
        // Pieces never split again, whatever kills them.
        p->gameObject().SendMessage(engine::Msg::OnHit, 100.f);
    }
    // Side by side, not stacked on the same spot.
    EXPECT_NE(pieces[0]->transform().position().x, pieces[1]->transform().position().x);
    w.Step(0.5f);
    int alive = 0;
    // Counts every active child, not just enemies of the piece's kind, so a further generation of
    // pieces would be noticed.
    for (engine::Transform* t : w.formation->children()) alive += t->gameObject().activeSelf() ? 1 : 0;
    EXPECT_EQ(alive, 0);

    // Beaten at the edge of the field, the pieces still settle where they can be hit.
    go->SetActive(true);
    // Starts the reused enemy at x = 3.5, just inside the 3.6 limit, where pieces spread to both
    // sides could land out of reach. They must end up within 2.9 of the centre.
    entry.path = {{3.5f, 5.f, 0.f}, {3.5f, 6.f, 0.f}};
    e->Init(entry);
    w.Step(0.9f);
    go->SendMessage(engine::Msg::OnHit, 100.f);
    w.Step(1.f);
    int inside = 0;
    for (engine::Transform* t : w.formation->children())
        if (t->gameObject().activeSelf() && t->gameObject().GetComponent<Enemy>()) {
            ++inside;
            EXPECT_TRUE(EnemyManager::isEnableOnHit(t->position())) << t->position().x << ", " << t->position().y;
            EXPECT_LE(std::abs(t->position().x), 2.9f + 1e-4f);
        }
    EXPECT_EQ(inside, 2);
}

TEST(EnemyTraits, AZigzagEntrySwingsWideThenSettlesIntoItsSway) {
    EnemyTestScene w;
    for (const char* kind : {"Enemy1", "Enemy20"}) {
        engine::GameObject* go = w.Spawn((std::string("Enemies/") + kind).c_str());
        auto* e = go->GetComponent<Enemy>();
        EnemyEntry entry;
        entry.path = {{0.f, 3.f, 0.f}, {0.f, 0.f, 0.f}};
        entry.info.Health = 10;
        e->Init(entry);
        // The swing is applied to the body, child 0, while the root follows the path, so the
        // body's local x measures the swing alone.
        engine::Transform* body = go->transform().GetChild(0);
        float entryWidth = 0.f, settledWidth = 0.f;
        for (int i = 0; i < 60 * 3; ++i) {
            w.Step(1.f / 60.f);
            entryWidth = std::max(entryWidth, std::abs(body->localPosition().x));
        }
        // The widths are maxima, so a remnant of the wide entry swing would spoil the second one;
        // this pause lets it die down before measuring starts.
        w.Step(1.5f);
        for (int i = 0; i < 60 * 3; ++i) {
            w.Step(1.f / 60.f);
            settledWidth = std::max(settledWidth, std::abs(body->localPosition().x));
        }
        if (e->traits.zigzag) {
            EXPECT_GT(entryWidth, 0.6f) << kind;
            EXPECT_NEAR(settledWidth, e->traits.sway, 0.02f) << kind;
        } else {
            // Exactly zero, with no tolerance: a kind without the trait must not move its body
            // sideways at all.
            EXPECT_EQ(entryWidth, 0.f) << kind;
            EXPECT_EQ(settledWidth, 0.f) << kind;
        }
    }
}

}  // namespace
