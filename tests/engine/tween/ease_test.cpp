/*
 * Checks the pure maths under the tweens, with no scene or clock involved. Ease functions are
 * compared with hand-computed points, and curves are sampled on, between and outside their keys.
 */
#include <gtest/gtest.h>

#include "engine/tween/AnimationCurve.h"
#include "engine/tween/Ease.h"

using namespace engine;

namespace {

struct EaseCase {
    Ease ease;
    float t;
    float expected;
};

TEST(EaseTest, Values) {
    // OutQuad is 1 - (1 - t)^2, so 0.25 gives 1 - 0.5625 = 0.4375. OutBack at 0.5 is already above
    // 1, because it overshoots before settling.
    const EaseCase cases[] = {
        {Ease::Linear, 0.25f, 0.25f},   {Ease::InQuad, 0.5f, 0.25f},     {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::OutQuad, 0.25f, 0.4375f}, {Ease::InOutQuad, 0.25f, 0.125f}, {Ease::InOutQuad, 0.75f, 0.875f},
        {Ease::InOutQuad, 0.5f, 0.5f},  {Ease::OutBack, 0.5f, 1.0876975f},
    };
    for (const auto& c : cases) EXPECT_NEAR(EaseValue(c.ease, c.t), c.expected, 1e-5f) << int(c.ease) << " at " << c.t;
    for (Ease e : {Ease::Linear, Ease::InQuad, Ease::OutQuad, Ease::InOutQuad, Ease::OutBack}) {
        EXPECT_NEAR(EaseValue(e, 0.f), 0.f, 1e-6f) << int(e);
        EXPECT_NEAR(EaseValue(e, 1.f), 1.f, 1e-6f) << int(e);
    }
}

TEST(EaseTest, OutBackOvershootsByTenPercent) {
    float peak = 0.f;
    for (int i = 0; i <= 1000; ++i) peak = std::max(peak, EaseValue(Ease::OutBack, i / 1000.f));
    EXPECT_NEAR(peak, 1.1f, 0.001f);
    // A larger overshoot goes further.
    EXPECT_GT(EaseValue(Ease::OutBack, 0.7f, 3.f), EaseValue(Ease::OutBack, 0.7f));
}

TEST(AnimationCurveTest, LinearAndSmoothKeys) {
    AnimationCurve lin({{1.f, 10.f}, {0.f, 0.f}, {2.f, 10.f}}, CurveMode::Linear);  // sorted on construction
    EXPECT_FLOAT_EQ(lin.Evaluate(0.25f), 2.5f);
    EXPECT_FLOAT_EQ(lin.Evaluate(1.5f), 10.f);
    EXPECT_FLOAT_EQ(lin.Evaluate(-1.f), 0.f);  // held outside the keys
    EXPECT_FLOAT_EQ(lin.Evaluate(5.f), 10.f);

    AnimationCurve smooth = AnimationCurve::EaseInOut01();
    EXPECT_FLOAT_EQ(smooth.Evaluate(0.5f), 0.5f);
    // 3 * 0.25^2 - 2 * 0.25^3 = 0.1875 - 0.03125.
    EXPECT_NEAR(smooth.Evaluate(0.25f), 0.15625f, 1e-6f);  // flat ends: smoothstep
    // An interior key takes its tangent from its neighbours, so the curve passes it without a kink.
    AnimationCurve three({{0.f, 0.f}, {0.5f, 0.5f}, {1.f, 1.f}});
    EXPECT_NEAR(three.Evaluate(0.5f), 0.5f, 1e-6f);
    // Central difference over the middle key: its neighbours rise 1 over a span of 1, so the slope
    // there must be 1.
    EXPECT_NEAR((three.Evaluate(0.501f) - three.Evaluate(0.499f)) / 0.002f, 1.f, 1e-2f);

    // A curve without keys evaluates to 0 instead of reading a missing key.
    EXPECT_FLOAT_EQ(AnimationCurve().Evaluate(0.3f), 0.f);
}

}  // namespace
