/*
 * Turns the shared enumerations into names and names back into values. Each enumeration has one
 * table whose positions are its numeric values: ToString indexes the table through Name, and the
 * FromString functions search the same table through Lookup, so the two directions cannot
 * disagree.
 */
#include "common/GameTypes.h"

#include <array>

namespace game {
namespace {

// The order must follow the enumerators' numbers. The stated sizes catch one string too many at
// compile time, but one too few compiles and leaves an empty name at the end.
constexpr std::array<std::string_view, 4> kScene{"HOME", "SELECTLEVEL", "GAMEPLAY", "SHOP"};
constexpr std::array<std::string_view, 6> kStateGame{"LOADING", "PLAY", "PAUSE", "NEXTLEVEL", "GAMEOVER", "SAVEME"};
constexpr std::array<std::string_view, 7> kEventID{"None", "Coin", "Sound", "Music", "Bullet", "Disable", "BulletEnemy"};
// Bullet4 and Bullet5 come after BulletLaser, at 6 and 7, because the table follows the values and
// not the numbers in the names.
constexpr std::array<std::string_view, 9> kTypeBullet{"Bullet1", "Bullet2",     "Bullet3", "BulletAll", "Power",
                                                      "BulletLaser", "Bullet4", "Bullet5", "None"};
// Bullet5 is 5 here but 7 in kTypeBullet, so a number must be named through its own enumeration.
// DataManager.cpp repeats these spellings as the store keys in kBoosterKeys; a change here needs
// one there.
constexpr std::array<std::string_view, 9> kTypeBonus{"Bullet1", "Bullet2", "Bullet3", "BulletAll", "Upgrade",
                                                     "Bullet5", "Bullet6", "Bullet7", "Rocket"};
constexpr std::array<std::string_view, 11> kTypeItem{"Trung",   "DuiGa",   "Shit",        "BonusBullet",
                                                     "Gold",    "Silver",  "ThitGa1",     "ThitGa2",
                                                     "BulletSpace", "BulletEnemy9", "Hamberger"};
constexpr std::array<std::string_view, 3> kReward{"SKIP", "CANCEL", "DONE"};
constexpr std::array<std::string_view, 3> kBalance{"NONE", "GOLD", "SAVEME"};
constexpr std::array<std::string_view, 3> kRedPoint{"NONE", "SPIN", "DAILYREWARD"};

template <std::size_t N>
std::string_view Name(const std::array<std::string_view, N>& names, int v) {
    // The test for a negative value comes first, since the cast would turn -1 into a huge index.
    if (v < 0 || static_cast<std::size_t>(v) >= N) return "?";
    return names[static_cast<std::size_t>(v)];
}

template <typename E, std::size_t N>
std::optional<E> Lookup(const std::array<std::string_view, N>& names, std::string_view name) {
    // The position found is the value: "SHOP" matches at 3 and gives Scene::SHOP.
    for (std::size_t i = 0; i < N; ++i)
        if (names[i] == name) return static_cast<E>(static_cast<int>(i));
    return std::nullopt;
}

}  // namespace

std::string_view ToString(Scene v) { return Name(kScene, static_cast<int>(v)); }
std::string_view ToString(StateGame v) { return Name(kStateGame, static_cast<int>(v)); }
std::string_view ToString(EventID v) { return Name(kEventID, static_cast<int>(v)); }
std::string_view ToString(TypeBullet v) { return Name(kTypeBullet, static_cast<int>(v)); }
std::string_view ToString(TypeBonus v) { return Name(kTypeBonus, static_cast<int>(v)); }
std::string_view ToString(TypeItem v) { return Name(kTypeItem, static_cast<int>(v)); }
std::string_view ToString(REWARDSTATE v) { return Name(kReward, static_cast<int>(v)); }
std::string_view ToString(BalanceType v) { return Name(kBalance, static_cast<int>(v)); }
std::string_view ToString(TypeRedPoint v) { return Name(kRedPoint, static_cast<int>(v)); }

std::optional<Scene> SceneFromString(std::string_view name) { return Lookup<Scene>(kScene, name); }
std::optional<StateGame> StateGameFromString(std::string_view name) { return Lookup<StateGame>(kStateGame, name); }
std::optional<EventID> EventIDFromString(std::string_view name) { return Lookup<EventID>(kEventID, name); }
std::optional<TypeBullet> TypeBulletFromString(std::string_view name) { return Lookup<TypeBullet>(kTypeBullet, name); }
std::optional<TypeBonus> TypeBonusFromString(std::string_view name) { return Lookup<TypeBonus>(kTypeBonus, name); }
std::optional<TypeItem> TypeItemFromString(std::string_view name) { return Lookup<TypeItem>(kTypeItem, name); }

}  // namespace game
