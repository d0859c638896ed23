#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Prefab.h"

namespace engine {
class Transform;
}

namespace game {

class BulletPet;

// A companion that fires a small straight shot every 0.12 s while it is active.
class Pet : public engine::Behaviour {
public:
    static constexpr float kInterval = 0.12f;

    std::vector<BulletPet*> lsBulletPet;
    engine::Transform* trnBulletPet = nullptr;
    engine::Prefab bulletPet;

    void OnEnable() override;
    void OnDisable() override;

    // One shot from the pet's position, reusing a shot that has returned.
    void Fire();

private:
    engine::Routine FireRoutine();
};

}  // namespace game
