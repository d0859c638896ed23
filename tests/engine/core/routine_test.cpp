/*
 * Checks how coroutines and named timed calls on a behaviour advance as the scene is stepped.
 * Tests start them on a host object, step frames of 1/60 s and read counters that the bodies write
 * through pointers or references. Routines end when their object is deactivated, while timed calls
 * keep running; both follow the global time scale, except for realtime waits. The fixture begins
 * the scene before any frame is stepped and sets the scale back to 1 afterwards.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/routine/RoutineScheduler.h"

using namespace engine;

namespace {
struct Host : Behaviour {};

// Counts its own destruction, which shows when the locals of a suspended routine are freed.
struct Tracker {
    int* destroyed;
    ~Tracker() { ++*destroyed; }
};

struct RoutineTest : ::testing::Test {
    std::unique_ptr<Scene> scene;
    // Owned by the scene, so this pointer goes stale once the scene is replaced or the object
    // destroyed.
    Host* host = nullptr;
    void SetUp() override {
        Time::Reset();
        scene = std::make_unique<Scene>();
        host = scene->CreateObject("host")->AddComponent<Host>();
        scene->Begin();
    }
    void TearDown() override { Time::timeScale = 1.f; }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) scene->Step(1 / 60.f);
    }
};

Routine WaitScaled(float s, int* stage) {
    *stage = 1;
    co_await WaitForSeconds{s};
    *stage = 2;
}
Routine WaitReal(float s, int* stage) {
    *stage = 1;
    co_await WaitForSecondsRealtime{s};
    *stage = 2;
}
Routine Guarded(int* destroyed, int* stage) {
    // Lives across the wait, so stopping the routine there must run its destructor although the
    // body never reaches its end.
    Tracker t{destroyed};
    *stage = 1;
    co_await WaitForSeconds{10.f};
    *stage = 2;
}
// Appends a decimal digit at each step, so the final number spells out the order in which parent
// and child ran.
Routine Child(int* log) {
    *log = *log * 10 + 2;
    co_await WaitForNextFrame{};
    *log = *log * 10 + 3;
}
Routine Parent(int* log) {
    *log = 1;
    co_await Child(log);
    *log = *log * 10 + 4;
}
}  // namespace

TEST_F(RoutineTest, RunsSynchronouslyToFirstWait) {
    int stage = 0;
    host->StartRoutine(WaitScaled(0.1f, &stage));
    // No frame has been stepped yet, so only StartRoutine itself can have run the body this far.
    EXPECT_EQ(stage, 1);
}

// Frames at 1/60 s until a 0.5 s wait ends, for each time scale and kind of wait.
TEST_F(RoutineTest, ScaledAndRealtimeWaitsFollowTheTimeScale) {
    struct Case {
        float scale;
        bool realtime;
        int minFrames, maxFrames;
    };
    // At scale 1, 0.5 s takes 30 frames; at 0.4 a frame adds 1/150 s, so it takes 75. One extra
    // frame allows for float rounding. The value 100000 marks a wait that must not end, which the
    // loop gives up on after 200 frames.
    for (Case c : {Case{1.f, false, 30, 31}, Case{0.4f, false, 75, 76}, Case{0.f, false, 100000, 100000},
                   Case{0.f, true, 30, 31}, Case{0.4f, true, 30, 31}}) {
        // Called again for each case to get a new scene and reset time, dropping a routine that is
        // still waiting.
        SetUp();
        Time::timeScale = c.scale;
        int stage = 0;
        host->StartRoutine(c.realtime ? WaitReal(0.5f, &stage) : WaitScaled(0.5f, &stage));
        int frames = 0;
        while (stage != 2 && frames < 200) {
            scene->Step(1 / 60.f);
            ++frames;
        }
        if (c.minFrames == 100000) {
            EXPECT_EQ(stage, 1) << "scale " << c.scale;
        } else {
            EXPECT_GE(frames, c.minFrames) << "scale " << c.scale << " realtime " << c.realtime;
            EXPECT_LE(frames, c.maxFrames) << "scale " << c.scale << " realtime " << c.realtime;
        }
    }
}

TEST_F(RoutineTest, DeactivationStopsRoutinesAndDestroysLocals) {
    int destroyed = 0, stage = 0;
    host->StartRoutine(Guarded(&destroyed, &stage));
    Frames(2);
    host->gameObject().SetActive(false);
    EXPECT_EQ(destroyed, 1);
    host->gameObject().SetActive(true);
    // About 11.7 s, longer than the 10 s wait, so stage 1 shows that reactivating does not resume
    // the routine.
    Frames(700);
    EXPECT_EQ(stage, 1);
}

TEST_F(RoutineTest, CannotStartOnInactiveObject) {
    int stage = 0;
    host->gameObject().SetActive(false);
    RoutineHandle h = host->StartRoutine(WaitScaled(0.1f, &stage));
    EXPECT_FALSE(h);
    // Even the part before the first wait has not run: creating the routine does not start its
    // body.
    EXPECT_EQ(stage, 0);
}

TEST_F(RoutineTest, StopRoutineAndStopAll) {
    int d1 = 0, d2 = 0, s1 = 0, s2 = 0;
    RoutineHandle h = host->StartRoutine(Guarded(&d1, &s1));
    host->StartRoutine(Guarded(&d2, &s2));
    host->StopRoutine(h);
    // The locals are destroyed during the stop call, without waiting for a frame, and the other
    // routine is untouched.
    EXPECT_EQ(d1, 1);
    EXPECT_EQ(d2, 0);
    host->StopAllRoutines();
    EXPECT_EQ(d2, 1);
    EXPECT_EQ(host->routineCount(), 0);
}

TEST_F(RoutineTest, NestedRoutineRunsAsAStep) {
    int log = 0;
    host->StartRoutine(Parent(&log));
    EXPECT_EQ(log, 12);
    Frames(1);
    // One frame resumes the child, which adds 3 and finishes, and the parent goes on to add 4 in
    // that same frame.
    EXPECT_EQ(log, 1234);
}

TEST_F(RoutineTest, RoutineThatDeactivatesItsOwnObjectIsStoppedSafely) {
    struct SelfStop : Behaviour {
        int after = 0;
        Routine Body() {
            co_await WaitForNextFrame{};
            gameObject().SetActive(false);
            ++after;  // runs until the next wait, as the routine is only stopped when it suspends
            co_await WaitForNextFrame{};
            ++after;
        }
    };
    auto* s = scene->CreateObject("self")->AddComponent<SelfStop>();
    s->StartRoutine(s->Body());
    Frames(3);
    EXPECT_EQ(s->after, 1);
    EXPECT_EQ(scene->routines().activeCount(), 0u);
}

TEST_F(RoutineTest, TimedCallsRunInScaledTimeEvenWhenInactive) {
    int fired = 0;
    host->Invoke("Shoot", 0.5f, [&] { ++fired; });
    // Unlike a routine, the pending call survives deactivation.
    host->gameObject().SetActive(false);
    Time::timeScale = 0.f;
    Frames(60);
    EXPECT_EQ(fired, 0);  // never at time scale 0
    Time::timeScale = 1.f;
    // 0.5 s is 30 frames, plus one for rounding.
    Frames(31);
    EXPECT_EQ(fired, 1);
    EXPECT_FALSE(host->IsInvoking("Shoot"));
}

TEST_F(RoutineTest, RepeatingCallsAndCancel) {
    int fired = 0;
    host->InvokeRepeating("Tick", 0.f, 0.1f, [&] { ++fired; });
    EXPECT_TRUE(host->IsInvoking("Tick"));
    Frames(60);  // 1 s: fires at 0, 0.1, ... 1.0
    // The eleventh call is due right at the end of the second, so rounding may push it past the
    // last frame.
    EXPECT_GE(fired, 10);
    EXPECT_LE(fired, 11);
    host->CancelInvoke("Tick");
    int before = fired;
    Frames(30);
    EXPECT_EQ(fired, before);
    EXPECT_FALSE(host->IsInvoking());
}

TEST_F(RoutineTest, TimedCallsStopWhenBehaviourIsDestroyed) {
    int fired = 0;
    host->InvokeRepeating("Tick", 0.1f, 0.1f, [&] { ++fired; });
    Destroy(&host->gameObject());
    // Half a second, enough for several calls at 0.1 s had the timer survived.
    Frames(30);
    EXPECT_EQ(fired, 0);
}
