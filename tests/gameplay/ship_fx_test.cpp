#include <gtest/gtest.h>

#include "GameplayFixture.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/Camera.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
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

namespace {

// At every corner of the movement clamp the centre stays on the limit, but the hull is drawn
// whole: inside the field's sides, above its bottom and below the HUD bar; the hitbox goes
// with the picture.
TEST_F(ShipFxTest, AtTheMovementLimitsTheWholeHullShows) {
    EnterLevel();
    Settle();
    auto* hull = pc->transform().Find("Hull");
    ASSERT_NE(hull, nullptr);
    auto* sr = hull->gameObject().GetComponent<engine::SpriteRenderer>();
    ASSERT_NE(sr, nullptr);
    ASSERT_EQ(sr, pc->spriteRender);
    const float hudBottom = 6.4f - gpm->transform().Find("hudBar")->gameObject().GetComponent<engine::RectTransform>()->size().y / 100.f;
    const glm::vec3 corners[] = {{3.5f, 5.5f, 0.f}, {-3.5f, 5.5f, 0.f}, {3.5f, -5.f, 0.f}, {-3.5f, -5.f, 0.f}, {0.f, 0.f, 0.f}};
    for (glm::vec3 c : corners) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        pc->transform().SetPosition(c);
        Run(1.f / 60.f);
        EXPECT_EQ(pc->transform().position(), c);
        for (glm::vec2 q : sr->WorldCorners()) {
            EXPECT_GE(q.x, -3.6f - 1e-3f);
            EXPECT_LE(q.x, 3.6f + 1e-3f);
            EXPECT_GE(q.y, -6.4f - 1e-3f);
            EXPECT_LE(q.y, hudBottom + 1e-3f);
        }
        const glm::vec3 drawn = hull->position();
        EXPECT_NEAR(pc->collider->offset().x, drawn.x - c.x, 1e-4f);
        EXPECT_NEAR(pc->collider->offset().y, drawn.y - c.y, 1e-4f);
    }
}

}  // namespace
