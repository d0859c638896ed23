/*
 * Drives the in-game counters, captions and markers through the same calls and events the game
 * uses, and compares both the stored value and the text on screen. Each test enters a level first,
 * which resets the counters, and then changes them through gpm or gp. The setters for mana and
 * weapon level take a difference, not a new value. The last test reads the same state back as
 * JSON.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "GameplayFixture.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Text.h"
#include "gameplay/GameplayAutomation.h"
#include "levels/LoadMap.h"

using game::GamePlayManager;
using game::StateGame;
using game::TypeBullet;

namespace {

using HudTest = GameplayFixture;

// Score and weapon level are given stale values before entering, so the test fails if entering
// leaves them alone. The level is set beforehand too, because the map caption is made from it.
TEST_F(HudTest, EnteringTheScreenResetsTheCounters) {
    gpm->score = 99;
    gpm->bullet = 7;
    gm->level = 3;
    EnterLevel();
    EXPECT_EQ(gpm->score, 0);
    EXPECT_EQ(gpm->bullet, 1);
    EXPECT_EQ(gpm->typeBullet, TypeBullet::Bullet1);
    EXPECT_EQ(gpm->rocket, gm->config.dataGame.Rocket);
    EXPECT_EQ(gpm->mana, gm->config.dataGame.Mana);
    EXPECT_EQ(gpm->txtScore->GetText(), "Score: 0");
    EXPECT_EQ(gpm->txtMap->GetText(), "Map: 3");
    EXPECT_TRUE(gpm->txtMap->gameObject().activeSelf());
}

// Crossing 25 mana turns 25 of it into a rocket and keeps the rest. Rockets add up from row to
// row, so each row compares with the count just before its call.
TEST_F(HudTest, TwentyFiveManaMakeOneRocket) {
    EnterLevel();
    struct Case {
        int mana, delta, rockets, left;
    };
    // 20 + 10 = 30 gives a rocket and leaves 5, and 24 + 1 hits the threshold exactly and leaves
    // 0. One call makes at most one rocket: 0 + 60 leaves 35, not two rockets and 10.
    const Case cases[] = {{20, 10, 1, 5}, {24, 1, 1, 0}, {10, 5, 0, 15}, {0, 60, 1, 35}};
    for (const Case& c : cases) {
        gpm->mana = c.mana;
        const int before = gpm->rocket;
        gpm->SetMana(c.delta);
        EXPECT_EQ(gpm->rocket - before, c.rockets) << c.mana << "+" << c.delta;
        EXPECT_EQ(gpm->mana, c.left) << c.mana << "+" << c.delta;
        EXPECT_EQ(gpm->txtMana->GetText(), std::to_string(c.left));
        EXPECT_EQ(gpm->txtRocket->GetText(), std::to_string(gpm->rocket));
    }
}

// Picking up the held weapon, or BulletAll, raises the level by one. Another weapon replaces the
// held one at the same level, and Power and None change neither.
TEST_F(HudTest, WeaponPickupsRaiseOrSwitchTheWeapon) {
    EnterLevel();
    struct Case {
        TypeBullet held;
        int level;
        TypeBullet picked;
        TypeBullet type;
        int newLevel;
    };
    const Case cases[] = {
        {TypeBullet::Bullet1, 3, TypeBullet::Bullet1, TypeBullet::Bullet1, 4},
        {TypeBullet::Bullet1, 3, TypeBullet::Bullet2, TypeBullet::Bullet2, 3},
        {TypeBullet::Bullet3, 3, TypeBullet::BulletAll, TypeBullet::Bullet3, 4},
        {TypeBullet::Bullet2, 5, TypeBullet::Power, TypeBullet::Bullet2, 5},
        {TypeBullet::Bullet2, 5, TypeBullet::None, TypeBullet::Bullet2, 5},
        {TypeBullet::Bullet4, 2, TypeBullet::BulletLaser, TypeBullet::BulletLaser, 2},
    };
    for (const Case& c : cases) {
        gpm->typeBullet = c.held;
        gpm->bullet = c.level;
        // Goes through the event rather than a direct call, so the subscription is tested too. The
        // checks follow without a frame between, so the handler must have run by the time Post
        // returns.
        game::EventDispatcher::Post<game::EventID::Bullet>(c.picked);
        EXPECT_EQ(gpm->typeBullet, c.type) << game::ToString(c.picked);
        EXPECT_EQ(gpm->bullet, c.newLevel) << game::ToString(c.picked);
        EXPECT_EQ(gpm->txtBullet->GetText(), std::to_string(c.newLevel));
    }
}

// The first pair goes 1 + 4 = 5, then 5 - 5 = 0, which is raised to 1. The second shows that a
// level already at the floor stays there.
TEST_F(HudTest, TheWeaponLevelNeverFallsBelowOne) {
    EnterLevel();
    gpm->SetBullet(4);
    gpm->SetBullet(-5);
    EXPECT_EQ(gpm->bullet, 1);
    gpm->SetBullet(-1);
    EXPECT_EQ(gpm->bullet, 1);
}

// A development build's aid only: in a player's build the digit keys change nothing.
TEST_F(HudTest, DigitKeysSwitchToTheSpecialWeaponsOnlyInADevelopmentBuild) {
    EnterLevel();
#ifdef VEXAR_DEV
    constexpr bool kDev = true;
#else
    constexpr bool kDev = false;
#endif
    const std::pair<engine::KeyCode, TypeBullet> table[] = {
        {engine::KeyCode::Alpha1, TypeBullet::BulletLaser},
        {engine::KeyCode::Alpha2, TypeBullet::Bullet4},
        {engine::KeyCode::Alpha3, TypeBullet::Bullet5},
    };
    for (auto [key, type] : table) {
        // The key is held for one frame and released for the next, so that each digit counts as a
        // new press and no two are down together.
        engine::Input::InjectKey(key, true);
        Run(1.f / 60.f);
        engine::Input::InjectKey(key, false);
        Run(1.f / 60.f);
        EXPECT_EQ(gpm->typeBullet, kDev ? type : TypeBullet::Bullet1) << static_cast<int>(key);
        EXPECT_EQ(gpm->bullet, 1);
    }
}

TEST_F(HudTest, TheWaveCaptionShowsForThreeSeconds) {
    EnterLevel();
    // The wave count is static and outlives the scene; the last line sets it back to 0 so that
    // later tests do not see 7.
    game::LoadMap::countWave = 7;
    gp->SetInfoWave("ignored", 3);
    EXPECT_EQ(gp->txtInfo->GetText(), "WAVE 3/7:");
    Run(2.9f);
    EXPECT_EQ(gp->txtInfo->GetText(), "WAVE 3/7:");
    Run(0.2f);
    EXPECT_EQ(gp->txtInfo->GetText(), "");
    game::LoadMap::countWave = 0;
}

// The second request comes while the first two markers are still in use and needs four: the total
// is 4, not 6, so the existing ones are taken over. A later, smaller request starts again from the
// first child and adds none.
TEST_F(HudTest, MarkersAreReusedAndBlinkFiveTimes) {
    EnterLevel();
    gp->SetSafe({{0, 1, 0}, {1, 1, 0}});
    gp->SetSafe({{0, 2, 0}, {1, 2, 0}, {2, 2, 0}, {-1, 2, 0}});
    EXPECT_EQ(gp->trnsSafe->childCount(), 4);
    Run(3.1f);
    gp->SetSafe({{3, 0, 0}});
    EXPECT_EQ(gp->trnsSafe->childCount(), 4);
    auto* first = gp->trnsSafe->GetChild(0)->gameObject().GetComponent<engine::SpriteRenderer>();
    EXPECT_NEAR(first->transform().position().x, 3.f, 1e-5);
    int shown = 0;
    bool was = false;
    for (int i = 0; i < 200; ++i) {
        const bool on = first->enabled();
        // Counts the changes from off to on, not the frames spent on. The 200 frames last about
        // 3.3 seconds, long enough for all the blinks and for seeing the marker stay off.
        if (on && !was) ++shown;
        was = on;
        Run(1.f / 60.f);
    }
    EXPECT_EQ(shown, 5);
    EXPECT_FALSE(first->enabled());
}

// Read right after entering, with no time to settle, so the shield is still up. The keys in the
// last line are checked for presence alone, not for a value.
TEST_F(HudTest, TheStateAnswerCarriesTheHudAndTheShip) {
    EnterLevel();
    nlohmann::json s;
    game::WriteGameplayState(s);
    EXPECT_EQ(s["gameState"], "PLAY");
    EXPECT_EQ(s["score"], 0);
    EXPECT_EQ(s["bullet"], 1);
    EXPECT_EQ(s["typeBullet"], "Bullet1");
    EXPECT_EQ(s["panel"], "none");
    EXPECT_EQ(s["shipDead"], false);
    EXPECT_EQ(s["shield"], true);
    EXPECT_TRUE(s["ship"].contains("x"));
    for (const char* k : {"rocket", "mana", "maxBullet", "saveMe"}) EXPECT_TRUE(s.contains(k)) << k;
}

}  // namespace
