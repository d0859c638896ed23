/*
 * Covers single tweens from creation to release: easing, loops, delays, time scale, rotation
 * modes, targets and handles. A tween is configured by chained calls right after creation and then
 * advanced by Run, so expected values follow from elapsed time, duration and ease. Handles are
 * kept where a test must ask about a tween after it may have ended, since its pool slot can be
 * reused.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TweenFixture.h"

using namespace engine;

namespace {

using TweenTest = TweenFixture;

TEST_F(TweenTest, DefaultEaseIsOutQuadAndEndsExactly) {
    int done = 0;
    Tweens::LocalMoveX(tr(), 1.f, 1.f).OnComplete([&] { ++done; });
    Run(0.5f);
    // OutQuad at half time: 1 - 0.5^2 = 0.75.
    EXPECT_NEAR(tr().localPosition().x, 0.75f, 1e-4f);
    Run(0.5f);
    EXPECT_FLOAT_EQ(tr().localPosition().x, 1.f);
    EXPECT_EQ(done, 1);
    // A further second shows that completion fires once and that the finished tween has left the
    // manager.
    Run(1.f);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(tweens().activeCount(), 0u);
}

TEST_F(TweenTest, CurveAsEase) {
    Tweens::LocalMoveX(tr(), 1.f, 1.f).SetEase(AnimationCurve({{0.f, 0.f}, {0.5f, 1.f}, {1.f, 1.f}}, CurveMode::Linear));
    Run(0.25f);
    // The curve climbs from 0 to 1 in the first half, so a quarter of the time gives half of the
    // distance.
    EXPECT_NEAR(tr().localPosition().x, 0.5f, 1e-4f);
}

// Expected x for three 1 s legs from 0 to 1. Incremental starts each leg where the last one ended
// and so finishes at 3; Yoyo finishes at 1 because the leg count is odd.
struct LoopCase {
    LoopType type;
    float at[3];  // x at 0.25 s into each of the three legs
    float final;
};

TEST_F(TweenTest, LoopTypes) {
    const LoopCase cases[] = {
        {LoopType::Restart, {0.25f, 0.25f, 0.25f}, 1.f},
        {LoopType::Yoyo, {0.25f, 0.75f, 0.25f}, 1.f},
        {LoopType::Incremental, {0.25f, 1.25f, 2.25f}, 3.f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.type));
        // The tween starts from the current x, so the previous case's end position has to be
        // cleared first.
        tr().SetLocalPosition({0, 0, 0});
        int steps = 0, done = 0;
        Tweens::LocalMoveX(tr(), 1.f, 1.f)
            .SetEase(Ease::Linear)
            .SetLoops(3, c.type)
            .OnStepComplete([&] { ++steps; })
            .OnComplete([&] { ++done; });
        Run(0.25f);
        EXPECT_NEAR(tr().localPosition().x, c.at[0], 1e-4f);
        Run(1.f);
        EXPECT_NEAR(tr().localPosition().x, c.at[1], 1e-4f);
        Run(1.f);
        EXPECT_NEAR(tr().localPosition().x, c.at[2], 1e-4f);
        EXPECT_EQ(steps, 2);
        EXPECT_EQ(done, 0);
        Run(1.f);
        EXPECT_NEAR(tr().localPosition().x, c.final, 1e-5f);
        // The last leg reports a step as well as the completion.
        EXPECT_EQ(steps, 3);
        EXPECT_EQ(done, 1);
    }
}

TEST_F(TweenTest, YoyoBackLegMirrorsTime) {
    // The back leg plays the eased curve backwards: at 0.25 s into it, ease(0.75).
    Tweens::LocalMoveX(tr(), 1.f, 1.f).SetLoops(2, LoopType::Yoyo);
    Run(1.25f);
    // OutQuad(0.75) = 0.9375. Easing the back leg afresh from 1 down to 0 would give 1 - 0.4375 =
    // 0.5625 instead.
    EXPECT_NEAR(tr().localPosition().x, EaseValue(Ease::OutQuad, 0.75f), 1e-4f);
    Run(0.75f);
    EXPECT_FLOAT_EQ(tr().localPosition().x, 0.f);  // an even count ends where it began
}

TEST_F(TweenTest, EndlessIncrementalSpin) {
    int steps = 0, done = 0;
    TweenHandle h = Tweens::LocalRotate(tr(), {0, 0, 180}, 1.f, RotateMode::FastBeyond360)
                        .SetEase(Ease::Linear)
                        .SetLoops(-1, LoopType::Incremental)
                        .OnStepComplete([&] { ++steps; })
                        .OnComplete([&] { ++done; });
    Run(0.5f);
    EXPECT_NEAR(tr().localEulerAngles().z, 90.f, 0.05f);
    Run(1.f);
    // 180 degrees a second for 1.5 s. Restarting each leg from zero would show 90 here.
    EXPECT_NEAR(tr().localEulerAngles().z, 270.f, 0.05f);
    Run(1.f);
    EXPECT_NEAR(tr().localEulerAngles().z, 90.f, 0.05f);  // 450 degrees
    // Brings the total to 10 s, the end of the tenth leg; an endless tween reports steps but no
    // completion.
    Run(7.5f);
    EXPECT_EQ(steps, 10);
    EXPECT_EQ(done, 0);
    EXPECT_TRUE(h.IsActive());
    h.Complete();  // ends the current leg, still without OnComplete
    EXPECT_FALSE(h.IsActive());
    EXPECT_EQ(done, 0);
}

TEST_F(TweenTest, LocalAxisAddSpinAndFastRotation) {
    GameObject* other = scene->CreateObject("other");
    other->transform().SetLocalEulerAngles({0, 0, 350});
    Tweens::Rotate(tr(), {0, 0, 90}, 1.f, RotateMode::LocalAxisAdd).SetEase(Ease::Linear).SetLoops(-1, LoopType::Incremental);
    // Fast takes the short way: 350 -> 10 passes 0, not 180.
    Tweens::LocalRotate(other->transform(), {0, 0, 10}, 1.f).SetEase(Ease::Linear);
    Run(0.5f);
    EXPECT_NEAR(other->transform().localEulerAngles().z, 0.f, 0.05f);
    Run(2.f);
    // 2.5 legs of 90 degrees, each added to the one before.
    EXPECT_NEAR(tr().localEulerAngles().z, 225.f, 0.05f);
    // Finished at 1 s and left alone since, so the end angle holds.
    EXPECT_NEAR(other->transform().localEulerAngles().z, 10.f, 0.05f);
}

TEST_F(TweenTest, DelayReadsStartWhenItEnds) {
    Tweens::LocalMoveX(tr(), 1.f, 1.f).SetEase(Ease::Linear).SetDelay(0.5f);
    Run(0.25f);
    EXPECT_FLOAT_EQ(tr().localPosition().x, 0.f);
    tr().SetLocalPosition({0.5f, 0, 0});  // moved by someone else during the delay
    Run(0.25f + 0.5f);
    // Half way from 0.5 to 1. A start read at creation would be 0 and give 0.5.
    EXPECT_NEAR(tr().localPosition().x, 0.75f, 1e-4f);
}

TEST_F(TweenTest, RealtimeIgnoresTimeScale) {
    GameObject* other = scene->CreateObject("other");
    Time::timeScale = 0.f;
    int done = 0;
    // SetUpdate(true) puts this tween on real time; the one below stays on scaled time and stands
    // still at scale 0.
    Tweens::LocalMoveX(tr(), 1.f, 0.5f).SetEase(Ease::Linear).SetUpdate(true).OnComplete([&] { ++done; });
    Tweens::LocalMoveX(other->transform(), 1.f, 0.5f).SetEase(Ease::Linear);
    Run(0.25f);
    EXPECT_NEAR(tr().localPosition().x, 0.5f, 1e-4f);
    EXPECT_FLOAT_EQ(other->transform().localPosition().x, 0.f);
    Time::timeScale = 0.5f;
    Run(0.25f);
    EXPECT_EQ(done, 1);
    // 0.25 s at half speed is 0.125 s of a 0.5 s tween, a quarter of the way.
    EXPECT_NEAR(other->transform().localPosition().x, 0.25f, 1e-4f);
}

TEST_F(TweenTest, PressFeedbackWhilePaused) {
    // Scale up and back in 0.1 s legs on real time; the action follows 0.2 s after the press.
    Time::timeScale = 0.f;
    int clicked = 0;
    Tweens::Scale(tr(), 1.1f, 0.1f).SetLoops(2, LoopType::Yoyo).SetUpdate(true).OnComplete([&] { ++clicked; });
    Run(0.1f);
    EXPECT_NEAR(tr().localScale().x, 1.1f, 1e-4f);
    EXPECT_EQ(clicked, 0);
    Run(0.1f);
    EXPECT_EQ(clicked, 1);
    // The even loop count brings the scale back to 1; y is checked because one number drives the
    // axes together.
    EXPECT_FLOAT_EQ(tr().localScale().y, 1.f);
}

// Uses two tweens side by side: one is killed and must freeze without completing, the other is
// paused, resumed and then completed by hand.
TEST_F(TweenTest, KillCompletePausePlay) {
    GameObject* b = scene->CreateObject("b");
    int doneA = 0, doneB = 0;
    TweenHandle a = Tweens::LocalMoveX(tr(), 1.f, 1.f).SetLoops(2, LoopType::Yoyo).OnComplete([&] { ++doneA; });
    TweenHandle hb = Tweens::LocalMoveX(b->transform(), 1.f, 1.f).SetEase(Ease::Linear).OnComplete([&] { ++doneB; });
    Run(0.25f);
    hb.Kill();
    const float xb = b->transform().localPosition().x;
    a.Pause();
    const float xa = tr().localPosition().x;
    Run(0.5f);
    EXPECT_FALSE(hb.IsActive());
    EXPECT_FLOAT_EQ(b->transform().localPosition().x, xb);
    EXPECT_TRUE(a.IsActive());
    EXPECT_FALSE(a.IsPlaying());
    EXPECT_FLOAT_EQ(tr().localPosition().x, xa);
    a.Play();
    Run(0.25f);
    // Playing on from 0.25 s to 0.5 s takes x from about 0.44 to 0.75, so the pause kept the
    // elapsed time.
    EXPECT_GT(tr().localPosition().x, xa);
    a.Complete();  // both legs: back at the start
    EXPECT_FLOAT_EQ(tr().localPosition().x, 0.f);
    EXPECT_EQ(doneA, 1);
    EXPECT_EQ(doneB, 0);
    EXPECT_FALSE(a.IsActive());
    // The tween is gone, so the handle ignores this call and the callback does not fire again.
    a.Complete();
    EXPECT_EQ(doneA, 1);
}

// Gives the value tween a component to be tied to and a float to write.
struct Dummy : Behaviour {
    float value = 0.f;
};

// The move is tied to the transform and the value tween to the Dummy. Killing by either of these
// stops just its own tween, while killing by the game object stops both.
struct KillCase {
    int target;  // 0 transform, 1 game object, 2 component
    bool complete;
    bool moveKilled, valueKilled;
};

TEST_F(TweenTest, KillByTarget) {
    const KillCase cases[] = {
        {0, false, true, false}, {1, false, true, true}, {2, false, false, true},
        {0, true, true, false},  {1, true, true, true},  {2, true, false, true},
    };
    Dummy* d = obj->AddComponent<Dummy>();
    for (const auto& c : cases) {
        // Reads as two digits: 21 is the component target with complete set.
        SCOPED_TRACE(c.target * 10 + c.complete);
        tr().SetLocalPosition({0, 0, 0});
        d->value = 0.f;
        int moveDone = 0, valueDone = 0;
        TweenHandle move = Tweens::LocalMoveX(tr(), 1.f, 1.f).OnComplete([&] { ++moveDone; });
        // Getter and setter say nothing about an owner, so SetTarget is what lets Kill find this
        // tween.
        TweenHandle value = Tweens::To([d] { return d->value; }, [d](float v) { d->value = v; }, 2.f, 1.f)
                                .SetTarget(d)
                                .OnComplete([&] { ++valueDone; });
        Run(0.25f);
        const Object* target = c.target == 0 ? static_cast<Object*>(&tr()) : c.target == 1 ? static_cast<Object*>(obj) : d;
        // Kill returns how many tweens it stopped, whether or not they were completed first.
        EXPECT_EQ(Tweens::Kill(target, c.complete), int(c.moveKilled) + int(c.valueKilled));
        EXPECT_EQ(move.IsActive(), !c.moveKilled);
        EXPECT_EQ(value.IsActive(), !c.valueKilled);
        EXPECT_EQ(moveDone, c.moveKilled && c.complete ? 1 : 0);
        EXPECT_EQ(valueDone, c.valueKilled && c.complete ? 1 : 0);
        if (c.complete && c.moveKilled) {
            EXPECT_FLOAT_EQ(tr().localPosition().x, 1.f);
        }
        if (c.complete && c.valueKilled) {
            EXPECT_FLOAT_EQ(d->value, 2.f);
        }
        // Clears the survivor, which would otherwise be counted by the next case's Kill.
        Tweens::KillAll();
        Run(0.1f);
    }
}

TEST_F(TweenTest, DiesWithItsTarget) {
    Dummy* d = scene->CreateObject("holder")->AddComponent<Dummy>();
    int done = 0;
    TweenHandle move = Tweens::LocalMoveX(tr(), 1.f, 1.f).OnComplete([&] { ++done; });
    TweenHandle value =
        Tweens::To([d] { return d->value; }, [d](float v) { d->value = v; }, 1.f, 1.f).SetTarget(d).OnComplete([&] {
            ++done;
        });
    Run(0.25f);
    // Two ways for a target to go: the whole object, and one component whose object stays.
    Destroy(obj);
    scene->Destroy(d);
    Run(0.1f);
    EXPECT_FALSE(move.IsActive());
    EXPECT_FALSE(value.IsActive());
    Run(1.f);
    // Losing the target ends a tween silently, even after its full duration has passed.
    EXPECT_EQ(done, 0);
    EXPECT_EQ(tweens().activeCount(), 0u);
    // The freed slots are reused; the old handles stay dead and cannot touch the new tweens.
    GameObject* fresh = scene->CreateObject("fresh");
    TweenHandle next = Tweens::LocalMoveX(fresh->transform(), 1.f, 1.f);
    move.Kill();
    value.Kill();
    EXPECT_TRUE(next.IsActive());
    // Two tweens were alive at once earlier, so a third that reuses a slot leaves the pool at 2.
    EXPECT_EQ(tweens().poolSize(), 2u);
}

TEST_F(TweenTest, KeepsRunningOnInactiveTarget) {
    Tweens::LocalMoveX(tr(), 1.f, 1.f).SetEase(Ease::Linear);
    // Deactivating differs from destroying: the manager goes on moving the transform.
    obj->SetActive(false);
    Run(0.5f);
    EXPECT_NEAR(tr().localPosition().x, 0.5f, 1e-4f);
}

TEST_F(TweenTest, WorldAndLocalMovesAndOneAxis) {
    GameObject* parent = scene->CreateObject("parent");
    parent->transform().SetLocalPosition({2, 0, 0});
    GameObject* child = scene->CreateObject("child", &parent->transform());
    Tweens::Move(child->transform(), {3, 1, 0}, 0.5f);
    Tweens::LocalMove(tr(), {3, 1, 0}, 0.5f);
    Tweens::MoveY(parent->transform(), 5.f, 1.f).SetEase(Ease::Linear);
    Run(0.5f);
    // The parent's y tween does not fight its x, which someone else sets.
    parent->transform().SetLocalPosition({4, parent->transform().localPosition().y, 0});
    Run(0.5f);
    EXPECT_FLOAT_EQ(tr().position().x, 3.f);
    EXPECT_NEAR(child->transform().localPosition().x, 1.f, 1e-5f);
    // MoveY writes y alone, so the x of 4 set halfway survives the rest of the tween.
    EXPECT_NEAR(parent->transform().position().x, 4.f, 1e-5f);
    EXPECT_NEAR(parent->transform().position().y, 5.f, 1e-5f);
}

TEST_F(TweenTest, ValueTweensAndRelative) {
    glm::vec2 v2{0.f};
    float f = 1.f;
    Tweens::To([&] { return v2; }, [&](glm::vec2 v) { v2 = v; }, glm::vec2{2.f, -2.f}, 1.f).SetEase(Ease::Linear);
    Tweens::To([&] { return f; }, [&](float v) { f = v; }, 0.5f, 1.f).SetEase(Ease::Linear).SetRelative();
    Run(0.5f);
    EXPECT_NEAR(v2.x, 1.f, 1e-4f);
    EXPECT_NEAR(v2.y, -1.f, 1e-4f);
    // Relative makes 0.5 an offset: 1 to 1.5, with 1.25 half way.
    EXPECT_NEAR(f, 1.25f, 1e-4f);
}

TEST_F(TweenTest, ChainedFromCompletionAndPooled) {
    // A sway: each completion starts the next leg; the pool stops growing.
    int legs = 0;
    // The lambda calls itself through this variable, so it is captured by reference and must
    // outlive the tweens that hold it; left is copied, since it belongs to a call that has
    // returned.
    std::function<void(bool)> sway = [&](bool left) {
        ++legs;
        Tweens::MoveX(tr(), left ? -0.5f : 0.5f, 0.5f).OnComplete([&sway, left] { sway(!left); });
    };
    sway(true);
    // Long enough for one leg to finish and hand over to the next before the pool size is noted.
    Run(0.55f);
    const std::size_t pool = tweens().poolSize();
    Run(3.f);
    EXPECT_GE(legs, 6);
    EXPECT_EQ(tweens().poolSize(), pool);
    EXPECT_EQ(tweens().activeCount(), 1u);
    // Ends the chain: a kill without complete does not run the callback that would start another
    // leg.
    Tweens::Kill(&tr());
}

TEST_F(TweenTest, DelayedCallAndNoScene) {
    int called = 0;
    Tweens::DelayedCall(0.5f, [&] { ++called; });
    Run(0.45f);
    EXPECT_EQ(called, 0);
    Run(0.1f);
    EXPECT_EQ(called, 1);

    // Without a scene a request is logged and does nothing.
    scene.reset();
    // The chained calls below still have to work on what Move returns here, although the handle
    // made from it is inactive from the start.
    Transform loose;
    TweenHandle h = Tweens::Move(loose, {1, 1, 1}, 0.1f).SetLoops(2).OnComplete([&] { ++called; });
    EXPECT_FALSE(h.IsActive());
    EXPECT_EQ(Tweens::Kill(&loose), 0);
    EXPECT_EQ(called, 1);
}

}  // namespace
