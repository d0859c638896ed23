/*
 * Checks point, box and ray queries against colliders placed in a scene that these tests never
 * step. Queries therefore have to see new objects, moved transforms, changed layers and disabled
 * colliders at once. The fixture owns the scene, each test fills it, and the expected distances
 * follow from box edges half a unit from their centres.
 */
#include <gtest/gtest.h>

#include <vector>

#include "PhysicsTestUtil.h"

using namespace engine;
using namespace physics_test;

namespace {

struct Queries : ::testing::Test {
    void SetUp() override {
        Time::Reset();
        s.Begin();
    }
    Scene s;
};

TEST_F(Queries, NoWorldFindsNothing) {
    // Starts with one stale entry, to show that the query empties the list even when there is
    // nothing to search.
    std::vector<Collider2D*> out{nullptr};
    EXPECT_EQ(Physics2D::OverlapPoint({0.f, 0.f}), nullptr);
    EXPECT_EQ(Physics2D::OverlapBoxAll({0.f, 0.f}, {7.2f, 12.8f}, 0.f, out), 0);
    EXPECT_TRUE(out.empty());
    EXPECT_FALSE(Physics2D::Raycast({0.f, 0.f}, {0.f, 1.f}));
    EXPECT_EQ(Physics2D::gravity(), glm::vec2(0.f, -9.81f));
}

// The pointer finds the ship, which is moved by its transform, at once and without a step.
TEST_F(Queries, PointHitsTransformMovedColliders) {
    GameObject* ship = s.CreateObject("ship");
    auto* poly = ship->AddComponent<PolygonCollider2D>();
    // The vertex at (0, -0.2) cuts a notch into the base. A convex hull would fill it, so the miss
    // at (0, -0.4) shows that the real outline is used.
    poly->SetPoints({{0.f, 0.5f}, {0.5f, -0.5f}, {0.f, -0.2f}, {-0.5f, -0.5f}});  // concave arrow
    GameObject* pickup = MakeBox(s, "pickup", Kind::DrivenTrigger, {2.f, 2.f});
    EXPECT_EQ(Physics2D::OverlapPoint({0.f, 0.2f}), poly);
    EXPECT_EQ(Physics2D::OverlapPoint({0.35f, -0.35f}), poly);
    EXPECT_EQ(Physics2D::OverlapPoint({0.f, -0.4f}), nullptr);  // inside the notch
    EXPECT_EQ(Physics2D::OverlapPoint({2.f, 2.f}), pickup->GetComponent<Collider2D>());

    MoveTo(ship, {-1.f, -4.f});
    // This is the earlier hit at (0, 0.2) carried along by the move of (-1, -4).
    EXPECT_EQ(Physics2D::OverlapPoint({-1.f, -3.8f}), poly);
    EXPECT_EQ(Physics2D::OverlapPoint({0.f, 0.2f}), nullptr);
    ship->SetLayer(3);
    EXPECT_EQ(Physics2D::OverlapPoint({-1.f, -3.8f}, Physics2D::LayerBit(2)), nullptr);
    EXPECT_EQ(Physics2D::OverlapPoint({-1.f, -3.8f}, Physics2D::LayerBit(3)), poly);
    poly->SetEnabled(false);
    EXPECT_EQ(Physics2D::OverlapPoint({-1.f, -3.8f}), nullptr);
}

// The rocket's field-wide box: every collider inside, triggers included, none outside.
TEST_F(Queries, FieldWideBoxFindsEverythingInsideOnce) {
    // The query box spans 3.6 either side in x and 6.4 in y. Partial overlap is enough: c covers x
    // from 3 to 4 and y from -6.8 to -5.8.
    std::vector<GameObject*> inside = {
        MakeBox(s, "a", Kind::DrivenTrigger, {-3.f, 6.f}), MakeBox(s, "b", Kind::DrivenSolid, {0.f, 0.f}),
        MakeBox(s, "c", Kind::DynamicSolid, {3.5f, -6.3f}),  // straddles a corner
    };
    // Its lower edge is at 7.5, above the box's top at 6.4.
    GameObject* outside = MakeBox(s, "out", Kind::DrivenSolid, {0.f, 8.f});
    GameObject* multi = s.CreateObject("multi");  // a concave outline split into pieces counts once
    MoveTo(multi, {-2.f, 2.f});
    multi->AddComponent<PolygonCollider2D>()->SetPoints(
        {{0.f, 0.f}, {2.f, 0.f}, {2.f, 2.f}, {1.5f, 2.f}, {1.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 2.f}, {0.f, 2.f}});
    ASSERT_GT(multi->GetComponent<Collider2D>()->shapeCount(), 1);
    inside.push_back(multi);

    std::vector<Collider2D*> out;
    // Room for 16 means four results need no new allocation, so an unchanged data pointer shows
    // that the query reuses the caller's buffer.
    out.reserve(16);
    const Collider2D* const* data = out.data();
    EXPECT_EQ(Physics2D::OverlapBoxAll({0.f, 0.f}, {7.2f, 12.8f}, 0.f, out), 4);
    EXPECT_EQ(out.data(), data);
    for (GameObject* go : inside) EXPECT_EQ(std::count(out.begin(), out.end(), go->GetComponent<Collider2D>()), 1);
    EXPECT_EQ(std::count(out.begin(), out.end(), outside->GetComponent<Collider2D>()), 0);

    inside[0]->SetLayer(5);
    EXPECT_EQ(Physics2D::OverlapBoxAll({0.f, 0.f}, {7.2f, 12.8f}, 0.f, ~Physics2D::LayerBit(5), out), 3);
    // Turned by 90 degrees, the box is 10 wide and 1 tall and meets only b. Unturned, it would
    // also reach the right arm of multi, which spans x from -0.5 to 0.
    EXPECT_EQ(Physics2D::OverlapBoxAll({0.f, 0.f}, {1.f, 10.f}, 90.f, Physics2D::AllLayers, out), 1);  // turned
    EXPECT_EQ(out[0], inside[1]->GetComponent<Collider2D>());
}

struct RayCase {
    const char* name;
    std::uint32_t mask;
    const char* expected;  // nullptr: no hit
    float distance;
};
void PrintTo(const RayCase& c, std::ostream* os) { *os << c.name; }

class LaserCast : public Queries, public ::testing::WithParamInterface<RayCase> {};

// The laser casts 12 units up from the ship against a layer mask and takes the first hit.
TEST_P(LaserCast, FirstHitOnTheMask) {
    const RayCase& c = GetParam();
    GameObject* ship = MakeBox(s, "ship", Kind::DrivenSolid, {0.f, 0.f});  // the cast starts inside
    ship->SetLayer(8);
    MakeBox(s, "near", Kind::DrivenSolid, {0.f, 3.f})->SetLayer(9);
    MakeBox(s, "far", Kind::DrivenTrigger, {0.2f, 6.f})->SetLayer(10);
    // The near face is at 12.5, just past the end of the 12-unit line, so it is missed even when
    // the mask selects it.
    MakeBox(s, "beyond", Kind::DrivenSolid, {0.f, 13.f})->SetLayer(11);
    // Shares a layer with "near" but spans x from 1.5 to 2.5, so the line at x = 0 passes it by.
    MakeBox(s, "aside", Kind::DrivenSolid, {2.f, 1.f})->SetLayer(9);

    const RaycastHit2D hit = Physics2D::Linecast({0.f, 0.f}, {0.f, 12.f}, c.mask);
    if (!c.expected) {
        EXPECT_FALSE(hit);
        return;
    }
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.collider->gameObject().name(), c.expected);
    EXPECT_NEAR(hit.distance, c.distance, 1e-4f);
    EXPECT_NEAR(hit.point.y, c.distance, 1e-4f);
    // The fraction is the share of the whole line, for example 2.5 / 12 = 0.208 for "near".
    EXPECT_NEAR(hit.fraction, c.distance / 12.f, 1e-4f);
    EXPECT_NEAR(hit.normal.y, c.distance > 0.f ? -1.f : -1.f, 1e-4f);
}

