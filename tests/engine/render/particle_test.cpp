/*
 * Checks the particle system by stepping it by hand: emission by rate and by burst, the particle
 * limit, motion, the step callback, stopping, and colour and size over a lifetime. The fixture
 * turns off automatic play and steady emission and fixes lifetimes at one second, so each test
 * switches on just what it needs and can work out the count it expects. Some tests call Simulate
 * directly, while the time scale test goes through the scene's step, because the scale is global
 * state applied there.
 */
#include <gtest/gtest.h>

#include "RenderTestUtil.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/render/ParticleSystem.h"

using namespace engine;

namespace {

class ParticleTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The clock and time scale are static, so a value left by an earlier test would leak into
        // this one.
        Time::Reset();
        GameObject* go = scene.CreateObject("fx");
        ps = go->AddComponent<ParticleSystem>();
        ps->playOnAwake = false;
        ps->rateOverTime = 0.f;
        // Equal minimum and maximum leave no randomness in the lifetime.
        ps->startLifetime = {1.f, 1.f};
    }
    Scene scene;
    ParticleSystem* ps = nullptr;
};

TEST_F(ParticleTest, EmitsAtItsRateAgesAndDies) {
    ps->rateOverTime = 10.f;
    ps->duration = 0.5f;
    ps->looping = false;
    scene.Begin();
    ps->Play();
    // 30 steps of 1/60 s at 10 particles a second make 5, give or take one for rounding in the
    // accumulated time.
    for (int i = 0; i < 30; ++i) ps->Simulate(1.f / 60.f);  // 0.5 s
    EXPECT_NEAR(ps->particleCount(), 5, 1);
    EXPECT_FALSE(ps->isPlaying());  // one cycle, not looping
    EXPECT_TRUE(ps->isAlive());
    for (int i = 0; i < 60; ++i) ps->Simulate(1.f / 60.f);  // every lifetime has run out
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->isAlive());
}

TEST_F(ParticleTest, NeverExceedsMaxParticles) {
    ps->SetMaxParticles(16);
    ps->rateOverTime = 1000.f;
    ps->startLifetime = {10.f, 10.f};
    // The burst alone asks for 50, so the limit of 16 is already hit on the first step.
    ps->bursts = {{0.f, 50}};
    scene.Begin();
    ps->Play();
    for (int i = 0; i < 120; ++i) {
        ps->Simulate(1.f / 60.f);
        ASSERT_LE(ps->particleCount(), 16);
    }
    EXPECT_EQ(ps->particleCount(), 16);
    // A direct Emit obeys the same limit and does nothing when the system is full.
    ps->Emit(100);
    EXPECT_EQ(ps->particleCount(), 16);
}

TEST_F(ParticleTest, BurstsFireOncePerCycle) {
    ps->duration = 1.f;
    ps->looping = true;
    // Longer than the whole test, so no particle dies and the counts simply add up: 3 at the
    // start, 5 after 0.6 s, and 8 after 1.1 s when the first burst of the next cycle fires.
    ps->startLifetime = {10.f, 10.f};
    ps->bursts = {{0.f, 3}, {0.5f, 2}};
    scene.Begin();
    ps->Play();
    ps->Simulate(0.1f);
    EXPECT_EQ(ps->particleCount(), 3);
    for (int i = 0; i < 5; ++i) ps->Simulate(0.1f);  // past 0.5
    EXPECT_EQ(ps->particleCount(), 5);
    for (int i = 0; i < 5; ++i) ps->Simulate(0.1f);  // into the second cycle
    EXPECT_EQ(ps->particleCount(), 8);
}

