/*
 * Connects the wave loader to the running game by forwarding each LevelHost call to a manager
 * singleton, a class-wide flag, a links function or a component on the entity. Get picks the
 * receiver: the installed override if there is one, otherwise a single GameLevelHost built on
 * first use. Managers are looked up afresh on each call and a missing one is tolerated, so the
 * loader can call in without checking for them first.
 */
#include "levels/GameLevelHost.h"

#include <spdlog/spdlog.h>

#include "engine/core/Catalogue.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "gameplay/GamePlay.h"
#include "gameplay/GamePlayManager.h"
#include "gameplay/GameplayLinks.h"
#include "gameplay/PlayerController.h"
#include "gameplay/Item.h"
#include "levels/Enemy.h"
#include "levels/EnemyCard.h"
#include "levels/EnemyManager.h"
#include "levels/LevelNotice.h"
#include "levels/ThienThach.h"
#include "shell/EventDispatcher.h"

namespace game {

// The override is tested on every call, so Set takes effect at the next Get; a reference a caller
// already holds does not follow it.
LevelHost& LevelHost::Get() {
    static GameLevelHost game;
    return override_ ? *override_ : game;
}

// Only the pointer is stored: the caller keeps ownership and must pass nullptr here before
// destroying the host.
void LevelHost::Set(LevelHost* host) { override_ = host; }

int GameLevelHost::CurrentLevel() { return links::Level(); }
StateGame GameLevelHost::GameState() { return GamePlayManager::state; }
void GameLevelHost::SetGameState(StateGame s) { GamePlayManager::state = s; }

void GameLevelHost::ChangeState(StateGame s) {
    if (auto* gm = GamePlayManager::Instance()) gm->ChangeState(s);
}

bool GameLevelHost::ShipDead() { return PlayerController::isDie; }
bool GameLevelHost::LoadingActive() { return links::LoadingActive(); }

engine::Transform* GameLevelHost::MeteorContainer() {
    auto* gp = GamePlay::Instance();
    // On null, LoadMap::Init keeps whatever meteor container it already had.
    return gp ? gp->trnThienThach : nullptr;
}
void GameLevelHost::SetSafe(const std::vector<glm::vec3>& positions) {
    if (auto* gp = GamePlay::Instance()) gp->SetSafe(positions);
}
void GameLevelHost::SetUnSafe(const std::vector<glm::vec3>& positions) {
    if (auto* gp = GamePlay::Instance()) gp->SetUnSafe(positions);
}
void GameLevelHost::SetInfoWave(const std::string& caption, int wave) {
    if (auto* gp = GamePlay::Instance()) gp->SetInfoWave(caption, wave);
}

void GameLevelHost::MeetKinds(const std::vector<int>& types) { EnemyCard::MeetKinds(types); }
void GameLevelHost::AnnounceBoss(const std::string& name) { EnemyCard::AnnounceBoss(name); }

// The bullet type is set and Disable is posted before SetDefault runs, so listeners to the event
// still see the manager as it was before its defaults. The result tells LoadMap::ResetData whether
// to stop its routines.
bool GameLevelHost::ResetPlayerSide() {
    auto* gm = GamePlayManager::Instance();
    if (!gm) return false;
    gm->SetBullet(-gm->bullet);
    gm->typeBullet = TypeBullet::Bullet1;
    EventDispatcher::Post<EventID::Disable>();
    gm->SetDefault();
    return true;
}

void GameLevelHost::SetRocket(int delta) {
    if (auto* gm = GamePlayManager::Instance()) gm->SetRocket(delta);
}

void GameLevelHost::SpawnBonusPickup(glm::vec3 position, TypeBullet bullet) {
    if (EnemyManager* em = EnemyManager::Instance()) {
        if (Item* item = em->InstanceItem({TypeItem::BonusBullet})) {
            item->Init(position, bullet);
            return;
        }
    }
    // Reached in two cases: there is no enemy manager, or it returned no item. The pickup is then
    // dropped, not retried.
    spdlog::warn("wave loader: no enemy manager for a bonus pickup ({}) at ({}, {})", ToString(bullet), position.x,
                 position.y);
}

// Looks at this one object only; the loader walks the children itself.
bool GameLevelHost::IsEnemy(const engine::GameObject& go) { return go.GetComponent<Enemy>() != nullptr; }
bool GameLevelHost::IsMeteor(const engine::GameObject& go) { return go.GetComponent<ThienThach>() != nullptr; }

void GameLevelHost::InitGridEnemy(engine::GameObject& go, const EnemyEntry& entry) {
    // An entity without the component is left as it was spawned, with no message.
    if (auto* e = go.GetComponent<Enemy>()) e->Init(entry);
}
void GameLevelHost::InitPathEnemy(engine::GameObject& go, const std::string& path, const InfoEnemy& info, float speed,
                                  bool rotation) {
    if (auto* e = go.GetComponent<Enemy>()) e->SetPath(path, info, speed, rotation);
}
void GameLevelHost::InitMeteor(engine::GameObject& go, const InfoEnemy& info) {
    if (auto* m = go.GetComponent<ThienThach>()) m->Init(info);
}

// The log line comes first so the reason is recorded even when no scene is current to show the
// notice. The scene change is requested in either case.
void GameLevelHost::LevelLoadFailed(int level, const std::string& reason) {
    spdlog::error("level {} could not be loaded: {}", level, reason);
    // The reason names a file's field in the level data's own words: it stays as written.
    if (auto* scene = engine::Scene::current())
        LevelNotice::Show(*scene, N_("Level {level} could not be loaded: {reason}"),
                          {{"level", std::to_string(level)}, {"reason", reason}});
    links::ChangeScene(Scene::SELECTLEVEL);
}

}  // namespace game
