/*
 * Checks which contact callbacks objects receive, and how bodies move, when a scene is stepped.
 * Each test begins a Scene, places objects, steps it by fixed times and then compares the counts
 * in Contacts and the transforms. A parameterised test covers the pairs of body kinds, and the
 * rest cover resting, gravity, activation, destruction, child colliders and layers. Positions are
 * chosen so that overlaps follow from simple sums: a unit box reaches 0.5 from its centre.
 */
#include <gtest/gtest.h>

#include <vector>

#include "PhysicsTestUtil.h"

using namespace engine;
using namespace physics_test;

namespace {

struct PhysicsScene : ::testing::Test {
    // Time is shared by the whole process, so it is reset before each test to keep one test's
    // steps out of the next.
    void SetUp() override { Time::Reset(); }
};

struct PairCase {
    const char* name;
    Kind mover;
    Kind target;
};
// GoogleTest finds this by argument lookup and prints the name for a failing case instead of raw
// bytes.
void PrintTo(const PairCase& c, std::ostream* os) { *os << c.name; }

class PairContacts : public PhysicsScene, public ::testing::WithParamInterface<PairCase> {};

// Each pair the game relies on: the mover is placed by its transform onto the target and back.
TEST_P(PairContacts, OneKindOfEnterAndExitOnBothSides) {
    const PairCase& c = GetParam();
    // One trigger is enough to make the whole pair a trigger pair, so both sides then expect
    // trigger callbacks even if the other collider is solid.
    const bool trigger = IsTrigger(c.mover) || IsTrigger(c.target);
    Scene s;
    s.Begin();
    // The mover's right edge is at -2.5 and the target's left edge at -0.5, so they start 2 units
    // apart and no enter may be counted.
    GameObject* a = MakeBox(s, "mover", c.mover, {-3.f, 0.f});
    GameObject* b = MakeBox(s, "target", c.target, {0.f, 0.f});
    Steps(s, 40);  // long enough for idle bodies to fall asleep
    EXPECT_EQ(Of(a).enters() + Of(b).enters(), 0);

    // The mover now covers 0 to 1 and the target -0.5 to 0.5, a jump straight into a half-unit
    // overlap with no approach in between.
    MoveTo(a, {0.5f, 0.f});
    Steps(s, 3);
    // Each side must hear exactly one enter of the right sort and none of the other, over three
    // frames of contact.
    for (GameObject* go : {a, b}) {
        SCOPED_TRACE(go->name());
        EXPECT_EQ(Of(go).triggerEnter, trigger ? 1 : 0);
        EXPECT_EQ(Of(go).collisionEnter, trigger ? 0 : 1);
    }
    EXPECT_EQ(Of(a).lastOther, b->GetComponent<Collider2D>());
    EXPECT_EQ(Of(b).lastOther, a->GetComponent<Collider2D>());
    if (!trigger) {
        // A collision is told from the receiver's side: gameObject is the other object, while
        // otherCollider is the receiver's own collider.
        const Collision2D& col = Of(a).lastCollision;
        EXPECT_EQ(col.gameObject, b);
        EXPECT_EQ(col.otherCollider, a->GetComponent<Collider2D>());
        EXPECT_GT(col.contactCount, 0);
    }

    MoveTo(a, {-3.f, 0.f});
    // A dynamic target may have been pushed while overlapped, so it is put back too; this restores
    // the 2-unit gap for every pair.
    MoveTo(b, {0.f, 0.f});
    Steps(s, 3);
    for (GameObject* go : {a, b}) {
        SCOPED_TRACE(go->name());
        EXPECT_EQ(Of(go).triggerExit, trigger ? 1 : 0);
        EXPECT_EQ(Of(go).collisionExit, trigger ? 0 : 1);
        // The enter total is still 1, so neither the lasting overlap nor the separation produced a
        // second enter.
        EXPECT_EQ(Of(go).enters(), 1);
    }
}

// The lambda makes each case's name part of the test name, so names must be unique and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Physics, PairContacts,
    ::testing::Values(PairCase{"DrivenTriggerVsDrivenSolid", Kind::DrivenTrigger, Kind::DrivenSolid},
                      PairCase{"DrivenTriggerVsDrivenTrigger", Kind::DrivenTrigger, Kind::DrivenTrigger},
                      PairCase{"DrivenTriggerVsDynamic", Kind::DrivenTrigger, Kind::DynamicSolid},
                      PairCase{"DynamicTriggerVsDrivenSolid", Kind::DynamicTrigger, Kind::DrivenSolid},
                      PairCase{"DrivenSolidVsDynamic", Kind::DrivenSolid, Kind::DynamicSolid},
                      PairCase{"DrivenSolidVsDrivenSolid", Kind::DrivenSolid, Kind::DrivenSolid},
                      PairCase{"DynamicVsDynamic", Kind::DynamicSolid, Kind::DynamicSolid},
                      PairCase{"DynamicVsStatic", Kind::DynamicSolid, Kind::StaticSolid},
                      PairCase{"DrivenTriggerVsStatic", Kind::DrivenTrigger, Kind::StaticSolid},
                      PairCase{"KinematicVsDrivenTrigger", Kind::KinematicSolid, Kind::DrivenTrigger},
                      PairCase{"KinematicVsDrivenSolid", Kind::KinematicSolid, Kind::DrivenSolid},
                      PairCase{"KinematicTriggerVsKinematic", Kind::KinematicTrigger, Kind::KinematicSolid},
                      PairCase{"KinematicVsDynamic", Kind::KinematicSolid, Kind::DynamicSolid}),
    [](const ::testing::TestParamInfo<PairCase>& i) { return std::string(i.param.name); });

