/*
 * Loops a squash and a bob on its own transform while enabled, and counts the finished bob steps
 * to time the parent Enemy's attack.
 */
#include "levels/EnemyIdle.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/tween/Tweens.h"
#include "levels/Enemy.h"

namespace game {

void EnemyIdle::OnEnable() {
    // Each enable starts from the rest pose, so one left by an earlier run can't become the new
    // base.
    transform().SetLocalScale({1.f, 1.f, 1.f});
    transform().SetLocalPosition({0.f, 0.f, 0.f});
    const float leg = engine::Random::Range(0.38f, 0.55f);
    if (squash > 0.f)
        engine::Tweens::Scale(transform(), {1.f + squash, 1.f - squash, 1.f}, leg)
            .SetEase(engine::Ease::InOutQuad)
            .SetLoops(-1, engine::LoopType::Yoyo);
    if (bob > 0.f)
        engine::Tweens::LocalMoveY(transform(), bob, leg * 2.f)
            .SetEase(engine::Ease::InOutQuad)
            .SetLoops(-1, engine::LoopType::Yoyo)
            .OnStepComplete([this] { OnBob(); });
}

void EnemyIdle::OnDisable() {
    if (engine::Scene::current()) engine::Tweens::Kill(&gameObject());
}

void EnemyIdle::OnBob() {
    // With attackEvery 7, six calls only count and the seventh goes on. The counter resets before
    // the enemy is checked, so a blocked attack is dropped, not postponed.
    if (attackEvery <= 0 || ++bobs_ < attackEvery) return;
    bobs_ = 0;
    Enemy* enemy = gameObject().GetComponentInParent<Enemy>();
    if (enemy && enemy->isDone && !enemy->isMove && !enemy->isDie) enemy->Enemy9Attack();
}

}  // namespace game
