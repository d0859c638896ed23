/*
 * Checks the geometry of waypoint paths and the component that moves an object along them. A path
 * is sampled by arc length, so a follower can turn speed times elapsed time into a distance and
 * ask for the point there. The follower test registers a straight path four units long, finds it
 * by name and steps Advance by hand, which makes each expected position simple arithmetic.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "levels/paths/PathFollower.h"
#include "levels/paths/PathRegistry.h"

using game::PathFollower;
using game::PathRegistry;
using game::WaypointPath;

TEST(WaypointPath, PassesThroughItsControlPointsAndIsSampledByArcLength) {
    WaypointPath p("bend", {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {4, 3, 0}}, false);
    EXPECT_EQ(p.StartPoint(), glm::vec3(0, 0, 0));
    EXPECT_EQ(p.EndPoint(), glm::vec3(4, 3, 0));
    // every control point lies on the sampled curve
    for (const auto& c : p.controlPoints()) {
        float best = 1e9f;
        for (const auto& s : p.samples()) best = std::min(best, glm::length(s - c));
        EXPECT_LT(best, 1e-5f);
    }
    // equal steps of arc length are equal steps along the curve
    const int n = 200;
    const float step = p.length() / n;
    for (int i = 0; i < n; ++i) {
        float chord = glm::length(p.PointAt(step * (i + 1)) - p.PointAt(step * i));
        // A chord is slightly shorter than the arc it spans, hence the two percent tolerance.
        EXPECT_NEAR(chord, step, step * 0.02f) << i;
    }
    // On an open path, distances outside the range are held at the nearest end instead of
    // wrapping.
    EXPECT_EQ(p.PointAt(-1.f), p.StartPoint());
    EXPECT_EQ(p.PointAt(p.length() + 5.f), p.EndPoint());
}

TEST(WaypointPath, ClosedPathsWrapWithoutASeam) {
    WaypointPath p("ring", {{0, 1, 0}, {1, 0, 0}, {0, -1, 0}, {-1, 0, 0}}, true);
    EXPECT_NEAR(glm::length(p.PointAt(p.length()) - p.PointAt(0.f)), 0.f, 1e-4f);
    EXPECT_NEAR(glm::length(p.PointAt(p.length() + 0.3f) - p.PointAt(0.3f)), 0.f, 1e-4f);
    // a circle-like ring: roughly 2 pi long
    EXPECT_NEAR(p.length(), 6.28f, 0.4f);
}

TEST(PathFollower, SpeedLoopFaceForwardAndTheEndHook) {
    engine::Scene scene("paths");
    PathRegistry::Register(WaypointPath("test_line", {{0, 0, 0}, {0, 4, 0}}, false));
    auto* go = scene.CreateObject("follower");
    auto* f = go->AddComponent<PathFollower>();
    scene.Begin();
    int ends = 0;
    f->onPathEnd = [&](PathFollower&) { ++ends; };
    f->faceForward = true;
    ASSERT_TRUE(f->Follow(" test_line ", 2.f, false)) << "names are trimmed";
    f->Advance(1.f);
    EXPECT_NEAR(go->transform().position().y, 2.f, 1e-4f);
    // forward axis (0,-1) turned to face +y: a half turn
    EXPECT_NEAR(go->transform().eulerAngles().z, 180.f, 1e-2f);
    // Already at 2, another 1.5 s at speed 2 would reach 5; the follower stops at the end, 4, and
    // calls the hook.
    f->Advance(1.5f);
    EXPECT_FALSE(f->isMoving());
    EXPECT_EQ(ends, 1);
    EXPECT_NEAR(go->transform().position().y, 4.f, 1e-4f);
    f->Advance(1.f);
    EXPECT_EQ(ends, 1) << "the hook runs once";

    f->Follow(PathRegistry::Find("test_line"), 2.f, true);
    // 2.5 s at speed 2 is 5 units: one lap of 4 and 1 left over, so y is 1. Passing the end in a
    // loop counts a lap without calling the hook.
    f->Advance(2.5f);
    EXPECT_TRUE(f->isMoving());
    EXPECT_EQ(f->laps(), 1);
    EXPECT_NEAR(go->transform().position().y, 1.f, 1e-4f);
    EXPECT_EQ(ends, 1);

    EXPECT_FALSE(f->Follow("no_such_path", 1.f, false));
    // A failed Follow also ends the looping movement that was still running.
    EXPECT_FALSE(f->isMoving());
}