// Falling loot lands on the ground line and comes to rest there, whether the line has a static
// body or none at all.
TEST_F(PhysicsScene, LootFallsAndRestsOnTheGroundLine) {
    for (Kind ground : {Kind::StaticSolid, Kind::DrivenSolid}) {
        SCOPED_TRACE(static_cast<int>(ground));
        Scene s;
        s.Begin();
        GameObject* line = MakeBox(s, "NenDuoi", ground, {0.f, -5.f}, {8.f, 0.2f});
        GameObject* coin = s.CreateObject("Gold");
        coin->transform().SetPosition({0.5f, 0.f, 3.f});
        coin->AddComponent<Contacts>();
        auto* rb = coin->AddComponent<Rigidbody2D>();
        coin->AddComponent<CircleCollider2D>()->SetRadius(0.2f);
        rb->SetDrag(0.5f);
        rb->SetAngularDrag(0.5f);
        rb->SetVelocity({1.f, 3.f});
        rb->AddTorque(10.f);

        // The coin starts at y = 0, and its lowest centre is kept on each frame because its final
        // position alone would not show a dip through the line.
        float lowest = 0.f;
        int frames = 0;
        bool rested = false;
        // Gives up after 600 frames, 10 simulated seconds, so a coin that never settles fails the
        // test instead of hanging it.
        for (; frames < 600 && !rested; ++frames) {
            s.Step(1 / 60.f);
            lowest = std::min(lowest, coin->transform().position().y);
            const glm::vec2 v = rb->velocity();
            // At rest means a speed below 1e-5, compared squared to avoid a root. The contact is
            // required as well, so a slow moment in the air does not count.
            rested = Of(coin).collisionEnter > 0 && v.x * v.x + v.y * v.y < 1e-10f;
        }
        EXPECT_TRUE(rested) << "still moving after " << frames << " frames";
        // Still 1 after settling: small bounces or a body going to sleep must not show up as new
        // enters.
        EXPECT_EQ(Of(coin).collisionEnter, 1);
        EXPECT_EQ(Of(line).collisionEnter, 1);
        EXPECT_EQ(Of(coin).triggerEnter + Of(line).triggerEnter, 0);
        EXPECT_EQ(Of(coin).lastCollision.gameObject, line);
        EXPECT_GT(Of(coin).lastCollision.contacts[0].normal.y, 0.9f);  // pushed up, away from the line
        EXPECT_LT(Of(line).lastCollision.contacts[0].normal.y, -0.9f);
        // The resting centre is the line's centre plus half its 0.2 thickness plus the coin's
        // radius: -5 + 0.1 + 0.2 = -4.7.
        EXPECT_NEAR(coin->transform().position().y, -5.f + 0.1f + 0.2f, 0.03f);
        EXPECT_GT(lowest, -5.f);
        // The simulation is flat, so the z given at the start must come through the position
        // updates unchanged.
        EXPECT_EQ(coin->transform().position().z, 3.f);
        EXPECT_EQ(line->transform().position(), glm::vec3(0.f, -5.f, 0.f));  // never pushed
    }
}

