/*
 * Declares the game's implementation of LevelHost, which the loader reaches through
 * LevelHost::Get. It has no data members of its own: all state stays in the managers it calls, so
 * one shared instance serves every level and nothing in it needs a reset between them.
 */
#pragma once
#include "levels/LevelHost.h"

namespace game {

// The wave loader's host in the running game: the gameplay manager and screen, the ship, the
// event bus, the enemy manager and the entity components.
class GameLevelHost : public LevelHost {
public:
    int CurrentLevel() override;
    StateGame GameState() override;
    // LoadMap::Init uses this to enter PLAY once the level data has loaded; end-of-level changes
    // go through ChangeState instead.
    void SetGameState(StateGame s) override;
    void ChangeState(StateGame s) override;
    bool ShipDead() override;
    bool LoadingActive() override;
    engine::Transform* MeteorContainer() override;
    void SetSafe(const std::vector<glm::vec3>& positions) override;
    void SetUnSafe(const std::vector<glm::vec3>& positions) override;
    void SetInfoWave(const std::string& caption, int wave) override;
    void MeetKinds(const std::vector<int>& types) override;
    void AnnounceBoss(const std::string& name) override;
    bool ResetPlayerSide() override;
    void SetRocket(int delta) override;
    // Called once per stored booster, not once per booster kind.
    void SpawnBonusPickup(glm::vec3 position, TypeBullet bullet) override;
    bool IsEnemy(const engine::GameObject& go) override;
    bool IsMeteor(const engine::GameObject& go) override;
    void InitGridEnemy(engine::GameObject& go, const EnemyEntry& entry) override;
    void InitPathEnemy(engine::GameObject& go, const std::string& path, const InfoEnemy& info, float speed,
                       bool rotation) override;
    void InitMeteor(engine::GameObject& go, const InfoEnemy& info) override;
    void LevelLoadFailed(int level, const std::string& reason) override;
};

}  // namespace game
