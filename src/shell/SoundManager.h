#pragma once

#include <array>
#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "common/GameTypes.h"

namespace engine {
class AudioClip;
class AudioSource;
}  // namespace engine

namespace game {

// Plays every sound: one background track per screen, clicks, player, enemy and weapon-impact
// sounds. Enemy sounds get a growing pool of sources so that they overlap instead of cutting
// each other off. Last one to wake is the instance.
class SoundManager : public engine::Behaviour {
public:
    using Clip = std::shared_ptr<engine::AudioClip>;

    static SoundManager* Instance() { return s_instance.get(); }

    // Set by the scene.
    std::vector<Clip> bullets;  // weapon impacts by the caller's id (8 entries)
    Clip clipButtonClick;
    Clip clipEnemyHit;
    Clip clipEnemyDie;
    Clip clipSoundBgMenu;
    Clip clipSoundBgLevel;
    Clip clipSoundBgGamePlay;
    Clip clipPlayerDie;
    Clip clipBonusBullet;
    Clip clipEnemySpaceDie;
    // Feedback beyond the weapon and enemy sounds: pickups, wave announcements, level results.
    Clip clipCoin;
    Clip clipWave;
    Clip clipVictory;
    Clip clipGameOver;
    engine::AudioSource* SoundBulletPlayer = nullptr;
    engine::AudioSource* SoundBG = nullptr;
    engine::AudioSource* SoundPlayer = nullptr;

    // Made when the manager wakes.
    std::vector<engine::AudioSource*> SoundEnemies;
    engine::AudioSource* ClickButton = nullptr;
    engine::AudioSource* SoundPickup = nullptr;  // created on wake, like ClickButton
    engine::AudioSource* SoundSting = nullptr;

    // Loads every clip from "Sounds/..." (the scene's wiring).
    void LoadClipsFromAssets();

    void PlaySoundBg(Scene scene);
    void PlayClickButton();
    // 0 the ship's destruction, 1 a weapon pickup.
    void PlaySoundPlayer(int id);
    // 0 hit, 1 death, 2 barrier destroyed; other ids play nothing.
    void PlaySoundEnemy(int id);
    // Impact by weapon id; ids 0..2 do not restart while still playing.
    void PlaySoundBulletPlayer(int id);
    // A reward pickup reached the ship (score or mana).
    void PlaySoundPickup();
    void PlaySoundWave();
    void PlaySoundVictory();
    void PlaySoundGameOver();

    void Awake() override;
    void OnDestroy() override;

    static constexpr int kBulletClips = 8;

private:
    engine::AudioSource* FreeEnemySource();
    static inline engine::Ref<SoundManager> s_instance;
};

}  // namespace game
