#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "shell/EventCallback.h"

namespace engine {
class Collider2D;
class GameObject;
class ParticleSystem;
class Transform;
}  // namespace engine

namespace game {

class NwayShot;

// The turbine duck: n-way fans, the second aimed a little left, straight or right each time.
class Boss6 : public engine::Behaviour {
public:
    std::vector<NwayShot*> lsShotList;
    float Health = 300.f;
    float MaxHealth = 300.f;
    engine::ParticleSystem* Eff = nullptr;
    engine::Transform* spriteHealth = nullptr;
    bool isDie = false;
    NwayShot* shotCtrl = nullptr;
    engine::Collider2D* coll = nullptr;

    void Init();
    void MoveDone();
    void OnHit(float damage);
    void Move();
    void Attack();
    void ShotControl(int index);

    void Awake() override;
    void OnDestroy() override;
    void OnMessage(engine::Msg name, const engine::MsgArg& arg) override;

private:
    EventCallback onDisable_;
};

}  // namespace game
