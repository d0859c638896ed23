#include "menus/TutManager.h"

#include "engine/core/GameObject.h"

namespace game {

void TutManager::HideDes() {
    if (objBgDes) objBgDes->SetActive(false);
}

}  // namespace game
