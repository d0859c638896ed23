// The player side's calls into the rest of the game (shell, data, levels, menus, services),
// gathered in one place. Each call does what its owner's interface promises when that owner is
// built into the program, and a harmless fallback otherwise, so the gameplay code never has to
// ask whether a manager exists.
#pragma once

#include <functional>
#include <glm/vec3.hpp>
#include <string>

#include "engine/render/Sprite.h"
#include "common/GameTypes.h"

namespace engine {
class Component;
class GameObject;
class Image;
struct Prefab;
class Transform;
}  // namespace engine

namespace game::links {

// The calls that go above gameplay: the wave loader, the level map, the rate prompt, the campaign
// finale, the walk-through and the enemy side's art and shots. src/app fills them in when it
// assembles the program; an unset one does the fallback its function below documents.
struct Upward {
    std::function<void()> resetLevel, initLevel, nextMap;
    std::function<int()> idMap, idBoss, countWave, mapCount;
    std::function<bool()> isWaveBoss;
    std::function<engine::Transform*()> enemyManagerRoot, bossBulletPool;
    std::function<engine::SpritePtr(TypeBullet)> bonusSprite;
    std::function<engine::SpritePtr()> eggSprite;
    std::function<bool(const engine::GameObject&)> rocketDestroysShot;
    std::function<void()> setNextLevel;
    std::function<void(int level, int stars)> keepLevelStars;
    std::function<void(std::function<void()>)> showRateApp;
    std::function<void(std::function<bool()>)> setBackKeyTaker;
    std::function<void(engine::Component&)> onVictory, showCredits;
    std::function<bool()> isFinale;
    // Whether the level being played has never been won before (its first clear pays more).
    std::function<bool()> firstClear;
    std::function<bool()> tutRunning, tutNotMoveTut;
    std::function<void(bool)> setTutNotMoveTut;
    std::function<void(engine::GameObject*)> tutPointAt;
    std::function<void()> tutSitOut;
    // Plays the attempt just ended in the window (a replay); unset: nothing.
    std::function<void()> watchLastReplay;
    // Whether level `level` has a best run kept, and playing it (the level map); unset: none.
    std::function<bool(int level)> hasBestRun;
    std::function<void(int level)> watchBestRun;
};
Upward& Up();

// Stores every change of the player's data made by `change` together, or none of it.
bool Atomically(const std::function<void()>& change);

// Game manager
int Level();
void SetLevel(int level);
bool IsEndless();
void SetEndless(bool endless);
void ChangeCoin(int delta);
void ChangeScene(Scene next);
int StartRocket();
int StartMana();
bool SoundOn();
bool MusicOn();
void ToggleSound(engine::Image* check);
void ToggleMusic(engine::Image* check);
// The toggle picture for a setting (index 1 = on, 0 = off).
engine::SpritePtr SoundCheck(bool on);
engine::SpritePtr MusicCheck(bool on);

// Wave loader and loading overlay (nothing happens and 0 reads without a wave loader)
void ResetLevel();
void InitLevel();
void NextMap();
int IdMap();
int IdBoss();
int CountWave();
bool IsWaveBoss();
int MapCount();
bool LoadingActive();

// Data store
int Coin();
int SaveMe();
void SubSaveMe(int count);
int IdSpace();
int High();
void SetHigh(int score);

// Weapons and pickups (same subsystem, other files)
void FireVolley();
// A new rocket from `templ` at `position` under `parent`, launched at once; false without one.
bool LaunchRocket(const engine::Prefab& templ, engine::Transform* parent, const glm::vec3& position);
// The pickups' container and the boss shot pool (null when absent).
engine::Transform* EnemyManagerRoot();
engine::Transform* BossBulletPool();
// The enemy side's picture for a bonus capsule, and for the egg (null: the pickup's own).
engine::SpritePtr BonusSprite(TypeBullet type);
engine::SpritePtr EggSprite();
// An enemy shot that a rocket destroys on contact.
bool RocketDestroysShot(const engine::GameObject& go);
// TypeItem of a pickup object, or -1 when the object is not a pickup.
int ItemType(const engine::GameObject& go);

// Sound
void PlayPlayerSound(int id);

// Services
void ShowInterstitial();
void HideBanner();
bool RewardVideoAvailable();
// Asks for a rewarded video; `onResult` receives the result once. False when none can be shown.
bool ShowVideoReward(std::function<void(REWARDSTATE)> onResult);
void LogWin(int level);
void LogLose(int level);
void LogSaveMe(int level);
void LogWatchVideo(int id);
void SendScore(int score);
void SetNextLevel();
// Keeps `stars` as level `level`'s best result when it beats the stored one.
void KeepLevelStars(int level, int stars);
// Asks to rate the game, then runs `action` (at once without a rate prompt).
void ShowRateApp(std::function<void()> action);
// The campaign finale: a victory panel's extra on the last level, and its credits.
void OnVictory(engine::Component& victoryPanel);
bool IsFinale();
// Unset: true.
bool FirstClear();
void ShowCredits(engine::Component& victoryPanel);
// Who takes the device's back key before the rate prompt (null: nobody).
void SetBackKeyTaker(std::function<bool()> taker);

// Tutorial (reads as finished when the walk-through is not in the scene)
bool TutIsRunning();
bool TutNotMoveTut();
void SetTutNotMoveTut(bool value);
void TutPointAt(engine::GameObject* target);
void TutSitOut();

}  // namespace game::links
