#pragma once
#include <glm/vec3.hpp>

#include "common/GameTypes.h"
#include "engine/core/Behaviour.h"
#include "levels/InfoEnemy.h"
#include "shell/Subscription.h"

namespace engine {
class GameObject;
}

namespace game {

// A meteor of a meteor wave: falls straight or diagonally across the field in 0.02-s steps while
// the game is in PLAY, and is destroyed by fire (a rocket's 7 counts as 100) or leaves the field.
class ThienThach : public engine::Behaviour {
public:
    static constexpr float kStep = 0.02f;
    static constexpr float kStepLength = 0.1f;
    static constexpr float kBottomY = -7.f;
    static constexpr float kRemovalSeconds = 2.f;

    engine::GameObject* effExplode = nullptr;
    engine::GameObject* goBody = nullptr;
    float speed = 1.f;
    TypeBullet idBonus = TypeBullet::None;
    float HP = 0.f;
    int id = 0;
    glm::vec3 arrow{0.f, -1.f, 0.f};

    // The unit direction of travel of a meteor wave of kind `k` (InfoMap.idThienThach).
    static glm::vec3 Direction(int k);

    void Init(const InfoEnemy& info);
    void SetBonus(TypeBullet bonus) { idBonus = bonus; }
    void Move();
    void OnHit(float damage);
    bool removing() const { return removing_; }

    void Awake() override;
    void OnMessage(engine::Msg name, const engine::MsgArg& arg) override;

private:
    engine::Routine DisableEnemy(bool isVaCham);
    Subscription onDisable_;
    bool removing_ = false;
};

}  // namespace game
