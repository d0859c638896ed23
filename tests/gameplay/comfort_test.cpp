#include "shell/Comfort.h"

#include <gtest/gtest.h>

#include "GameplayFixture.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Camera.h"
#include "gameplay/ScreenShake.h"

namespace {

using game::EffectLevel;
using game::PlayerController;

struct ComfortTest : GameplayFixture {};

// The shake and flash setting scales every shake: full as before, reduced to about a third,
// off none at all; a stored value that is not a level counts as full.
TEST_F(ComfortTest, ShakeFollowsTheStoredLevel) {
    struct Case {
        int stored;
        float scale;
    };
    EnterLevel();
    Settle();
    ASSERT_NE(pc->shake, nullptr);
    for (Case c : {Case{0, 1.f}, Case{1, 0.35f}, Case{2, 0.f}, Case{7, 1.f}, Case{-1, 1.f}}) {
        SCOPED_TRACE("stored " + std::to_string(c.stored));
        engine::Prefs::Get().SetInt("effects", c.stored);
        const glm::vec2 home = engine::Camera::main().position;
        float most = 0.f;
        pc->shake->Kick(PlayerController::kDieShake, 0.3f);
        for (int f = 0; f < 12; ++f) {
            Run(1.f / 60.f);
            most = std::max(most, glm::length(engine::Camera::main().position - home));
        }
        EXPECT_LE(most, PlayerController::kDieShake * c.scale + 1e-4f);
        if (c.scale > 0.f)
            EXPECT_GT(most, PlayerController::kDieShake * c.scale * 0.2f);
        else
            EXPECT_EQ(most, 0.f);
        Run(1.f);
        EXPECT_EQ(engine::Camera::main().position, home);
    }
}

TEST(Comfort, PressesCycleFullReducedOff) {
    EXPECT_EQ(game::comfort::Next(EffectLevel::Full), EffectLevel::Reduced);
    EXPECT_EQ(game::comfort::Next(EffectLevel::Reduced), EffectLevel::Off);
    EXPECT_EQ(game::comfort::Next(EffectLevel::Off), EffectLevel::Full);
}

}  // namespace
