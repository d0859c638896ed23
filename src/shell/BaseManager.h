#pragma once

#include "engine/core/Behaviour.h"

namespace engine {
class Transform;
}

namespace game {

// Base of the screen and popup managers: what they create goes under `Group`.
class BaseManager : public engine::Behaviour {
public:
    engine::Transform* Group = nullptr;  // the manager's own transform unless set

    // Destroys every child of the manager's object, last to first.
    void ClearAllChilds();

    // Anything placed under the manager is removed: its contents come only from templates.
    void Awake() override;
};

}  // namespace game
