/*
 * Places each boss at the edges of its range and checks where its health bar ends up on screen.
 * The bar lives in world space and the HUD in canvas pixels, so BarRect converts the bar before
 * the two are compared. The HUD rectangles are read once after EnterLevel and serve for the whole
 * run.
 */
#include <gtest/gtest.h>

#include <string>

#include "GameplayFixture.h"
#include "engine/render/Renderer.h"
#include "levels/EnemyPrefabs.h"

namespace {

struct BossBarTest : GameplayFixture {
    // The bar's drawn rectangle in canvas px (x, y from the top-left, y down).
    static engine::CanvasRect BarRect(engine::GameObject* boss) {
        engine::Transform* bar = boss->transform().Find("HealthBar");
        EXPECT_NE(bar, nullptr);
        // The null check matters because a failed EXPECT carries on; the canvas centre then stands
        // in for the bar.
        const glm::vec3 p = bar ? bar->position() : glm::vec3(0.f);
        // The bar is taken as 300x28 px around its transform. Centred at x = 2.5 it would span 460
        // to 760 and leave the 720 px canvas, so it can't simply sit at the boss's x; 2.1 is the
        // furthest that fits.
        return {p.x * 100.f + 360.f - 150.f, 640.f - p.y * 100.f - 14.f, 300.f, 28.f};
    }
    static bool Overlap(const engine::CanvasRect& a, const engine::CanvasRect& b) {
        // Strict comparisons: rectangles that merely share an edge do not overlap.
        return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
    }
};

// Wherever a boss roams (its range reaches x = +/-2.5 and y = 3.5), its bar stays on screen,
// below the HUD bar and clear of the pause button.
TEST_F(BossBarTest, TheBarStaysInTheFieldAndClearOfTheHud) {
    game::BuildEnemyWorld(*scene, &gp->transform());
    EnterLevel();
    auto* pause = gpm->transform().Find("hudBar/btnPause");
    auto* hudBar = gpm->transform().Find("hudBar");
    ASSERT_NE(pause, nullptr);
    ASSERT_NE(hudBar, nullptr);
    const engine::CanvasRect pauseRect = pause->gameObject().GetComponent<engine::RectTransform>()->rect();
    const engine::CanvasRect barRect = hudBar->gameObject().GetComponent<engine::RectTransform>()->rect();

    std::vector<std::string> bosses{game::EnemyPrefabPaths::EggBoss};
    for (int i = 1; i <= 7; ++i) bosses.push_back("Bosses/Boss" + std::to_string(i));
    const glm::vec3 spots[] = {{2.5f, 3.5f, 0.f}, {-2.5f, 3.5f, 0.f}, {0.f, 3.5f, 0.f}, {2.5f, -1.f, 0.f}};
    for (const std::string& path : bosses) {
        const engine::Prefab* prefab = engine::Resources::GetPrefab(path);
        ASSERT_NE(prefab, nullptr) << path;
        engine::GameObject* boss = scene->Instantiate(*prefab, &gp->transform());
        for (glm::vec3 spot : spots) {
            SCOPED_TRACE(path + " at " + std::to_string(spot.x) + "," + std::to_string(spot.y));
            boss->transform().SetPosition(spot);
            Run(2.f / 60.f);
            // Puts the boss back in case it moved during the first two frames, then gives the bar
            // one more frame to follow.
            boss->transform().SetPosition(spot);
            Run(1.f / 60.f);
            const engine::CanvasRect r = BarRect(boss);
            EXPECT_GE(r.x, 0.f);
            EXPECT_LE(r.x + r.w, 720.f);
            EXPECT_GE(r.y, barRect.y + barRect.h);
            EXPECT_FALSE(Overlap(r, pauseRect));
        }
        // Takes this boss out of play before the next one is created; the object itself stays in
        // the scene until TearDown.
        boss->SetActive(false);
    }
}

}  // namespace
