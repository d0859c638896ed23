/*
 * Creates the GameManager object first and only then calls loadGame, if one is set.
 */
#include "shell/InitGame.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "shell/GameManager.h"

namespace game {

void InitGame::Init() {
    engine::GameObject* go = gameObject().scene().CreateObject("GameManager");
    go->AddComponent<GameManager>();
    if (loadGame) loadGame();
}

}  // namespace game
