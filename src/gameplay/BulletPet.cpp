/*
 * Moves a pooled shot upward with a tween and deactivates it at the top or on hitting an enemy.
 */
#include "gameplay/BulletPet.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider2D.h"
#include "engine/tween/Tweens.h"

namespace game {

void BulletPet::Init(glm::vec3 pos) {
    // A tween left from the previous flight would deactivate the restarted shot when it completed.
    engine::Tweens::Kill(&gameObject());
    transform().SetPosition(pos);
    gameObject().SetActive(true);
    engine::GameObject* go = &gameObject();
    // The duration follows the distance to keep the speed constant: from y = -2 it is 10 * 0.1 = 1
    // second.
    engine::Tweens::MoveY(transform(), kTopY, (kTopY - pos.y) * kSecondsPerUnit)
        .SetEase(engine::Ease::Linear)
        .OnComplete([go] { go->SetActive(false); });
}

void BulletPet::OnTriggerEnter2D(engine::Collider2D* other) {
    if (!other || !gameObject().activeInHierarchy() || !other->gameObject().CompareTag("Enemy")) return;
    // The damage message goes to the collider's parent; without a parent the shot is still used
    // up.
    if (engine::Transform* parent = other->transform().parent())
        parent->gameObject().SendMessage(engine::Msg::OnHit, kDamage);
    engine::Tweens::Kill(&gameObject());
    transform().SetAsFirstSibling();
    gameObject().SetActive(false);
}

}  // namespace game
