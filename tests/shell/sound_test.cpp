/*
 * Tests which source plays which clip, and when a call is allowed to start or restart it. The
 * clips are silent ones of known length, so running frames for longer than a clip makes its source
 * idle. The stored sound setting is read at each play call: with 1, clips and volumes are still
 * set but nothing starts. Enemy sounds use a pool that grows while its sources are busy; the other
 * effects have one source each.
 */
#include <gtest/gtest.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "shell/SoundManager.h"
#include "ShellFixture.h"

using game::SoundManager;

struct SoundTest : ShellFixture {
    SoundManager* sm = nullptr;
    void SetUp() override {
        ShellFixture::SetUp();
        engine::GameObject* go = scene->CreateObject("SoundManager");
        sm = go->AddComponent<SoundManager>();
        // Fills the list to the full count, so the impact ids used below are valid indexes.
        for (int i = 0; i < SoundManager::kBulletClips; ++i)
            sm->bullets.push_back(engine::AudioClip::Silent("bullet" + std::to_string(i), 0.5f));
        // Half a second is long enough for calls in the same frame to overlap and short enough for
        // Run(0.6f) to outlast.
        sm->clipEnemyHit = engine::AudioClip::Silent("hit", 0.5f);
        sm->clipEnemyDie = engine::AudioClip::Silent("die", 0.5f);
        sm->clipEnemySpaceDie = engine::AudioClip::Silent("space", 0.5f);
        sm->clipButtonClick = engine::AudioClip::Silent("click", 0.1f);
        sm->clipPlayerDie = engine::AudioClip::Silent("player", 0.5f);
        sm->clipSoundBgMenu = engine::AudioClip::Silent("menu", 10.f);
        auto source = [&](const char* name) {
            auto* s = scene->CreateObject(name)->AddComponent<engine::AudioSource>();
            s->SetPlayOnAwake(false);
            return s;
        };
        // These three sources are set by hand. The tests also read the click, pickup and sting
        // sources without assigning them, so those have to come from the manager.
        sm->SoundBG = source("bg");
        sm->SoundPlayer = source("player");
        sm->SoundBulletPlayer = source("bullets");
        scene->Begin();
    }
};

TEST_F(SoundTest, SoundSettingOffPlaysNothingButSetsClipsAndVolumes) {
    prefs->SetInt("sound", 1);
    sm->PlaySoundBg(game::Scene::HOME);
    sm->PlayClickButton();
    sm->PlaySoundPlayer(0);
    sm->PlaySoundEnemy(0);
    sm->PlaySoundBulletPlayer(5);
    EXPECT_FALSE(sm->SoundBG->isPlaying());
    EXPECT_FLOAT_EQ(sm->SoundBG->volume(), 0.6f);
    EXPECT_EQ(sm->SoundBG->clip(), sm->clipSoundBgMenu);
    EXPECT_FALSE(sm->ClickButton->isPlaying());
    EXPECT_FALSE(sm->SoundPlayer->isPlaying());
    EXPECT_FALSE(sm->SoundBulletPlayer->isPlaying());
    // The pool gains its first source even with sound off, since the clip and volume need one to
    // be set on.
    ASSERT_EQ(sm->SoundEnemies.size(), 1u);
    EXPECT_FALSE(sm->SoundEnemies[0]->isPlaying());
}

TEST_F(SoundTest, OverlappingEnemySoundsGrowThePoolAndIdleSourcesAreReused) {
    sm->PlaySoundEnemy(0);
    sm->PlaySoundEnemy(0);
    ASSERT_EQ(sm->SoundEnemies.size(), 2u);
    EXPECT_NE(sm->SoundEnemies[0], sm->SoundEnemies[1]);
    EXPECT_TRUE(sm->SoundEnemies[0]->isPlaying());
    EXPECT_TRUE(sm->SoundEnemies[1]->isPlaying());
    // The first two are still playing, so a third source is added.
    sm->PlaySoundEnemy(2);
    EXPECT_EQ(sm->SoundEnemies.size(), 3u);
    Run(0.6f);  // all finished
    sm->PlaySoundEnemy(1);
    EXPECT_EQ(sm->SoundEnemies.size(), 3u);
    // The volume of sound 1 appears on the first source, which shows the idle one was taken from
    // the front and not added.
    EXPECT_FLOAT_EQ(sm->SoundEnemies[0]->volume(), 0.25f);
}

TEST_F(SoundTest, UnknownEnemySoundClearsTheSourceAndStaysSilent) {
    sm->PlaySoundEnemy(3);
    ASSERT_EQ(sm->SoundEnemies.size(), 1u);
    // With the clip cleared, a reused source cannot repeat its previous sound for an unknown id.
    EXPECT_EQ(sm->SoundEnemies[0]->clip(), nullptr);
    EXPECT_FALSE(sm->SoundEnemies[0]->isPlaying());
}

TEST_F(SoundTest, LowImpactIdsDoNotRestartWhilePlayingHigherOnesDo) {
    sm->PlaySoundBulletPlayer(1);
    Run(0.2f);
    const float t = sm->SoundBulletPlayer->time();
    sm->PlaySoundBulletPlayer(1);
    // The position has not moved back to 0, so the second call was ignored while the clip was
    // playing.
    EXPECT_FLOAT_EQ(sm->SoundBulletPlayer->time(), t);  // not restarted
    sm->PlaySoundBulletPlayer(5);
    EXPECT_EQ(sm->SoundBulletPlayer->clip(), sm->bullets[5]);
    Run(0.2f);
    sm->PlaySoundBulletPlayer(5);
    // Without a restart the position would be about 0.2 s.
    EXPECT_LT(sm->SoundBulletPlayer->time(), 0.05f);  // restarted
}

TEST_F(SoundTest, ShopLeavesTheTrackAsItWas) {
    sm->PlaySoundBg(game::Scene::HOME);
    sm->PlaySoundBg(game::Scene::SHOP);
    // The clip chosen for HOME survives the call for SHOP.
    EXPECT_EQ(sm->SoundBG->clip(), sm->clipSoundBgMenu);
    EXPECT_FLOAT_EQ(sm->SoundBG->volume(), 1.f);
}

// Pickups and result stings have their own sources, so they neither cut the ship's sounds nor
// each other's kind, and they obey the sound setting like every other effect.
TEST_F(SoundTest, PickupAndStingsUseTheirOwnSourcesAndTheSetting) {
    sm->clipCoin = engine::AudioClip::Silent("coin", 0.3f);
    sm->clipVictory = engine::AudioClip::Silent("victory", 2.f);
    sm->PlaySoundPlayer(0);
    sm->PlaySoundPickup();
    sm->PlaySoundVictory();
    // No frame has passed since the three calls, so a shared source would have had its clip
    // replaced by the later call.
    EXPECT_TRUE(sm->SoundPlayer->isPlaying());
    EXPECT_TRUE(sm->SoundPickup->isPlaying());
    EXPECT_TRUE(sm->SoundSting->isPlaying());
    EXPECT_EQ(sm->SoundSting->clip(), sm->clipVictory);
    // The 0.3 s coin clip is still playing from the first call, so it is stopped by hand.
    // Otherwise the last check would see the old sound instead of the refused one.
    sm->SoundPickup->Stop();
    prefs->SetInt("sound", 1);
    sm->PlaySoundPickup();
    EXPECT_FALSE(sm->SoundPickup->isPlaying());
}