TEST_F(PhysicsScene, TransformMovedBodyIsNotPushedByLoot) {
    Scene s;
    s.Begin();
    GameObject* ship = MakeBox(s, "ship", Kind::DrivenSolid, {0.f, 0.f});
    GameObject* loot = MakeBox(s, "loot", Kind::DynamicSolid, {-3.f, 0.f});
    // The gap between the facing edges is 2 units, so at 20 units per second the loot arrives
    // after about 0.1 s, or 6 frames, well within the 30 that are run.
    loot->GetComponent<Rigidbody2D>()->SetVelocity({20.f, 0.f});
    Steps(s, 30);
    EXPECT_EQ(Of(ship).collisionEnter, 1);
    EXPECT_NEAR(Of(ship).lastCollision.relativeVelocity.x, 20.f, 0.5f);  // the other's minus its own
    EXPECT_NEAR(Of(loot).lastCollision.relativeVelocity.x, -20.f, 0.5f);
    EXPECT_GT(Of(ship).lastCollision.contacts[0].normal.x, 0.9f);  // from the loot towards the ship
    // Touching boxes have centres 1 apart, so a centre left of -0.9 leaves at most 0.1 of overlap.
    EXPECT_LT(loot->transform().position().x, -0.9f);              // bounced back off the ship
    // Compared exactly, since a body without a rigidbody must keep the very position its transform
    // was given.
    EXPECT_EQ(ship->transform().position(), glm::vec3(0.f));
    EXPECT_EQ(Physics2D::OverlapPoint({0.f, 0.f}), ship->GetComponent<Collider2D>());
}

TEST_F(PhysicsScene, GravityIsSettable) {
    Scene s;
    s.Begin();
    // Gravity scale is passed as 1 because MakeBox otherwise turns gravity off.
    GameObject* loot = MakeBox(s, "loot", Kind::DynamicSolid, {0.f, 0.f}, {1.f, 1.f}, 1.f);
    EXPECT_EQ(Physics2D::gravity(), glm::vec2(0.f, -9.81f));
    // Set after the box exists, so the change has to reach a body that is already in the scene.
    Physics2D::SetGravity({2.f, 0.f});
    for (int i = 0; i < 50; ++i) s.Step(0.02f);
    // 50 steps of 0.02 s make 1 s, so x = 2 * 1 / 2 = 1. Stepwise integration that updates
    // velocity first would give 1.02, which the tolerance allows.
    EXPECT_NEAR(loot->transform().position().x, 1.f, 0.05f);  // x = g t^2 / 2
    EXPECT_NEAR(loot->transform().position().y, 0.f, 1e-4f);
}

TEST_F(PhysicsScene, KinematicBodyMovesByItsVelocity) {
    Scene s;
    s.Begin();
    GameObject* missile = MakeBox(s, "missile", Kind::KinematicSolid, {0.f, 0.f});
    missile->GetComponent<Rigidbody2D>()->SetVelocity({0.f, -2.f});
    for (int i = 0; i < 50; ++i) s.Step(0.02f);
    // One second at -2 units per second; the tolerance is tighter than for gravity because
    // constant velocity adds no integration error.
    EXPECT_NEAR(missile->transform().position().y, -2.f, 1e-3f);
}

