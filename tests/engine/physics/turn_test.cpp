#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/physics/PhysicsBody.h"

namespace {

// The short cut for differences within a half turn must give std::remainder's bits everywhere,
// or poses pushed to and pulled from the physics world would drift from what they were.
TEST(TurnBetween, SameBitsAsRemainder) {
    constexpr float kTwoPi = 6.28318530718f;
    const float half = 0.5f * kTwoPi;
    const float inf = std::numeric_limits<float>::infinity();
    const float cases[][2] = {
        {0.f, 0.f},       {-0.f, 0.f},      {0.f, -0.f},      {1.f, 0.5f},       {-3.f, 0.1f},
        {half, 0.f},      {-half, 0.f},     {0.f, half},      {std::nextafter(half, inf), 0.f},
        {std::nextafter(-half, -inf), 0.f}, {std::nextafter(half, 0.f), 0.f},  {3.2f, -3.2f},
        {kTwoPi, 0.f},    {100.f, -250.f},  {1e-30f, -1e-30f}, {inf, 0.f},       {0.f, std::nanf("")},
    };
    for (const auto& c : cases) {
        const float want = std::remainder(c[0] - c[1], kTwoPi);
        const float got = engine::PhysicsBody::TurnBetween(c[0], c[1]);
        EXPECT_EQ(std::bit_cast<std::uint32_t>(got), std::bit_cast<std::uint32_t>(want)) << c[0] << " - " << c[1];
    }
}

}  // namespace
