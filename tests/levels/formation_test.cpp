/*
 * Checks the pure geometry of Formation: where grid slots and meteors lie, which way meteors fall
 * and which points an enemy's entry path passes. No scene is needed, since each call turns numbers
 * into points. The expected values are worked out by hand and compared within a small tolerance,
 * and each path has to end on the slot that GridToVector gives.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "levels/Formation.h"

using game::Formation;
using game::InfoEnemy;

namespace {

void ExpectNear(const glm::vec3& a, const glm::vec3& b, const char* what) {
    EXPECT_NEAR(a.x, b.x, 1e-4f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-4f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-4f) << what;
}

InfoEnemy At(int dx, int dy, int arrow = 1) {
    InfoEnemy e;
    e.dx = dx;
    e.dy = dy;
    e.Arrow = arrow;
    return e;
}

}  // namespace

TEST(Formation, SlotsAndMeteorPoints) {
    struct Case {
        const char* name;
        glm::vec3 got;
        glm::vec3 want;
    } cases[] = {
        {"slot (0,0)", Formation::GridToVector(0, 0, 0.8f, 7), {-2.8f, 0.f, 0.f}},
        {"slot (6,2)", Formation::GridToVector(6, 2, 0.8f, 7), {2.0f, -1.6f, 0.f}},
        {"slot real half-width (3,1) w8", Formation::GridToVector(3, 1, 1.f, 8), {-1.f, -1.f, 0.f}},
        {"meteor kind 1", Formation::GridToVector2(0, 2, 0.8f, 7) + glm::vec3(Formation::MeteorOffset(1), 0, 0),
         {-3.f, 1.6f, 0.f}},
        {"meteor kind 2", Formation::GridToVector2(0, 2, 0.8f, 7) + glm::vec3(Formation::MeteorOffset(2), 0, 0),
         {9.f, 1.6f, 0.f}},
        {"meteor kind 3", Formation::GridToVector2(0, 2, 0.8f, 7) + glm::vec3(Formation::MeteorOffset(3), 0, 0),
         {-15.f, 1.6f, 0.f}},
        {"meteor kind 0 is 'other'", glm::vec3(Formation::MeteorOffset(0), 0, 0), {-12.f, 0.f, 0.f}},
        // x is not scaled by the cell size, the half-width is a whole number
        {"meteor x unscaled", Formation::GridToVector2(5, 1, 2.f, 7), {2.f, 2.f, 0.f}},
    };
    for (const auto& c : cases) ExpectNear(c.got, c.want, c.name);
}

TEST(Formation, MeteorDirections) {
    ExpectNear(Formation::MeteorDirection(1), {0.f, -1.f, 0.f}, "straight down");
    // Kind 2 starts far to the right, so it leans left; kind 7 stands for the remaining kinds and
    // leans right by the same amount.
    ExpectNear(Formation::MeteorDirection(2), glm::normalize(glm::vec3(-3.f, -6.4f, 0.f)), "from the right");
    ExpectNear(Formation::MeteorDirection(7), glm::normalize(glm::vec3(3.f, -6.4f, 0.f)), "from the left");
}

TEST(Formation, ShapeZeroMirrorsOnlyTheFirstThreePoints) {
    const glm::vec3 container(0.5f, 4.f, 0.f);
    const glm::vec2 start(-4.5f, 7.f);  // v = (-5, 3)
    for (int arrow : {1, -1}) {
        auto p = Formation::MovePath0(start, At(6, 2, arrow), container, 0.8f, 7);
        ASSERT_EQ(p.size(), 4u);
        const float a = static_cast<float>(arrow);
        ExpectNear(p[0], {-5.f * a, 3.f, 0.f}, "entry");
        ExpectNear(p[1], {3.f * a, 3.f, 0.f}, "across");
        // The third point already has the slot's height, so the last leg is level.
        ExpectNear(p[2], {3.f * a, -1.6f, 0.f}, "down to the row");
        ExpectNear(p[3], {2.0f, -1.6f, 0.f}, "slot, never mirrored");
    }
}

TEST(Formation, ShapeOneCurvesFromTheStartAndMirrorsOnArrowMinusOne) {
    // slot (0,0) w7 d0.8 = (-2.8, 0); p = (-4.8, 2): a = 0.2, b = -0.2
    auto p = Formation::MovePath1({-4.8f, 2.f}, At(0, 0, 1), 0.8f, 7);
    ASSERT_EQ(p.size(), 7u);
    // a and b are a tenth of the way from start to slot, here (-2.8 + 4.8) / 10 = 0.2 and (0 - 2)
    // / 10 = -0.2. The fourth point, for example, is (-4.8 + 7a, 2 + b) = (-3.4, 1.8).
    const glm::vec3 want[] = {{-4.8f, 2.f, 0}, {-4.4f, 2.6f, 0}, {-3.8f, 2.f, 0}, {-3.4f, 1.8f, 0},
                              {-3.0f, 1.2f, 0}, {-2.9f, 0.8f, 0}, {-2.8f, 0.f, 0}};
    for (int i = 0; i < 7; ++i) ExpectNear(p[static_cast<size_t>(i)], want[i], "shape 1 point");
    auto m = Formation::MovePath1({-4.8f, 2.f}, At(0, 0, -1), 0.8f, 7);
    ExpectNear(m.front(), {4.8f, 2.f, 0.f}, "mirrored start");
    ExpectNear(m.back(), {-2.8f, 0.f, 0.f}, "same slot");
}

TEST(Formation, ShapeTwoPoints) {
    // slot (0,1) w7 d1 = (-3.5, -1); p = (-5.5, 1): a = 0.2, b = -0.2
    auto p = Formation::MovePath2(0, 1, {-5.5f, 1.f}, 1.f, 7);
    ASSERT_EQ(p.size(), 7u);
    // Unlike shape 1, x reaches the slot's column at the fifth point, and the last two legs go
    // straight down.
    const glm::vec3 want[] = {{-5.5f, 1.f, 0}, {-5.1f, 1.6f, 0}, {-4.5f, 1.f, 0}, {-4.1f, 0.4f, 0},
                              {-3.5f, -0.2f, 0}, {-3.5f, -0.6f, 0}, {-3.5f, -1.f, 0}};
    for (int i = 0; i < 7; ++i) ExpectNear(p[static_cast<size_t>(i)], want[i], "shape 2 point");
}

TEST(Formation, TheHalvesSplitDifferentlyInShapesTwoAndOther) {
    struct Case {
        int dx;
        bool shape2Mirrored;  // dx >= width / 2 (whole)
        bool otherFromLeft;   // width * 0.5 >= dx (real)
    } cases[] = {{0, false, true}, {2, false, true}, {3, true, true}, {4, true, false}, {6, true, false}};
    // Column 3 of 7 tells the rules apart: 3 >= 7 / 2 holds with whole numbers, so shape 2 mirrors
    // it, while 3.5 >= 3 still counts as the left half for the other shape.
    for (const auto& c : cases) {
        auto s2 = Formation::MovePath2(c.dx, 0, {-5.f, 1.f}, 0.8f, 7);
        EXPECT_EQ(s2.front().x > 0.f, c.shape2Mirrored) << "shape 2, dx " << c.dx;
        auto other = Formation::MoveDontSort(c.dx, 0, 0.8f, 7);
        ASSERT_EQ(other.size(), 2u);
        // The start lies three cells beyond the first or last column, whatever dx is: (-3 - 3.5) *
        // 0.8 = -5.2 and (9 - 3.5) * 0.8 = 4.4.
        EXPECT_NEAR(other.front().x, c.otherFromLeft ? -5.2f : 4.4f, 1e-4f) << "other, dx " << c.dx;
        EXPECT_NEAR(other.front().y, 0.f, 1e-4f);
        ExpectNear(other.back(), Formation::GridToVector(static_cast<float>(c.dx), 0, 0.8f, 7), "slot");
    }
}

TEST(Formation, EntryPathPicksTheShapeByTypeSort) {
    const InfoEnemy e = At(2, 1);
    EXPECT_EQ(Formation::EntryPath(0, {-4.f, 6.f}, e, {}, 0.8f, 7).size(), 4u);
    EXPECT_EQ(Formation::EntryPath(1, {-4.f, 6.f}, e, {}, 0.8f, 7).size(), 7u);
    EXPECT_EQ(Formation::EntryPath(2, {-4.f, 6.f}, e, {}, 0.8f, 7).size(), 7u);
    // Values outside 0 to 2, even negative ones, fall back to the straight two-point path.
    for (int other : {3, -1, 42}) EXPECT_EQ(Formation::EntryPath(other, {-4.f, 6.f}, e, {}, 0.8f, 7).size(), 2u);
}
