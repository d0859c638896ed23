/*
 * Checks the prize wheel's arithmetic, its curve data and a running wheel, then the countdown
 * label. The static functions are called directly with tables of values, while WheelTest and the
 * last countdown test build a scene and step it by 1/60 s, so results depend on frame counts and
 * not on real time. Those scene tests reset the shared engine::Time before and after themselves,
 * and the wheel's also fixes the random seed. The resource root has to be set before an authored
 * sequence is loaded.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Text.h"
#include "menus/CountdownController.h"
#include "menus/SpinEngine.h"

using game::CountdownController;
using game::SequenceCurve;
using game::SpinEngine;

namespace {

// std::fmod keeps the sign of its first argument, so a negative remainder gets a full turn added:
// -170 becomes 190.
float Wrap(float a) {
    a = std::fmod(a, 360.f);
    return a < 0.f ? a + 360.f : a;
}

// The offset is (index + r) x 45 - 22.5 - z, brought into the range above -180 up to and including
// 180. The value r is the place across the segment, with 0.5 at its centre. For segment 5 at 35
// degrees that is 247.5 - 22.5 - 35 = 190, which becomes -170.
TEST(SpinPlan, OffsetStaysWithinHalfATurn) {
    struct Case {
        int index;
        float r, z, offset;
    };
    const Case cases[] = {
        {0, 0.5f, 0.f, 0.f},       // at rest on segment 0: exactly the authored turn
        {5, 0.5f, 35.f, -170.f},   // 190 would be more than half a turn extra
        {0, 0.5f, 200.f, 160.f},   // -200 the other way
        {3, 0.3f, 90.f, 36.f},     // (3.3 x 45) - 22.5 - 90
        {7, 0.7f, 0.f, -36.f},     // 324 - 360
        {4, 0.5f, 0.f, 180.f},     // exactly half a turn is kept
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "segment " << c.index << " r " << c.r << " at " << c.z);
        EXPECT_NEAR(SpinEngine::PlanOffset(c.index, c.r, c.z, 8), c.offset, 1e-3f);
    }
}

TEST(SpinPlan, HighlightFollowsTheSegmentUnderThePointer) {
    struct Case {
        float wheel, highlight;
    };
    // The highlight angle is the wheel's angle less the nearest multiple of 45: 30 is closest to
    // 45 and gives -15, 359 is closest to 360 and gives -1. Halfway, at 22.5, the lower segment
    // still counts.
    const Case cases[] = {{30.f, -15.f}, {20.f, 20.f}, {0.f, 0.f}, {22.5f, 22.5f}, {23.f, -22.f}, {359.f, -1.f}, {90.f, 0.f}};
    for (const Case& c : cases) EXPECT_NEAR(SpinEngine::HighlightAngle(c.wheel), c.highlight, 1e-3f) << c.wheel;
}

TEST(SpinCurves, DistanceWalksTheStagesAndHoldsTheEnd) {
    SequenceCurve seq;
    auto linear = std::make_shared<engine::AnimationCurve>(engine::AnimationCurve::Linear01());
    seq.curves = {{1.f, 90.f, linear}, {2.f, 270.f, linear}};
    struct Case {
        float t, degrees;
    };
    // At 2 s the first stage has added its 90 degrees and the second is halfway through its 2 s,
    // adding 135, which makes 225. Past the total of 3 s the distance stays at 360.
    const Case cases[] = {{0.f, 0.f}, {0.5f, 45.f}, {1.f, 90.f}, {2.f, 225.f}, {3.f, 360.f}, {10.f, 360.f}};
    for (const Case& c : cases) EXPECT_NEAR(seq.getDistance(c.t), c.degrees, 1e-3f) << c.t;
    SequenceCurve scaled = seq.copy();
    // The first factor applies to the durations and the second to the distances: 3 s become 6 s,
    // and 360 degrees become 180.
    SpinEngine::Scale(scaled, 2.f, 0.5f);
    EXPECT_FLOAT_EQ(scaled.totalDuration(), 6.f);
    EXPECT_FLOAT_EQ(scaled.totalDistance(), 180.f);
    EXPECT_FLOAT_EQ(seq.totalDistance(), 360.f);  // the copy is independent
}

TEST(SpinCurves, TheAuthoredSequenceIsAWholeNumberOfTurns) {
    engine::Resources::SetRoot(VEXAR_SOURCE_DIR "/assets");
    SequenceCurve seq;
    std::string error;
    ASSERT_TRUE(SequenceCurve::Load(seq, &error)) << error;
    ASSERT_GE(seq.curves.size(), 2u);
    const float turns = seq.totalDistance() / 360.f;
    // Whole turns bring the wheel back to where it started, so the planned offset alone decides
    // which segment it lands on.
    EXPECT_NEAR(turns, std::round(turns), 1e-4f);
    EXPECT_GE(turns, 3.f);
    // Stages join without a jerk: the speed leaving one is the speed entering the next.
    for (size_t i = 0; i + 1 < seq.curves.size(); ++i) {
        const auto& a = seq.curves[i];
        const auto& b = seq.curves[i + 1];
        // The leaving speed is the distance covered in the last 2% of a stage divided by that
        // time. The entering speed uses the first 2% of the next stage, where the distance starts
        // from 0 and needs no subtraction. They may differ by a tenth of the entering speed.
        const float out = (a.getDistance(a.duration) - a.getDistance(a.duration * 0.98f)) / (a.duration * 0.02f);
        const float in = b.getDistance(b.duration * 0.02f) / (b.duration * 0.02f);
        EXPECT_NEAR(out, in, 0.1f * in) << "stage " << i;
    }
}

TEST(SpinCurves, BadSequencesAreRefusedNamingTheField) {
    // A valid stage, placed before a bad one so that the message has to name curves[1] and not
    // simply the first entry.
    const char* stage = R"({"duration":1,"distance":360,"keys":[[0,0],[1,1]]})";
    struct Case {
        std::string json;
        std::string field;
    };
    // Each sequence breaks a single rule, so the expected text can come from no other fault. With
    // two keys at 0.5, the fault is reported on the later one, keys[2].
    const Case cases[] = {
        {R"({"curves":[]})", "curves"},
        {R"({"curves":[{"duration":1,"distance":300,"keys":[[0,0],[1,1]]}]})", "whole number of turns"},
        {R"({"curves":[{"duration":0,"distance":360,"keys":[[0,0],[1,1]]}]})", "curves[0].duration"},
        {std::string(R"({"curves":[)") + stage + R"(,{"duration":1,"distance":-360,"keys":[[0,0],[1,1]]}]})",
         "curves[1].distance"},
        {R"({"curves":[{"duration":1,"distance":360,"keys":[[0,0],[1,0.9]]}]})", "must end at [1, 1]"},
        {R"({"curves":[{"duration":1,"distance":360,"keys":[[0,0],[0.5,0.5],[0.5,0.6],[1,1]]}]})",
         "curves[0].keys[2]: times must increase"},
        {R"({"curves":[{"duration":1,"distance":360,"mode":"bouncy","keys":[[0,0],[1,1]]}]})", "curves[0].mode"},
    };
    for (const Case& c : cases) {
        SequenceCurve out;
        std::string error;
        EXPECT_FALSE(SequenceCurve::FromJson(nlohmann::json::parse(c.json), out, &error)) << c.json;
        EXPECT_NE(error.find(c.field), std::string::npos) << c.json << " -> " << error;
    }
}

// A wheel on its own, driven frame by frame.
struct WheelTest : ::testing::Test {
    std::unique_ptr<engine::Scene> scene;
    // The scene owns both objects, so these pointers are valid only until TearDown resets it.
    SpinEngine* wheel = nullptr;
    engine::GameObject* mark = nullptr;
    void SetUp() override {
        engine::Time::Reset();
        engine::Resources::SetRoot(VEXAR_SOURCE_DIR "/assets");
        engine::Random::Seed(11);
        scene = std::make_unique<engine::Scene>("Wheel");
        engine::GameObject* go = scene->CreateObject("Wheel");
        mark = scene->CreateObject("Mark");
        wheel = go->AddComponent<SpinEngine>();
        wheel->mark = &mark->transform();
        scene->Begin();
        // The tests read backupCurve and ask for turns straight after this, so the wheel must have
        // run its start by then.
        scene->Step(1.f / 60.f);
    }
    void TearDown() override {
        scene.reset();
        engine::Time::Reset();
    }
    // Frames until the turn is over and its landing has run.
    int Finish() {
        int frames = 0;
        // The limit of 1800 frames, 30 s, keeps a wheel that never stops from hanging the test.
        while (!wheel->isSpinAvailable() && frames < 60 * 30) {
            scene->Step(1.f / 60.f);
            ++frames;
        }
        scene->Step(1.f / 60.f);
        return frames;
    }
};

TEST_F(WheelTest, EveryPlannedTurnLandsItsSegmentUnderThePointerWithTheHighlightOnIt) {
    int ticks = 0;
    wheel->onSegmentPassed = [&] { ++ticks; };
    // The wheel is not put back between turns, so the 24 plans start from wherever the previous
    // one landed, not just from rest at 0.
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 8; ++i) {
            SCOPED_TRACE(testing::Message() << "round " << round << " segment " << i);
            const int before = ticks;
            const float d = wheel->spinIndex(i);
            ASSERT_GT(d, 0.f);
            EXPECT_FALSE(mark->activeSelf());
            Finish();
            EXPECT_EQ(wheel->SegmentUnderPointer(), i);
            // Inside the segment, at most 0.2 of its width from its centre.
            const float fromCentre = std::remainder(wheel->WheelAngle() - 45.f * static_cast<float>(i), 360.f);
            // A fifth of 45 degrees is 9; the extra half degree allows for rounding in the
            // landing.
            EXPECT_LE(std::abs(fromCentre), 0.2f * 45.f + 0.5f);
            EXPECT_TRUE(mark->activeSelf());
            // The highlight is hidden while the wheel turns. On landing it takes the wheel's
            // distance from the segment's centre as its own angle, so it covers the segment even
            // when the stop is off centre.
            EXPECT_NEAR(std::remainder(mark->transform().localEulerAngles().z - fromCentre, 360.f), 0.f, 0.5f);
            // Several whole turns went past the pointer, each segment ticking.
            EXPECT_GE(ticks - before, 8 * 3);
        }
    }
}

TEST_F(WheelTest, AtRestOnSegmentZeroAPlainTurnIsExactlyTheAuthoredOne) {
    const float authored = wheel->backupCurve.totalDuration();
    const float d = wheel->spinAngle(0.f);
    EXPECT_FLOAT_EQ(d, authored);
    // The working curve equals the authored distance because an offset of 0 leaves nothing to
    // scale.
    EXPECT_FLOAT_EQ(wheel->curve.totalDistance(), wheel->totalDistance);
    Finish();
    EXPECT_NEAR(std::remainder(wheel->WheelAngle(), 360.f), 0.f, 0.05f);
}

TEST_F(WheelTest, AShorterOffsetMakesAShorterTurn) {
    const float authored = wheel->backupCurve.totalDuration();
    const float d = wheel->spinAngle(-170.f);
    // The duration shrinks in proportion to the distance, which keeps the average speed. If the
    // authored distance were 1080 degrees, an offset of -170 would take 910/1080 of the authored
    // time.
    EXPECT_NEAR(d, authored * (wheel->totalDistance - 170.f) / wheel->totalDistance, 1e-3f);
    EXPECT_LT(d, authored);
    Finish();
    EXPECT_NEAR(Wrap(wheel->WheelAngle()), 190.f, 0.05f);
}

TEST_F(WheelTest, ARequestWhileTurningReturnsZeroAndLeavesTheTurnAlone) {
    const float d = wheel->spinIndex(2);
    // Half a second into the turn the wheel is still moving, so both requests below must be
    // refused. A return of 0 marks the refusal, since an accepted turn returns its duration.
    for (int i = 0; i < 30; ++i) scene->Step(1.f / 60.f);
    const float time = wheel->time, duration = wheel->duration;
    EXPECT_EQ(wheel->spinIndex(6), 0.f);
    EXPECT_EQ(wheel->spinAngle(90.f), 0.f);
    EXPECT_FLOAT_EQ(wheel->time, time);
    EXPECT_FLOAT_EQ(wheel->duration, duration);
    EXPECT_FLOAT_EQ(duration, d);
    Finish();
    EXPECT_EQ(wheel->SegmentUnderPointer(), 2);
}

// ---- countdown ----

TEST(Countdown, LabelIsMinutesUnderAnHourAndHoursFromOneHour) {
    struct Case {
        float seconds;
        const char* text;
    };
    // Fractions of a second are cut off, not rounded, so 59.9 gives 00:59, and negative times read
    // as zero. 90061 is 25 x 3600 + 61, hence 25:01:01.
    const Case cases[] = {
        {59.9f, "00:59"},     {125.f, "02:05"},     {3599.f, "59:59"},       {3600.f, "01:00:00"},
        {3725.f, "01:02:05"}, {0.f, "00:00"},       {-2.f, "00:00"},         {86399.f, "23:59:59"},
        // Whole days count as hours rather than vanishing.
        {86400.f, "24:00:00"}, {86525.f, "24:02:05"}, {90061.f, "25:01:01"},
    };
    for (const Case& c : cases) EXPECT_EQ(CountdownController::secondsToString(c.seconds), c.text) << c.seconds;
}

TEST(Countdown, CountsAfterTwoFramesRewritesAndFinishesOnceThenRemovesItself) {
    engine::Time::Reset();
    auto scene = std::make_unique<engine::Scene>("Countdown");
    engine::GameObject* go = scene->CreateObject("Label");
    auto* text = go->AddComponent<engine::Text>();
    auto* cd = go->AddComponent<CountdownController>();
    cd->duration = 61.f;
    int finished = 0;
    cd->onCountFinish.AddListener([&] { ++finished; });
    scene->Begin();
    scene->Step(1.f / 60.f);
    EXPECT_EQ(text->text, "01:01");
    EXPECT_FLOAT_EQ(cd->currentTime, 61.f);  // the first frames do not count
    // Of these 120 frames not all count, so slightly less than 2 s come off the 61. The remaining
    // 59 and a fraction are cut to 00:59.
    for (int i = 0; i < 60 * 2; ++i) scene->Step(1.f / 60.f);
    EXPECT_EQ(text->text, "00:59");
    cd->stop = true;
    const float frozen = cd->currentTime;
    for (int i = 0; i < 60; ++i) scene->Step(1.f / 60.f);
    EXPECT_FLOAT_EQ(cd->currentTime, frozen);
    cd->stop = false;
    // 62 s is more than what remains, so the countdown runs out and frames are left in which a
    // second finish would raise the count.
    for (int i = 0; i < 60 * 62; ++i) scene->Step(1.f / 60.f);
    EXPECT_EQ(finished, 1);
    // Only the component goes; the label's object stays with its final text, so both pointers can
    // still be read.
    EXPECT_EQ(go->GetComponent<CountdownController>(), nullptr);
    EXPECT_EQ(text->text, "00:00");
    scene.reset();
    engine::Time::Reset();
}

}  // namespace
