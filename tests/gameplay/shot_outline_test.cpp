#include "gameplay/ShotOutline.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/prefs/MemoryPrefs.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/resources/Resources.h"
#include "kit/Style.h"

namespace {

// An enemy shot in the middle of the screen, drawn by the real renderer.
struct ShotOutlineTest : ::testing::Test {
    std::unique_ptr<engine::Renderer> renderer;
    engine::Scene scene{"Shots"};
    engine::SpriteRenderer* shot = nullptr;

    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        engine::Time::Reset();
        renderer = engine::Renderer::CreateOffscreen();
        ASSERT_NE(renderer, nullptr);
        renderer->clearColor = {0.04f, 0.03f, 0.1f, 1.f};
        engine::Resources::SetRoot(VEXAR_SOURCE_DIR "/assets");
        engine::Prefs::Set(std::make_unique<engine::MemoryPrefs>());
        engine::GameObject* go = scene.CreateObject("Trung");
        shot = go->AddComponent<engine::SpriteRenderer>();
        shot->sprite = engine::Resources::LoadSprite("Sprites/enemies/egg");
        shot->sortingOrder = 5;
        game::ShotOutline::Add(shot);
        go->transform().SetLocalScale({2.f, 2.f, 1.f});  // the ring keeps its width in px of the sprite
        scene.Begin();
    }
    void TearDown() override {
        engine::Prefs::Set(nullptr);
        engine::Time::Reset();
    }

    struct Count {
        int ring = 0, dark = 0;
        int left = 9999, right = -1;  // what is drawn across the middle row
        int width() const { return right - left + 1; }
    };
    // Draws a frame and counts the ring's pixels around the shot (the canvas centre).
    Count Draw() {
        scene.Step(1.f / 60.f);
        renderer->Render(scene);
        SDL_Surface* f = renderer->CaptureFrame();
        EXPECT_NE(f, nullptr);
        Count c;
        if (!f) return c;
        const glm::vec4 ring = game::kit::colour::kShotRing;
        auto near = [](int a, float b) { return std::abs(a - static_cast<int>(b * 255.f)) <= 24; };
        for (int y = 640 - 60; y < 640 + 60; ++y)
            for (int x = 360 - 60; x < 360 + 60; ++x) {
                const auto* p = static_cast<const Uint8*>(f->pixels) + y * f->pitch + x * 4;
                if (near(p[0], ring.r) && near(p[1], ring.g) && near(p[2], ring.b)) ++c.ring;
                if (p[0] < 6 && p[1] < 6 && p[2] < 6) ++c.dark;
                const bool drawn = std::abs(p[0] - 10) + std::abs(p[1] - 8) + std::abs(p[2] - 26) > 12;
                if (y == 640 && drawn) {
                    c.left = std::min(c.left, x);
                    c.right = std::max(c.right, x);
                }
            }
        SDL_FreeSurface(f);
        return c;
    }
};

// Off (the default) the shot is drawn as it is; on, a coloured ring and a dark one surround it,
// each as wide as set in the shot's own px (the shot is drawn at twice its size); a new picture (a
// pooled shot reused) gets an outline of its own shape; off again takes it away.
TEST_F(ShotOutlineTest, TheSettingDrawsADoubleRingAroundTheShotAndFollowsItsPicture) {
    constexpr float kGrowth = 2.f * 2.f * (game::ShotOutline::kRingPx + game::ShotOutline::kDarkRingPx);
    for (const char* art : {"Sprites/enemies/egg", "Sprites/enemies/bolt"}) {
        SCOPED_TRACE(art);
        shot->sprite = engine::Resources::LoadSprite(art);
        engine::Prefs::Get().SetInt("shotOutline", 0);
        const Count plain = Draw();
        EXPECT_EQ(plain.ring, 0);
        EXPECT_EQ(plain.dark, 0) << "the clear colour is not black";
        ASSERT_GT(plain.width(), 10);

        engine::Prefs::Get().SetInt("shotOutline", 1);
        const Count outlined = Draw();
        EXPECT_GT(outlined.ring, 150);
        EXPECT_GT(outlined.dark, 100);
        EXPECT_NEAR(outlined.width() - plain.width(), kGrowth, 4.f);
    }
    engine::Prefs::Get().SetInt("shotOutline", 0);
    const Count off = Draw();
    EXPECT_EQ(off.ring, 0);
    EXPECT_EQ(off.dark, 0);
}

}  // namespace
