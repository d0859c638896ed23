/*
 * Gives weapon code one place to read the game's state, so callers need no null checks of their
 * own on the managers. Each call looks up its owner's instance afresh and keeps nothing, so
 * answers follow the current scene. Fallbacks are chosen so that a shot still works: level 1,
 * power 1, the first bullet type, no boost.
 */
#include "gameplay/WeaponState.h"

#include "data/DataManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "gameplay/GamePlayManager.h"
#include "gameplay/GameplayLinks.h"
#include "gameplay/PlayerController.h"

namespace game {

float WeaponState::PowerValue() {
    const DataManager* dm = DataManager::Instance();
    return dm ? dm->PowerValue() : 1.f;
}

int WeaponState::PowerLevel() {
    const DataManager* dm = DataManager::Instance();
    if (!dm) return 1;
    const UpgradeData& u = dm->upgradeData;
    // The selected ship's index is checked against the list before use; a negative or too large
    // one gives level 1.
    if (u.idSpace < 0 || u.idSpace >= static_cast<int>(u.lstUpgrade.size())) return 1;
    return u.lstUpgrade[static_cast<std::size_t>(u.idSpace)].levelPower;
}

int WeaponState::Level() {
    const GamePlayManager* gpm = GamePlayManager::Instance();
    return gpm ? gpm->bullet : 1;
}

TypeBullet WeaponState::Type() {
    const GamePlayManager* gpm = GamePlayManager::Instance();
    return gpm ? gpm->typeBullet : TypeBullet::Bullet1;
}

bool WeaponState::Boost() {
    const PlayerController* pc = PlayerController::Instance();
    return pc && pc->isMaxBullet;
}

StateGame WeaponState::State() { return GamePlayManager::state; }

glm::vec3 WeaponState::Muzzle() {
    const PlayerController* pc = PlayerController::Instance();
    if (!pc) return glm::vec3(0.f);
    // The first gun marks the muzzle; with no guns or a null first entry, the ship's own position
    // serves.
    if (!pc->arrGun1.empty() && pc->arrGun1[0]) return pc->arrGun1[0]->position();
    return pc->transform().position();
}

engine::GameObject* WeaponState::Ship() {
    PlayerController* pc = PlayerController::Instance();
    return pc ? &pc->gameObject() : nullptr;
}

bool WeaponState::IsShipPart(const engine::GameObject& go) {
    if (go.CompareTag("Player")) return true;
    const engine::GameObject* ship = Ship();
    // Catches untagged objects in the ship's hierarchy; without a ship the answer is false.
    return ship && go.transform().IsChildOf(&ship->transform());
}

bool WeaponState::TutorialRunning() { return links::TutIsRunning(); }

}  // namespace game
