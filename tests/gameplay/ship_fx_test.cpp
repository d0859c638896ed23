#include <gtest/gtest.h>

#include "GameplayFixture.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "gameplay/ScreenShake.h"

namespace {

using game::PlayerController;

struct ShipFxTest : GameplayFixture {
    int Alive(const char* child) const {
        engine::Transform* t = child ? pc->effDie->transform().Find(child) : &pc->effDie->transform();
        EXPECT_NE(t, nullptr) << child;
        auto* ps = t ? t->gameObject().GetComponent<engine::ParticleSystem>() : nullptr;
        return ps ? ps->particleCount() : 0;
    }
};

// The destruction reads as an explosion: a flash, a fireball, debris, sparks and smoke at once,
// the heavy blast sound, and a short shake that puts the camera back where it was.
TEST_F(ShipFxTest, DestructionIsAnExplosionWithAShortShake) {
    EnterLevel();
    Settle();
    const glm::vec2 home = engine::Camera::main().position;
    pc->OnHit();
    Run(3.f / 60.f);
    ASSERT_TRUE(pc->effDie->gameObject().activeInHierarchy());
    EXPECT_GT(Alive(nullptr), 0) << "fireball";
    for (const char* part : {"Flash", "Debris", "Sparks", "Smoke"}) EXPECT_GT(Alive(part), 0) << part;
    ASSERT_NE(pc->sfxDie, nullptr);
    ASSERT_NE(pc->sfxDie->clip(), nullptr);
    EXPECT_TRUE(pc->sfxDie->isPlaying());
    ASSERT_NE(pc->shake, nullptr);
    EXPECT_TRUE(pc->shake->shaking());
    const glm::vec2 during = engine::Camera::main().position;
    EXPECT_GT(glm::length(during - home), 0.01f);
    EXPECT_LE(glm::length(during - home), PlayerController::kDieShake + 1e-4f);
    Run(0.5f);
    EXPECT_FALSE(pc->shake->shaking());
    EXPECT_EQ(engine::Camera::main().position, home);
}

}  // namespace
