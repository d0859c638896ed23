/*
 * Plays sounds by putting a clip on an audio source and starting it through Extensions::PlayAudio
 * with a volume per sound. Awake creates the sources for clicks, pickups and stings, while those
 * for background, player and bullet impacts are assigned from outside and checked for null before
 * use. Enemy sounds draw on a pool that grows on demand. Clips are empty until LoadClipsFromAssets
 * or other code sets them.
 */
#include "shell/SoundManager.h"

#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "shell/Extensions.h"

namespace game {

void SoundManager::Awake() {
    // Unconditional, so a later manager takes over from an earlier one.
    s_instance = this;
    ClickButton = gameObject().AddComponent<engine::AudioSource>();
    ClickButton->SetPlayOnAwake(false);
    SoundPickup = gameObject().AddComponent<engine::AudioSource>();
    SoundPickup->SetPlayOnAwake(false);
    SoundSting = gameObject().AddComponent<engine::AudioSource>();
    SoundSting->SetPlayOnAwake(false);
    SoundEnemies.clear();
}

void SoundManager::OnDestroy() {
    // Leaves the reference alone if a later manager has replaced this one.
    if (s_instance.raw() == this) s_instance.reset();
}

// The three background tracks stream from their files: decoding them up front cost start-up
// time and ~14 MB of samples.
void SoundManager::LoadClipsFromAssets() {
    using engine::AudioClip;
    // The position in the list is the id used by PlaySoundBulletPlayer, so a second load must
    // start from an empty list. The files run from bullet0 to bullet7.
    bullets.clear();
    for (int i = 0; i < kBulletClips; ++i) bullets.push_back(AudioClip::FromAssets("Sounds/bullet" + std::to_string(i)));
    clipButtonClick = AudioClip::FromAssets("Sounds/click");
    clipEnemyHit = AudioClip::FromAssets("Sounds/enemy_hit");
    clipEnemyDie = AudioClip::FromAssets("Sounds/enemy_die");
    clipEnemySpaceDie = AudioClip::FromAssets("Sounds/enemy_space_die");
    clipSoundBgMenu = AudioClip::MusicFromAssets("Sounds/bg_menu");
    clipSoundBgLevel = AudioClip::MusicFromAssets("Sounds/bg_level");
    clipSoundBgGamePlay = AudioClip::MusicFromAssets("Sounds/bg_gameplay");
    clipPlayerDie = AudioClip::FromAssets("Sounds/player_die");
    clipBonusBullet = AudioClip::FromAssets("Sounds/bonus_bullet");
    clipCoin = AudioClip::FromAssets("Sounds/coin");
    clipWave = AudioClip::FromAssets("Sounds/wave");
    clipVictory = AudioClip::FromAssets("Sounds/victory");
    clipGameOver = AudioClip::FromAssets("Sounds/gameover");
}

namespace {
void PlayOn(engine::AudioSource* source, const SoundManager::Clip& clip, float volume) {
    // A missing clip leaves the source untouched, so whatever it is playing goes on.
    if (!source || !clip) return;
    source->SetClip(clip);
    Extensions::PlayAudio(source, volume);
}
}  // namespace

void SoundManager::PlaySoundPickup() { PlayOn(SoundPickup, clipCoin, 0.5f); }
// Wave, victory and game over share SoundSting, so a new one takes the source over from the one
// before.
void SoundManager::PlaySoundWave() { PlayOn(SoundSting, clipWave, 0.6f); }
void SoundManager::PlaySoundVictory() { PlayOn(SoundSting, clipVictory, 0.8f); }
void SoundManager::PlaySoundGameOver() { PlayOn(SoundSting, clipGameOver, 0.8f); }

void SoundManager::PlaySoundBg(Scene scene) {
    if (!SoundBG) return;
    float volume = 1.f;
    switch (scene) {
        case Scene::HOME:
            SoundBG->SetClip(clipSoundBgMenu);
            volume = 0.6f;
            break;
        case Scene::SELECTLEVEL:
            SoundBG->SetClip(clipSoundBgLevel);
            volume = 0.4f;
            break;
        case Scene::GAMEPLAY:
            SoundBG->SetClip(clipSoundBgGamePlay);
            volume = 0.3f;
            break;
        // No clip is set here, so the source keeps the track of the previous screen and the volume
        // stays at 1.
        case Scene::SHOP:
            break;
        // Reached only by a value outside the enumeration, since all four scenes have a case.
        default:
            SoundBG->SetClip(nullptr);
            break;
    }
    Extensions::PlayAudio(SoundBG, volume);
}

void SoundManager::PlayClickButton() {
    if (!ClickButton) return;
    ClickButton->SetClip(clipButtonClick);
    Extensions::PlayAudio(ClickButton, 1.f);
}

void SoundManager::PlaySoundPlayer(int id) {
    if (!SoundPlayer) return;
    // An id other than 0 or 1 clears the clip.
    SoundPlayer->SetClip(id == 0 ? clipPlayerDie : id == 1 ? clipBonusBullet : nullptr);
    Extensions::PlayAudio(SoundPlayer, 1.f);
}

// Returns the first idle source, or adds one when all are busy: with three sounds playing, a
// fourth source is made. Sources are never removed, so the pool stays as large as the greatest
// overlap so far.
engine::AudioSource* SoundManager::FreeEnemySource() {
    for (auto* s : SoundEnemies)
        if (s && !s->isPlaying()) return s;
    auto* s = gameObject().AddComponent<engine::AudioSource>();
    s->SetPlayOnAwake(false);
    SoundEnemies.push_back(s);
    return s;
}

void SoundManager::PlaySoundEnemy(int id) {
    engine::AudioSource* source = FreeEnemySource();
    switch (id) {
        case 0:
            source->SetClip(clipEnemyHit);
            source->SetVolume(0.1f);
            break;
        case 1:
            source->SetClip(clipEnemyDie);
            source->SetVolume(0.25f);
            break;
        case 2:
            source->SetClip(clipEnemySpaceDie);
            source->SetVolume(0.25f);
            break;
        default:
            source->SetClip(nullptr);
            // Returns before playing, so the source stays idle and can be handed out again.
            return;
    }
    // Passes on the volume set in the case above.
    Extensions::PlayAudio(source, source->volume());
}

void SoundManager::PlaySoundBulletPlayer(int id) {
    if (!SoundBulletPlayer) return;
    // All impacts share one source, so ids up to 2 are also dropped while a different impact is
    // sounding, whereas higher ids take the source over at once.
    if (id <= 2 && SoundBulletPlayer->isPlaying()) return;
    // An id outside the loaded list gives a null clip instead of reading past the end.
    Clip clip = (id >= 0 && id < static_cast<int>(bullets.size())) ? bullets[static_cast<std::size_t>(id)] : nullptr;
    SoundBulletPlayer->SetClip(clip);
    Extensions::PlayAudio(SoundBulletPlayer, 0.25f);
}

}  // namespace game
