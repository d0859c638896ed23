/*
 * Copies the running game's state into a JSON answer and starts a chosen campaign level on demand.
 * The HUD manager and the ship are looked up separately, so an answer can hold either one without
 * the other.
 */
#include "gameplay/GameplayAutomation.h"

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/SpriteRenderer.h"
#include "gameplay/GamePlayManager.h"
#include "gameplay/GameplayLinks.h"
#include "gameplay/PlayerController.h"

namespace game {

// Without a HUD manager the keys from score to typeBullet are left out, while panel is written
// either way.
void WriteGameplayState(nlohmann::json& s) {
    s["gameState"] = std::string(ToString(GamePlayManager::state));
    s["shipDead"] = PlayerController::isDie;
    s["saveMe"] = links::SaveMe();
    if (auto* gpm = GamePlayManager::Instance()) {
        s["score"] = gpm->score;
        s["rocket"] = gpm->rocket;
        s["mana"] = gpm->mana;
        s["bullet"] = gpm->bullet;
        s["typeBullet"] = std::string(ToString(gpm->typeBullet));
        s["panel"] = gpm->OpenPanel();
    } else {
        s["panel"] = "none";
    }
    if (auto* pc = PlayerController::Instance()) {
        const glm::vec3 p = pc->transform().position();
        s["ship"] = {{"x", p.x}, {"y", p.y}};
        // The hull picture flown, by its sprite path ("Sprites/ships/ship1").
        s["hull"] = pc->spaceImage && pc->spaceImage->sprite ? pc->spaceImage->sprite->name : std::string();
        s["shield"] = pc->shieldActive();
        s["maxBullet"] = pc->isMaxBullet;
    } else {
        s["ship"] = nullptr;
        s["shield"] = false;
        s["maxBullet"] = false;
    }
}

void PlayLevelFromStart(int level) {
    links::TutSitOut();
    // Level and mode are stored before the screen change, so code started by the new screen reads
    // the requested values.
    links::SetLevel(level);
    links::SetEndless(false);
    links::ChangeScene(Scene::GAMEPLAY);
}

}  // namespace game