TEST_F(PhysicsScene, ReactivatedObjectStartsANewEnter) {
    Scene s;
    s.Begin();
    GameObject* bullet = MakeBox(s, "bullet", Kind::DrivenTrigger, {0.f, 0.f});
    // The enemy covers -0.3 to 0.7 and the bullet -0.5 to 0.5. Neither moves in this test, so
    // later callbacks come from the activation changes alone.
    GameObject* enemy = MakeBox(s, "enemy", Kind::DrivenSolid, {0.2f, 0.f});
    Steps(s, 2);
    ASSERT_EQ(Of(bullet).triggerEnter, 1);

    bullet->SetActive(false);
    Steps(s, 40);
    EXPECT_EQ(Of(enemy).triggerExit, 1);
    // x = -0.4 is inside the bullet's box but left of the enemy's edge at -0.3, so only the bullet
    // could be found here.
    EXPECT_EQ(Physics2D::OverlapPoint({-0.4f, 0.f}), nullptr);  // a disabled body is out of queries too

    bullet->SetActive(true);
    Steps(s, 2);
    // The pair is counted afresh on both sides, although the boxes lie exactly where they were
    // before.
    EXPECT_EQ(Of(bullet).triggerEnter, 2);
    EXPECT_EQ(Of(enemy).triggerEnter, 2);
    EXPECT_EQ(Of(bullet).collisionEnter + Of(enemy).collisionEnter, 0);
}

// A bullet over two enemies at once hits the first and leaves: the second pair is dropped.
TEST_F(PhysicsScene, DeactivatingInsideACallbackIsSafe) {
    Scene s;
    s.Begin();
    GameObject* bullet = MakeBox(s, "bullet", Kind::DrivenTrigger, {-3.f, 0.f});
    // The enemies cover -0.8 to 0.2 and -0.2 to 0.8, so a bullet at 0 overlaps both in the same
    // step. They also overlap each other, but as solids, which leaves the trigger counts to the
    // bullet alone.
    GameObject* e1 = MakeBox(s, "e1", Kind::DrivenSolid, {-0.3f, 0.f});
    GameObject* e2 = MakeBox(s, "e2", Kind::DrivenSolid, {0.3f, 0.f});
    Of(bullet).onEnter = [&](Collider2D*) { bullet->SetActive(false); };
    Steps(s, 2);
    MoveTo(bullet, {0.f, 0.f});
    Steps(s, 3);
    EXPECT_EQ(Of(bullet).triggerEnter, 1);
    // Summed because the order in which the two pairs are reported is not part of the rule; only
    // one may be.
    EXPECT_EQ(Of(e1).triggerEnter + Of(e2).triggerEnter, 1);
    EXPECT_EQ(Of(e1).triggerExit + Of(e2).triggerExit, 1);  // the one that saw the bullet sees it go
}

TEST_F(PhysicsScene, DestroyingInsideACallbackIsSafe) {
    Scene s;
    s.Begin();
    GameObject* bullet = MakeBox(s, "bullet", Kind::DrivenTrigger, {-3.f, 0.f});
    GameObject* enemy = MakeBox(s, "enemy", Kind::DynamicSolid, {0.f, 0.f});
    GameObject* other = MakeBox(s, "other", Kind::DrivenSolid, {0.1f, 0.f});
    // These are taken before anything is destroyed and turn false once their object is gone; the
    // raw pointers must not be read to find that out.
    Ref<GameObject> bulletRef(bullet), enemyRef(enemy), otherRef(other);
    // The running function is a member of the bullet's own Contacts, so the bullet has to outlive
    // this call, whereas the object it met is destroyed on the spot.
    Of(bullet).onEnter = [&](Collider2D* c) {
        s.DestroyImmediate(&c->gameObject());  // whichever it met first goes at once
        bullet->SetActive(false);
        Destroy(bullet);
    };
    Steps(s, 2);
    MoveTo(bullet, {0.f, 0.f});
    Steps(s, 3);
    EXPECT_FALSE(bulletRef);
    EXPECT_NE(static_cast<bool>(enemyRef), static_cast<bool>(otherRef));  // exactly one destroyed
}

