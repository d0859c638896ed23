/*
 * Exercises sequences, which own their child tweens and play them on a single clock. Children are
 * built first and handed over with Append or Join, after which the manager counts just the
 * sequence. The tests follow a string log and object positions through playing, looping, killing
 * and early completion.
 */
#include <gtest/gtest.h>

#include <string>

#include "TweenFixture.h"

using namespace engine;

namespace {

using SequenceTest = TweenFixture;

TEST_F(SequenceTest, PlaysInOrderAndReadsEachStartWhenReached) {
    std::string log;
    GameObject* other = scene->CreateObject("other");
    Tween& seq = Tweens::Sequence();
    seq.Append(Tweens::LocalMoveX(tr(), 1.f, 1.f).SetEase(Ease::Linear).OnComplete([&] { log += "a"; }))
        .Join(Tweens::LocalMoveY(other->transform(), 2.f, 0.5f).SetEase(Ease::Linear))
        .AppendInterval(0.5f)
        .AppendCallback([&] { log += "c"; })
        .Append(Tweens::LocalMoveX(tr(), 3.f, 1.f).SetEase(Ease::Linear).OnComplete([&] { log += "b"; }))
        .OnComplete([&] { log += "S"; });
    TweenHandle h = seq;
    // 1 s move + 0.5 s interval + 1 s move; the joined 0.5 s tween runs beside the first move and
    // adds nothing.
    EXPECT_FLOAT_EQ(seq.duration(), 2.5f);
    EXPECT_EQ(tweens().activeCount(), 1u);  // children belong to the sequence
    Run(0.5f);
    EXPECT_NEAR(tr().localPosition().x, 0.5f, 1e-4f);
    EXPECT_NEAR(other->transform().localPosition().y, 2.f, 1e-4f);
    Run(0.75f);
    EXPECT_EQ(log, "a");
    EXPECT_FLOAT_EQ(tr().localPosition().x, 1.f);  // the interval holds
    Run(0.75f);
    EXPECT_EQ(log, "ac");
    // At 2.0 s the second move is half done. Had it read its start when built, at x = 0, this
    // would be 1.5.
    EXPECT_NEAR(tr().localPosition().x, 2.f, 1e-3f);  // 1 -> 3, half way
    Run(0.5f);
    EXPECT_EQ(log, "acbS");
    EXPECT_FALSE(h.IsActive());
}

TEST_F(SequenceTest, RestartLoopsAndKillByChildTarget) {
    int steps = 0;
    TweenHandle h = Tweens::Sequence()
                        .Append(Tweens::LocalMoveX(tr(), 1.f, 0.5f).SetEase(Ease::Linear))
                        .Append(Tweens::LocalMoveX(tr(), 0.f, 0.5f).SetEase(Ease::Linear))
                        .SetLoops(-1)
                        .OnStepComplete([&] { ++steps; });
    // Two full 1 s loops, then 0.25 s into the third, which is half of the first child's leg.
    Run(2.25f);
    EXPECT_EQ(steps, 2);
    EXPECT_NEAR(tr().localPosition().x, 0.5f, 1e-3f);
    // Killing by the children's target stops them; the sequence itself keeps its clock.
    EXPECT_EQ(Tweens::Kill(&tr()), 2);
    const float x = tr().localPosition().x;
    Run(0.2f);
    EXPECT_FLOAT_EQ(tr().localPosition().x, x);
    h.Kill();
    Run(0.1f);
    EXPECT_EQ(tweens().activeCount(), 0u);
}

TEST_F(SequenceTest, CompleteRunsEverythingLeft) {
    std::string log;
    Tween& seq = Tweens::Sequence()
                     .AppendCallback([&] { log += "0"; })
                     .Append(Tweens::LocalMoveX(tr(), 1.f, 1.f).OnComplete([&] { log += "a"; }))
                     .AppendCallback([&] { log += "1"; })
                     .OnComplete([&] { log += "S"; });
    Run(0.1f);
    seq.Complete();
    // The callback at time zero already ran during the first 0.1 s, so completing must not log a
    // second "0".
    EXPECT_EQ(log, "0a1S");
    EXPECT_FLOAT_EQ(tr().localPosition().x, 1.f);
}

TEST_F(SequenceTest, RejectsNestingAndRunningTweens) {
    Tween& running = Tweens::LocalMoveX(tr(), 1.f, 1.f);
    Run(0.1f);
    Tween& seq = Tweens::Sequence();
    Tween& inner = Tweens::Sequence();
    seq.Append(running).Append(inner).AppendInterval(0.3f);
    // Only the interval counts: the refused running tween would have added 1 s. It also stays with
    // the manager and keeps playing.
    EXPECT_FLOAT_EQ(seq.duration(), 0.3f);
    EXPECT_TRUE(running.IsActive());
}

}  // namespace
