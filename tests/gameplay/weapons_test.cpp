/*
 * Checks the pattern tables that lay out a volley, then the volleys the bullet manager fires from
 * them. The table tests point Resources at the shipped assets, ask BulletPatterns for a row and
 * compare its entries. The volley tests set a weapon type and level on the play manager, call
 * AddBullet and look at which pooled bullets became active. The two halves meet in the row: the
 * level decides how many bullets the pool holds, the row's entries decide how many fly, and the
 * rest wait inactive at the front of the pool.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "WeaponFixture.h"
#include "engine/resources/Resources.h"
#include "gameplay/Bullet.h"
#include "gameplay/Bullet4.h"
#include "gameplay/BulletPatterns.h"

using game::BulletManager;
using game::BulletPatterns;
using game::PatternShot;
using game::TypeBullet;
using Table = game::BulletPatterns::Table;

namespace {

// Turns the up vector into degrees in the sense the r of a PatternShot uses, so the two can be
// compared directly. Up (0, 1) gives 0, and up (-1, 0) gives atan2(1, 0), which is 90. The result
// lies between -180 and 180.
float Heading(const engine::Transform& t) {
    const glm::vec3 up = t.up();
    return glm::degrees(std::atan2(-up.x, up.y));  // 0 = up, positive = turned left
}

// ---- The tables themselves ----

struct RowCase {
    Table table;
    // The row asked for, which is the weapon's level.
    int n;
    // Expected number of entries, which may be below n: row 11 of Fire0 has 10 and row 4 of Fire1
    // has 3.
    int entries;
    PatternShot first;
    PatternShot last;
};

std::string Name(Table t) {
    switch (t) {
        case Table::Fire0: return "Fire0";
        case Table::Fire1: return "Fire1";
        case Table::Fire2: return "Fire2";
        case Table::Fire3: return "Fire3";
    }
    // Reached only by a value outside the four cases above.
    return "?";
}

// Entry counts and the first and last entry of every row: (x, y, r, m, v).
const RowCase kRows[] = {
    {Table::Fire0, 1, 1, {0, 0, 0, 1, 8}, {0, 0, 0, 1, 8}},
    {Table::Fire0, 2, 2, {0.08f, 0, 0, 1, 8}, {-0.08f, 0, 0, 1, 8}},
    {Table::Fire0, 3, 3, {0, 0, 0, 1, 8}, {0.08f, 0, -7.5f, 1, 8}},
    {Table::Fire0, 4, 4, {0, 0, -3.75f, 1, 8}, {0, 0, 11.5f, 1, 8}},
    {Table::Fire0, 5, 5, {0, 0, 0, 1, 8}, {0, 0, 15, 1, 8}},
    {Table::Fire0, 6, 6, {0.08f, 0, 0, 1, 8}, {0, 0, 15, 1, 8}},
    {Table::Fire0, 7, 7, {0, 0.1f, 0, 1, 8}, {0.08f, 0, 7.5f, 1, 8}},
    {Table::Fire0, 8, 8, {0.08f, 0, 0, 1, 8}, {0, 0, -15, 1, 8}},
    {Table::Fire0, 9, 9, {0, 0, 0, 2, 8}, {-0.08f, 0, 15, 1, 8}},
    {Table::Fire0, 10, 10, {0.08f, 0, 0, 2, 8}, {-0.08f, 0, 15, 1, 8}},
    {Table::Fire0, 11, 10, {0.08f, 0, 0, 1, 10}, {-0.08f, 0, 15, 2, 10}},
    {Table::Fire0, 12, 12, {0.08f, 0, 0, 2, 12}, {0.1f, 0, 22.5f, 2, 12}},
    {Table::Fire1, 1, 1, {0, 0, 0, 1.8f, 6}, {0, 0, 0, 1.8f, 6}},
    {Table::Fire1, 2, 2, {0.12f, 0, 0, 1.8f, 6}, {-0.12f, 0, 0, 1.8f, 6}},
    {Table::Fire1, 3, 3, {0, 0, 0, 1.8f, 6}, {0.17f, -0.1f, 0, 1.8f, 6}},
    {Table::Fire1, 4, 3, {0, 0, 0, 1.8f, 6.1f}, {0.15f, -0.15f, 0, 1.8f, 6}},
    {Table::Fire1, 5, 5, {0, 0.15f, 0, 1.8f, 6}, {0.3f, -0.15f, 0, 1.8f, 6}},
    {Table::Fire1, 6, 5, {0, 0.15f, 0, 1.8f, 6.1f}, {0.32f, -0.15f, 0, 1.8f, 6}},
    {Table::Fire1, 7, 5, {0, 0.15f, 0, 2.8f, 6.1f}, {0.34f, -0.15f, 0, 1.8f, 6}},
    {Table::Fire1, 8, 5, {0, 0.15f, 0, 1.9f, 6.1f}, {0.32f, -0.15f, 0, 1, 6}},
    {Table::Fire1, 9, 5, {0, 0.15f, 0, 2.8f, 6.2f}, {0.36f, -0.15f, 0, 1, 6}},
    {Table::Fire1, 10, 5, {0, 0.15f, 0, 2, 6.1f}, {0.34f, -0.15f, 0, 2, 6.1f}},
    {Table::Fire1, 11, 5, {0, 0.15f, 0, 3, 6.2f}, {0.36f, -0.15f, 0, 2, 6.1f}},
    {Table::Fire1, 12, 5, {0, 0.15f, 0, 3, 6.2f}, {0.38f, -0.15f, 0, 2, 6.1f}},
    {Table::Fire2, 1, 1, {0, 0, 0, 0.75f, 30}, {0, 0, 0, 0.75f, 30}},
    {Table::Fire2, 3, 3, {0, 0, 0, 0.8f, 30}, {0.17f, -0.12f, 0, 0.8f, 30}},
    {Table::Fire2, 4, 4, {-0.25f, -0.15f, 0, 0.8f, 30}, {-0.08f, 0, 0, 0.8f, 30}},
    {Table::Fire2, 6, 5, {0, 0.15f, 0, 1.6f, 30}, {0.32f, -0.15f, 0, 0.9f, 30}},
    {Table::Fire2, 9, 5, {0, 0.15f, 0, 2, 30}, {0.36f, -0.15f, 0, 1.2f, 30}},
    {Table::Fire2, 11, 5, {0, 0.15f, 0, 2, 30}, {0.36f, -0.15f, 0, 1.7f, 30}},
    {Table::Fire2, 12, 5, {0, 0.15f, 0, 2, 30}, {0.38f, -0.15f, 0, 1.9f, 30}},
    {Table::Fire3, 1, 1, {0, 0, 0, 1.2f, 15}, {0, 0, 0, 1.2f, 15}},
    {Table::Fire3, 2, 2, {0.12f, 0, 0, 0.75f, 30}, {-0.12f, 0, 0, 0.75f, 30}},
    {Table::Fire3, 8, 5, {0, 0.15f, 0, 1.8f, 30}, {0.32f, -0.15f, 0, 1, 30}},
    {Table::Fire3, 9, 5, {0, 0.15f, 0, 2, 30}, {0.36f, -0.5f, 0, 1.2f, 30}},
    {Table::Fire3, 10, 5, {0, 0.15f, 0, 1.6f, 30}, {0.8f, -0.6f, 0, 1.6f, 30}},
    {Table::Fire3, 11, 5, {0, 0.15f, 0, 2, 30}, {0.8f, -0.6f, 0, 1.7f, 30}},
    {Table::Fire3, 12, 5, {0, 0.15f, 0, 2, 30}, {0.8f, -0.6f, 0, 1.9f, 30}},
};

// Compares field by field, so a failure names the one value that differs. The checks don't stop
// the test, and they allow only the rounding of a float.
void ExpectShot(const PatternShot& got, const PatternShot& want) {
    EXPECT_FLOAT_EQ(got.x, want.x);
    EXPECT_FLOAT_EQ(got.y, want.y);
    EXPECT_FLOAT_EQ(got.r, want.r);
    EXPECT_FLOAT_EQ(got.m, want.m);
    EXPECT_FLOAT_EQ(got.v, want.v);
}

// The rows are the shipped weapon table's.
void ShippedAssets() { engine::Resources::SetRoot(VEXAR_SOURCE_DIR "/assets"); }

class PatternRows : public ::testing::TestWithParam<RowCase> {
    void SetUp() override { ShippedAssets(); }
};

TEST_P(PatternRows, EntriesInOrder) {
    const RowCase& c = GetParam();
    const auto entries = BulletPatterns::Entries(c.table, c.n);
    // This has to stop the test on a mismatch: front() and back() below are undefined on an empty
    // list.
    ASSERT_EQ(static_cast<int>(entries.size()), c.entries);
    {
        // ExpectShot reports its own lines for both calls, so the trace is what tells the first
        // entry from the last in a failure.
        SCOPED_TRACE("first");
        ExpectShot(entries.front(), c.first);
    }
    {
        SCOPED_TRACE("last");
        ExpectShot(entries.back(), c.last);
    }
}

INSTANTIATE_TEST_SUITE_P(Weapons, PatternRows, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<RowCase>& i) {
                             // Gives names such as Fire0_n11. The test framework wants each name
                             // unique and made of letters, digits and underscores, so a second
                             // case for the same table and row would clash.
                             return Name(i.param.table) + "_n" + std::to_string(i.param.n);
                         });

// Rows start at 2 because row 1 differs: Fire3 flies at 15 there. Fire1 joins for the heading
// alone, from row 1 on, as its speeds vary between 6 and 6.2.
TEST(PatternTable, EveryRowOfTheNeedleWeaponsFliesStraightUpAt30) {
    ShippedAssets();
    for (Table t : {Table::Fire2, Table::Fire3})
        for (int n = 2; n <= 12; ++n)
            for (const PatternShot& s : BulletPatterns::Entries(t, n)) {
                // Exact comparison is fine here, since 0 and 30 have exact float values and
                // nothing is computed from them.
                EXPECT_EQ(s.r, 0.f) << Name(t) << " n=" << n;
                EXPECT_EQ(s.v, 30.f) << Name(t) << " n=" << n;
            }
    for (int n = 1; n <= 12; ++n)
        for (const PatternShot& s : BulletPatterns::Entries(Table::Fire1, n)) EXPECT_EQ(s.r, 0.f) << "Fire1 n=" << n;
}

// Compares addresses, not contents: level 40 must give the very same row object as 12, and level 0
// the same as 1. It therefore relies on Row returning a reference to a stored row.
TEST(PatternTable, LevelsFromTwelveUpAndBelowOneShareTheEdgeRows) {
    ShippedAssets();
    for (Table t : {Table::Fire0, Table::Fire1, Table::Fire2, Table::Fire3}) {
        EXPECT_EQ(&BulletPatterns::Row(t, 12), &BulletPatterns::Row(t, 40)) << Name(t);
        EXPECT_EQ(&BulletPatterns::Row(t, 0), &BulletPatterns::Row(t, 1)) << Name(t);
    }
}

struct VolleyCase {
    int level;
    bool boost;
    int n;
};

// Without the boost the size follows the level, with at least 1 and no cap at 12: level 15 gives
// 15. With the boost it is 12 whatever the level, so level 20 comes down to 12.
TEST(VolleySize, BoostFiresTwelveAndLevelZeroFiresOne) {
    const VolleyCase cases[] = {{0, false, 1}, {1, false, 1}, {5, false, 5}, {12, false, 12},
                                {15, false, 15}, {1, true, 12}, {0, true, 12}, {20, true, 12}};
    for (const VolleyCase& c : cases)
        EXPECT_EQ(BulletManager::VolleySize(c.level, c.boost), c.n) << "level " << c.level << " boost " << c.boost;
}

// ---- Volleys through the pools ----

struct VolleyTest : weapon_test::WeaponFixture {
    // AddBullet takes no arguments and reads the weapon from the play manager, so type and level
    // must be set before the call. They stay set afterwards.
    void Fire(TypeBullet type, int level) {
        gpm->typeBullet = type;
        gpm->bullet = level;
        bm->AddBullet();
    }
    // Bullet4 shots live under a transform of their own, so this list doesn't hold them; Bullets4
    // reads the other pool.
    std::vector<game::Bullet*> Bullets() { return Active<game::Bullet>(bm->transform()); }
    std::vector<game::Bullet4*> Bullets4() { return Active<game::Bullet4>(*bm->trnBullet4Manager); }
};

struct FiredCase {
    TypeBullet type;
    int level;
    // Bullets expected to be active, which is the entry count of the row and not the level.
    int fired;
};

class VolleyCount : public VolleyTest, public ::testing::WithParamInterface<FiredCase> {};

TEST_P(VolleyCount, FiresTheRowsEntriesAndLeavesTheRestFree) {
    const FiredCase& c = GetParam();
    Fire(c.type, c.level);
    // The weapon type decides which of the two pools is looked at, both for the active count and
    // for the child count below.
    const int active = c.type == TypeBullet::Bullet4 ? static_cast<int>(Bullets4().size())
                                                     : static_cast<int>(Bullets().size());
    EXPECT_EQ(active, c.fired);
    // Unused bullets are free at the front for the next volley.
    engine::Transform& pool = c.type == TypeBullet::Bullet4 ? *bm->trnBullet4Manager : bm->transform();
    // The pool grows to the volley size even when the row has fewer entries. Level 14 of Bullet1
    // makes 14 bullets and fires 12; level 0 still makes one.
    const int n = std::max(1, c.level);
    EXPECT_EQ(pool.childCount(), n);
    // The unfired bullets are the first n - fired children: for level 14 those are 0 and 1. For
    // the laser and Bullet5 nothing is fired, so all three must be inactive.
    for (int i = 0; i < n - c.fired; ++i) EXPECT_FALSE(pool.GetChild(i)->gameObject().activeSelf()) << i;
}

INSTANTIATE_TEST_SUITE_P(
    Weapons, VolleyCount,
    ::testing::Values(FiredCase{TypeBullet::Bullet1, 1, 1}, FiredCase{TypeBullet::Bullet2, 1, 1},
                      FiredCase{TypeBullet::Bullet3, 1, 1}, FiredCase{TypeBullet::Bullet4, 1, 1},
                      FiredCase{TypeBullet::Bullet1, 0, 1}, FiredCase{TypeBullet::Bullet2, 4, 3},
                      FiredCase{TypeBullet::Bullet2, 6, 5}, FiredCase{TypeBullet::Bullet3, 9, 5},
                      FiredCase{TypeBullet::Bullet4, 11, 5}, FiredCase{TypeBullet::Bullet1, 11, 10},
                      FiredCase{TypeBullet::Bullet1, 12, 12}, FiredCase{TypeBullet::Bullet1, 14, 12},
                      FiredCase{TypeBullet::BulletLaser, 3, 0}, FiredCase{TypeBullet::Bullet5, 3, 0}),
    [](const ::testing::TestParamInfo<FiredCase>& i) {
        return std::string(game::ToString(i.param.type)) + "_level" + std::to_string(i.param.level);
    });

TEST_F(VolleyTest, EachBulletStartsFromItsEntry) {
    // Level 7 of Bullet1: seven angled bullets, the k-th element of the array from the k-th entry.
    Fire(TypeBullet::Bullet1, 7);
    const auto entries = BulletPatterns::Entries(Table::Fire0, 7);
    ASSERT_EQ(bm->transform().childCount(), 7);
    // Holds the entries no bullet has claimed yet. The pointers go into the local `entries`, which
    // must therefore stay alive and unchanged until the end.
    std::vector<const PatternShot*> unmatched;
    for (const PatternShot& s : entries) unmatched.push_back(&s);
    for (game::Bullet* b : Bullets()) {
        const glm::vec3 p = b->transform().position();
        auto it = std::find_if(unmatched.begin(), unmatched.end(), [&](const PatternShot* s) {
            // The position is compared with the bare offsets of the entry, so the volley has to
            // start from the origin. The heading gets a wider tolerance because it comes back from
            // a rotation through atan2.
            return std::abs(p.x - s->x) < 1e-5f && std::abs(p.y - s->y) < 1e-5f &&
                   std::abs(Heading(b->transform()) - s->r) < 1e-3f;
        });
        // Stops the test when no entry fits, because `it` is dereferenced and erased below.
        ASSERT_NE(it, unmatched.end()) << "bullet at " << p.x << "," << p.y << " heading " << Heading(b->transform());
        EXPECT_FLOAT_EQ(b->speed, (*it)->v);
        EXPECT_FLOAT_EQ(b->damage, (*it)->m);  // power value 1 without a data store
        EXPECT_EQ(b->idBullet, TypeBullet::Bullet1);
        // An entry can be claimed once, so two bullets on the same entry fail even though each
        // would match it.
        unmatched.erase(it);
    }
    // Nothing left over means that every entry was fired too, not only that every bullet had an
    // entry.
    EXPECT_TRUE(unmatched.empty());
}

// Row 1 of Fire3 has speed 15 and power 1.2. The bullet must fly at 7.5 and keep the full 1.2, so
// only the speed is halved.
TEST_F(VolleyTest, Bullet4LevelOneFliesAtHalfItsPatternSpeed) {
    Fire(TypeBullet::Bullet4, 1);
    auto shots = Bullets4();
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_FLOAT_EQ(shots[0]->speed, 7.5f);
    EXPECT_FLOAT_EQ(shots[0]->damage, 1.2f);
    // The shot comes from the pool of Bullet4; the common pool must not even have grown.
    EXPECT_EQ(bm->transform().childCount(), 0);
}

TEST_F(VolleyTest, FreeBulletsAtTheFrontAreReused) {
    Fire(TypeBullet::Bullet2, 20);  // 20 bullets made, 5 of them fired
    Run(2.f);                        // all have left the field
    // The count stays at 20 after the bullets have left: they are switched off and kept, not
    // destroyed.
    ASSERT_EQ(bm->transform().childCount(), 20);
    ASSERT_TRUE(Bullets().empty());
    Fire(TypeBullet::Bullet2, 5);
    EXPECT_EQ(bm->transform().childCount(), 20);
    EXPECT_EQ(Bullets().size(), 5u);
    // The taken bullets went to the back; the free ones stay in front.
    for (int i = 0; i < 15; ++i) EXPECT_FALSE(bm->transform().GetChild(i)->gameObject().activeSelf()) << i;
}

// Each half blocks one condition only. The state goes back to PLAY before the manager is switched
// off, otherwise the pause could be what stops the second shot. A child count of 0 shows that no
// bullet was even made.
TEST_F(VolleyTest, NothingIsFiredOutsidePlayOrWhileTheManagerIsInactive) {
    game::GamePlayManager::state = game::StateGame::PAUSE;
    Fire(TypeBullet::Bullet1, 3);
    EXPECT_EQ(bm->transform().childCount(), 0);
    game::GamePlayManager::state = game::StateGame::PLAY;
    bm->gameObject().SetActive(false);
    Fire(TypeBullet::Bullet1, 3);
    EXPECT_EQ(bm->transform().childCount(), 0);
}

// Both pools are used first, so the single event has to clear the common bullets and the Bullet4
// ones alike.
TEST_F(VolleyTest, TheDisableEventReturnsEveryBulletToItsPool) {
    Fire(TypeBullet::Bullet1, 12);
    Fire(TypeBullet::Bullet4, 5);
    ASSERT_EQ(Bullets().size(), 12u);
    game::EventDispatcher::Post<game::EventID::Disable>();
    EXPECT_TRUE(Bullets().empty());
    EXPECT_TRUE(Bullets4().empty());
}

}  // namespace
