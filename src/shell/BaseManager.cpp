/*
 * Empties a manager's object on Awake, then falls back to its own transform as the parent for
 * later creations.
 */
#include "shell/BaseManager.h"

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"

namespace game {

void BaseManager::ClearAllChilds() {
    engine::Transform& t = transform();
    // Walks a copy, since detaching a child changes the live list.
    const std::vector<engine::Transform*> children(t.children().begin(), t.children().end());
    for (auto i = children.size(); i-- > 0;) {
        engine::Transform* child = children[i];
        child->SetParent(nullptr);
        engine::Destroy(&child->gameObject());
    }
}

void BaseManager::Awake() {
    ClearAllChilds();
    if (!Group) Group = &transform();
}

}  // namespace game