TEST_F(PhysicsScene, TurningIntoATriggerWhileOverlappingSwitchesTheKind) {
    Scene s;
    s.Begin();
    GameObject* ship = MakeBox(s, "ship", Kind::DrivenSolid, {0.f, 0.f});
    GameObject* enemy = MakeBox(s, "enemy", Kind::DrivenSolid, {0.5f, 0.f});
    Steps(s, 2);
    ASSERT_EQ(Of(ship).collisionEnter, 1);
    // Nothing moves, so the flag alone must end the collision and start a trigger contact. Both
    // objects hear this, not just the one that changed.
    ship->GetComponent<Collider2D>()->SetIsTrigger(true);  // the shield comes up
    Steps(s, 2);
    for (GameObject* go : {ship, enemy}) {
        EXPECT_EQ(Of(go).collisionExit, 1);
        EXPECT_EQ(Of(go).triggerEnter, 1);
        EXPECT_EQ(Of(go).collisionEnter, 1);
    }
}

TEST_F(PhysicsScene, ScaleAndOffsetShapeTheCollider) {
    Scene s;
    s.Begin();
    GameObject* a = MakeBox(s, "a", Kind::DrivenTrigger, {0.f, 0.f});
    // The left edge of b is at 1.1, while a reaches only 0.5 at first.
    GameObject* b = MakeBox(s, "b", Kind::DrivenSolid, {1.6f, 0.f});
    Steps(s, 2);
    EXPECT_EQ(Of(a).triggerEnter, 0);
    a->transform().SetLocalScale({2.f, 1.f, 1.f});             // reaches x = 1, still short of 1.1
    // The offset is scaled with the object: 0.2 * 2 = 0.4, added to the half width of 1, gives
    // 1.4.
    a->GetComponent<BoxCollider2D>()->SetOffset({0.2f, 0.f});  // now reaches 1.4
    Steps(s, 2);
    EXPECT_EQ(Of(a).triggerEnter, 1);
    // The box now spans 0.44 - 1.1 = -0.66 to 0.44 + 1.1 = 1.54, which is why the point at -0.6
    // below belongs to a.
    a->transform().SetLocalScale({2.2f, 1.f, 1.f});  // grows while touching: no new enter
    Steps(s, 2);
    EXPECT_EQ(Of(a).triggerEnter, 1);
    EXPECT_EQ(Of(a).triggerExit, 0);
    std::vector<Collider2D*> out;
    EXPECT_EQ(Physics2D::OverlapPointAll({1.3f, 0.f}, out), 2);
    EXPECT_EQ(Physics2D::OverlapPoint({-0.6f, 0.f}), a->GetComponent<Collider2D>());
    EXPECT_EQ(Physics2D::OverlapPoint({2.f, 0.f}), b->GetComponent<Collider2D>());
}

// Colliders on a child of a rigidbody move with it; both objects hear about its contacts.
TEST_F(PhysicsScene, ChildColliderMovesWithParentBody) {
    Scene s;
    s.Begin();
    GameObject* enemy = s.CreateObject("enemy");
    enemy->AddComponent<Contacts>();
    auto* rb = enemy->AddComponent<Rigidbody2D>();
    rb->SetGravityScale(0.f);
    // The child has a collider but no Rigidbody2D of its own, so its collider belongs to the
    // parent's body.
    GameObject* hit = s.CreateObject("hit", &enemy->transform());
    hit->transform().SetLocalPosition({1.f, 0.f, 0.f});
    hit->AddComponent<Contacts>();
    hit->AddComponent<CircleCollider2D>()->SetRadius(0.25f);
    GameObject* bullet = MakeBox(s, "bullet", Kind::DrivenTrigger, {3.f, 0.f}, {0.2f, 0.2f});
    rb->SetVelocity({2.f, 0.f});
    // In one second the circle's centre goes from x = 1 to about 3. It meets the bullet's left
    // edge at 2.9 once the centre reaches 2.65, after about 50 frames.
    Steps(s, 60);
    EXPECT_GT(hit->transform().position().x, 2.5f);
    EXPECT_EQ(Of(bullet).triggerEnter, 1);
    EXPECT_EQ(Of(hit).triggerEnter, 1);
    EXPECT_EQ(Of(enemy).triggerEnter, 1);
    // The bullet is given the collider it touched, on the child, and not the object that owns the
    // body.
    EXPECT_EQ(Of(bullet).lastOther, hit->GetComponent<Collider2D>());
}