// Hits are at the lower faces: 3 - 0.5 = 2.5 and 6 - 0.5 = 5.5. With all layers on, the ship
// around the starting point is itself the first hit, at distance 0.
INSTANTIATE_TEST_SUITE_P(Physics, LaserCast,
                         ::testing::Values(RayCase{"Nearest", ~Physics2D::LayerBit(8), "near", 2.5f},
                                           RayCase{"TriggerBehind", Physics2D::LayerBit(10), "far", 5.5f},
                                           RayCase{"OutOfReach", Physics2D::LayerBit(11), nullptr, 0.f},
                                           RayCase{"StartsInside", Physics2D::AllLayers, "ship", 0.f},
                                           RayCase{"EmptyMask", 0u, nullptr, 0.f}),
                         [](const ::testing::TestParamInfo<RayCase>& i) { return std::string(i.param.name); });

TEST_F(Queries, RaycastDirectionAndDistance) {
    MakeBox(s, "wall", Kind::StaticSolid, {5.f, 0.f});
    // The direction has length 3, yet the distance comes back as 4.5 world units and not 1.5
    // multiples of the direction.
    const RaycastHit2D hit = Physics2D::Raycast({0.f, 0.f}, {3.f, 0.f});
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit.distance, 4.5f, 1e-4f);
    EXPECT_NEAR(hit.normal.x, -1.f, 1e-4f);
    // The wall's face is at 4.5, beyond the limit of 4.
    EXPECT_FALSE(Physics2D::Raycast({0.f, 0.f}, {1.f, 0.f}, 4.f));
    EXPECT_FALSE(Physics2D::Raycast({0.f, 0.f}, {-1.f, 0.f}));
}

}  // namespace
