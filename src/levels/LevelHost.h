#pragma once
#include <glm/vec3.hpp>
#include <string>
#include <vector>

#include "levels/Formation.h"
#include "levels/InfoEnemy.h"
#include "common/GameTypes.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace game {

// The entry of a grid enemy: its flight path into the slot (last point), its record and the
// wave's entry-time factor. What the "Init" message of a grid wave carries.
struct EnemyEntry {
    FlightPath path;
    InfoEnemy info;
    float time = 1.f;
};

// The rest of the game as the wave loader sees it: the gameplay manager and HUD, the ship,
// the event bus, the enemy manager's pickups and the entities it spawns. The game's own
// implementation (GameLevelHost) calls those managers; tests put a stand-in in its place.
class LevelHost {
public:
    virtual ~LevelHost() = default;

    // The host in use (the game's unless a test installed another).
    static LevelHost& Get();
    // nullptr restores the game's host.
    static void Set(LevelHost* host);

    virtual int CurrentLevel() = 0;                  // the game manager's level
    virtual StateGame GameState() = 0;               // the gameplay manager's state value
    virtual void SetGameState(StateGame s) = 0;      // direct write, no state change handling
    virtual void ChangeState(StateGame s) = 0;       // the gameplay manager's ChangeState
    virtual bool ShipDead() = 0;                     // the ship's class-wide dead flag
    virtual bool LoadingActive() = 0;                // the loading overlay is up

    // Gameplay screen
    virtual engine::Transform* MeteorContainer() = 0;
    virtual void SetSafe(const std::vector<glm::vec3>& positions) = 0;
    virtual void SetUnSafe(const std::vector<glm::vec3>& positions) = 0;
    virtual void SetInfoWave(const std::string& caption, int wave) = 0;
    // The kinds (slots) of a wave as it is announced, for the "new enemy" card; a boss's name as it enters.
    virtual void MeetKinds(const std::vector<int>& types) { (void)types; }
    virtual void AnnounceBoss(const std::string& name) { (void)name; }

    // Level reset: SetBullet(-bullet), typeBullet = Bullet1, post Disable, SetDefault().
    // False (and nothing done) when there is no gameplay manager.
    virtual bool ResetPlayerSide() = 0;
    virtual void SetRocket(int delta) = 0;
    // A bonus pickup from the enemy manager, initialised at `position` with `bullet`.
    virtual void SpawnBonusPickup(glm::vec3 position, TypeBullet bullet) = 0;

    // Entities
    virtual bool IsEnemy(const engine::GameObject& go) = 0;
    virtual bool IsMeteor(const engine::GameObject& go) = 0;
    virtual void InitGridEnemy(engine::GameObject& go, const EnemyEntry& entry) = 0;
    virtual void InitPathEnemy(engine::GameObject& go, const std::string& path, const InfoEnemy& info, float speed,
                               bool rotation) = 0;
    virtual void InitMeteor(engine::GameObject& go, const InfoEnemy& info) = 0;

    // A level that cannot be played: tell the player and go back to level select.
    virtual void LevelLoadFailed(int level, const std::string& reason) = 0;

private:
    static inline LevelHost* override_ = nullptr;
};

}  // namespace game