TEST_F(PhysicsScene, PartsOfOneEntityDoNotTouchEachOther) {
    Scene s;
    s.Begin();
    GameObject* boss = MakeBox(s, "boss", Kind::DrivenTrigger, {0.f, 0.f}, {2.f, 2.f});
    // Neither object has a rigidbody, so being parent and child is what must keep these boxes from
    // making a pair.
    GameObject* part = s.CreateObject("part", &boss->transform());
    part->AddComponent<Contacts>();
    part->AddComponent<BoxCollider2D>();
    Steps(s, 3);
    EXPECT_EQ(Of(boss).enters() + Of(part).enters(), 0);
}

TEST_F(PhysicsScene, CollidersAddedBeforeTheirRigidbodyJoinIt) {
    Scene s;
    s.Begin();
    GameObject* coin = s.CreateObject("coin");
    coin->AddComponent<BoxCollider2D>();
    auto* rb = coin->AddComponent<Rigidbody2D>();  // added second, while running
    Steps(s, 30);
    // Half a second of free fall at 9.81 is about 1.2 units, so -0.3 is a loose bound that only
    // shows that the body falls.
    EXPECT_LT(coin->transform().position().y, -0.3f);
    EXPECT_EQ(coin->GetComponent<Collider2D>()->attachedRigidbody(), rb);
    // The collider was added first and on its own; once it joins the rigidbody, just one body may
    // remain.
    EXPECT_EQ(s.GetSystem<PhysicsWorld>()->activeBodyCount(), 1);
}

}  // namespace

// Loot passes through a solid on an ignored layer, with no callback on either side, and still
// lands on the ground line.
TEST_F(PhysicsScene, IgnoredLayersMakeNoContact) {
    // The layer table is set before the scene exists and is not tied to it, so it is cleared here
    // and again at the end to keep the rule away from other tests.
    Physics2D::ResetLayerCollisions();
    Physics2D::IgnoreLayerCollision(10, 0);
    Scene s;
    s.Begin();
    GameObject* enemy = MakeBox(s, "Enemy", Kind::DrivenSolid, {0.f, -2.f}, {2.f, 0.5f});
    GameObject* line = MakeBox(s, "NenDuoi", Kind::StaticSolid, {0.f, -5.f}, {8.f, 0.2f});
    // Layer 11 is outside the ignored pair of 10 and 0, so the line still stops the coin while the
    // enemy, whose layer is never set, does not.
    line->SetLayer(11);
    GameObject* coin = s.CreateObject("Gold");
    coin->SetLayer(10);
    coin->transform().SetPosition({0.f, 0.f, 0.f});
    coin->AddComponent<Contacts>();
    coin->AddComponent<Rigidbody2D>();
    coin->AddComponent<CircleCollider2D>()->SetRadius(0.2f);
    // Falling 4.7 units takes about 1 s, so 3 s leave time to land and settle.
    Steps(s, 180);
    EXPECT_EQ(Of(enemy).collisionEnter + Of(enemy).triggerEnter, 0);
    EXPECT_EQ(Of(coin).collisionEnter, 1);
    EXPECT_EQ(Of(coin).lastCollision.gameObject, line);
    EXPECT_NEAR(coin->transform().position().y, -5.f + 0.1f + 0.2f, 0.05f);
    Physics2D::ResetLayerCollisions();
}