TEST_F(ParticleTest, MovesWithSpeedAndGravityAlongUp) {
    ps->startSpeed = {2.f, 2.f};
    ps->coneAngle = 0.f;
    ps->simulationSpace = ParticleSystem::SimulationSpace::World;
    ps->transform().SetPosition({1.f, 1.f, 0.f});
    scene.Begin();
    ps->Emit(1);
    ps->Simulate(0.5f);
    // With no cone angle the particle goes straight up: x stays 1, and y is 1 + 2 * 0.5 = 2.
    EXPECT_NEAR(ps->particle(0).position.x, 1.f, 1e-4f);
    EXPECT_NEAR(ps->particle(0).position.y, 2.f, 1e-4f);
    ps->Clear();
    ps->gravityModifier = 1.f;
    ps->startSpeed = {0.f, 0.f};
    ps->Emit(1);
    ps->Simulate(0.1f);
    // Gravity of about 9.8 over 0.1 s gives a velocity near -0.98.
    EXPECT_LT(ps->particle(0).velocity.y, -0.9f);
}

TEST_F(ParticleTest, StepCallbackCanKillParticles) {
    ps->startSpeed = {5.f, 5.f};
    ps->coneAngle = 0.f;
    ps->simulationSpace = ParticleSystem::SimulationSpace::World;
    int hits = 0;
    // A wall at y = 1: particles past it are stopped.
    ps->onParticleStep = [&](Particle& p) {
        if (p.position.y < 1.f) return true;
        ++hits;
        return false;
    };
    scene.Begin();
    ps->Emit(10);
    // At speed 5 the particles reach y = 0.5, short of the wall. The next 0.15 s takes them to
    // 1.25, where the callback returns false and each is removed after being counted once.
    ps->Simulate(0.1f);
    EXPECT_EQ(ps->particleCount(), 10);
    ps->Simulate(0.15f);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_EQ(hits, 10);
}

TEST_F(ParticleTest, StopKeepsOrClearsParticlesAndTimeScaleZeroFreezes) {
    ps->rateOverTime = 100.f;
    ps->startLifetime = {5.f, 5.f};
    ps->playOnAwake = true;
    scene.Begin();
    EXPECT_TRUE(ps->isPlaying());
    scene.Step(0.1f);
    int n = ps->particleCount();
    EXPECT_GT(n, 0);
    Time::timeScale = 0.f;
    scene.Step(0.1f);
    EXPECT_EQ(ps->particleCount(), n);
    Time::timeScale = 1.f;
    // Stop without an argument ends emission only. The 5 s lifetimes have not run out, so the
    // count stays the same until Stop(true) clears it.
    ps->Stop();
    scene.Step(0.1f);
    EXPECT_EQ(ps->particleCount(), n);
    ps->Stop(true);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->isPlaying());
}

TEST_F(ParticleTest, ColourAndSizeOverLifetimeAreDrawn) {
    rendertest::UseHeadlessDrivers();
    auto r = Renderer::CreateOffscreen();
    r->clearColor = {0.f, 0.f, 0.f, 1.f};
    ps->startSpeed = {0.f, 0.f};
    ps->startSize = {1.f, 1.f};
    ps->startLifetime = {2.f, 2.f};
    ps->blend = BlendMode::Alpha;
    ps->colorOverLifetime = true;
    ps->startColor = {1.f, 0.f, 0.f, 1.f};
    ps->colorStart = {1.f, 1.f, 1.f, 1.f};
    ps->colorEnd = {1.f, 1.f, 1.f, 0.f};
    ps->sizeOverLifetime = {1.f, 0.f};
    scene.Begin();
    ps->Emit(1);
    r->Render(scene);
    // A size of 1 world unit is 100 canvas px, and row 640 passes through the particle's centre.
    EXPECT_EQ(rendertest::Frame(*r).RedRun(640), 100);
    ps->Simulate(1.f);  // half-way: half the size, half the alpha
    r->Render(scene);
    rendertest::Frame f(*r);
    // Half alpha over black leaves red near 128, which the default threshold of 128 could miss, so
    // it is lowered to 64.
    EXPECT_NEAR(f.RedRun(640, 64), 50, 2);
    EXPECT_NEAR(f.At(360, 640).r, 128, 4);
}

}  // namespace
