// Enumerations shared by every game subsystem, with their fixed numeric values, and name helpers
// used by logs and the automation `state` answer.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace game {

// Levels come in chapters of five: 0 for levels 1-5, 1 for 6-10, ...
inline constexpr int kChapterLevels = 5;
constexpr int ChapterOf(int level) { return (level > 1 ? level - 1 : 0) / kChapterLevels; }

// The four screen roots; the current one is GameManager::scene. SHOP is the hangar.
enum class Scene : int { HOME = 0, SELECTLEVEL = 1, GAMEPLAY = 2, SHOP = 3 };

// The gameplay state, one static value GamePlayManager::state.
enum class StateGame : int { LOADING = 0, PLAY = 1, PAUSE = 2, NEXTLEVEL = 3, GAMEOVER = 4, SAVEME = 5 };

// Event bus identifiers.
enum class EventID : int { None = 0, Coin = 1, Sound = 2, Music = 3, Bullet = 4, Disable = 5, BulletEnemy = 6 };

// Weapon types, the level-up and boost pickups, and None for no bonus.
enum class TypeBullet : int {
    Bullet1 = 0,
    Bullet2 = 1,
    Bullet3 = 2,
    BulletAll = 3,
    Power = 4,
    BulletLaser = 5,
    Bullet4 = 6,
    Bullet5 = 7,
    None = 8
};

// Item-shop boosters; their names are also their preference keys.
enum class TypeBonus : int {
    Bullet1 = 0,
    Bullet2 = 1,
    Bullet3 = 2,
    BulletAll = 3,
    Upgrade = 4,
    Bullet5 = 5,
    Bullet6 = 6,
    Bullet7 = 7,
    Rocket = 8
};

// Kinds of pickup, and of enemy shots that travel as pickups.
enum class TypeItem : int {
    Trung = 0,
    DuiGa = 1,
    Shit = 2,
    BonusBullet = 3,
    Gold = 4,
    Silver = 5,
    ThitGa1 = 6,
    ThitGa2 = 7,
    BulletSpace = 8,
    BulletEnemy9 = 9,
    Hamberger = 10
};

// Result handed to a rewarded-video callback; only DONE pays.
enum class REWARDSTATE : int { SKIP = 0, CANCEL = 1, DONE = 2 };

// What a balance label shows.
enum class BalanceType : int { NONE = 0, GOLD = 1, SAVEME = 2 };

// What a notification badge watches.
enum class TypeRedPoint : int { NONE = 0, SPIN = 1, DAILYREWARD = 2 };

// Template indexes of the level data: enemy kinds (meteors in meteor waves). Not contiguous by
// name: Enemy12 follows the three meteor values.
enum class TypeEnemy : std::int32_t {
    Enemy1 = 0, Enemy2 = 1, Enemy3 = 2, Enemy4 = 3, Enemy5 = 4, Enemy6 = 5, Enemy7 = 6,
    Enemy8 = 7, Enemy9 = 8, Enemy10 = 9, Enemy11 = 10, ThienThach1 = 11, ThienThach2 = 12,
    ThienThach3 = 13, Enemy12 = 14, Enemy13 = 15, Enemy14 = 16, Enemy15 = 17, Enemy16 = 18,
    Enemy17 = 19, Enemy18 = 20, Enemy19 = 21, Enemy20 = 22, Enemy21 = 23, Enemy22 = 24, Enemy23 = 25,
    Enemy24 = 26, Enemy25 = 27
};

// Index into the wave loader's boss template list.
enum class TypeBoss : std::int32_t { Boss1 = 0, Boss2 = 1, Boss3 = 2, Boss4 = 3, Boss5 = 4, Boss6 = 5, Boss7 = 6 };

// Names exactly as the enumerators are spelled; "?" for a value outside the enumeration.
std::string_view ToString(Scene v);
std::string_view ToString(StateGame v);
std::string_view ToString(EventID v);
std::string_view ToString(TypeBullet v);
std::string_view ToString(TypeBonus v);
std::string_view ToString(TypeItem v);
std::string_view ToString(REWARDSTATE v);
std::string_view ToString(BalanceType v);
std::string_view ToString(TypeRedPoint v);

// Reverse lookups by exact (case-sensitive) name; nullopt for an unknown name.
std::optional<Scene> SceneFromString(std::string_view name);
std::optional<StateGame> StateGameFromString(std::string_view name);
std::optional<EventID> EventIDFromString(std::string_view name);
std::optional<TypeBullet> TypeBulletFromString(std::string_view name);
std::optional<TypeBonus> TypeBonusFromString(std::string_view name);
std::optional<TypeItem> TypeItemFromString(std::string_view name);

}  // namespace game
