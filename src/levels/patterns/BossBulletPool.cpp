#include "levels/patterns/BossBulletPool.h"

#include <spdlog/spdlog.h>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "levels/patterns/PatternBullet.h"

namespace game {

void BossBulletPool::Awake() {
    s_instance = this;
    all_.reserve(512);
    free_.reserve(512);
}

void BossBulletPool::OnDestroy() {
    for (PatternBullet* b : all_) b->pool_ = nullptr;
    all_.clear();
    free_.clear();
    if (s_instance.raw() == this) s_instance.reset();
}

PatternBullet* BossBulletPool::Make() {
    if (!bullet) {
        spdlog::error("{}: no bullet template; the pattern fires nothing", gameObject().name());
        return nullptr;
    }
    engine::GameObject* go = gameObject().scene().Instantiate(bullet, &transform());
    if (!go) return nullptr;
    go->SetName(bullet.name);
    auto* b = go->GetComponent<PatternBullet>();
    if (!b) {
        spdlog::error("{}: the bullet template \"{}\" has no PatternBullet", gameObject().name(), bullet.name);
        return nullptr;
    }
    b->pool_ = this;
    all_.push_back(b);
    return b;
}

void BossBulletPool::Prewarm(int count) {
    while (static_cast<int>(all_.size()) < count) {
        PatternBullet* b = Make();
        if (!b) return;
        b->gameObject().SetActive(false);  // OnDisable puts it on the free list
        if (!b->inFree_) {                  // made under an inactive container: never enabled
            b->inFree_ = true;
            free_.push_back(b);
        }
    }
}

void BossBulletPool::Release(PatternBullet* b) {
    if (b->inFree_) return;
    b->inFree_ = true;
    free_.push_back(b);
}

PatternBullet* BossBulletPool::Spawn(glm::vec2 position, float angle, float speed, BulletLook look,
                                     float acceleration, float angularSpeed, float lifetime) {
    PatternBullet* b = nullptr;
    while (!free_.empty()) {
        PatternBullet* c = free_.back();
        free_.pop_back();
        c->inFree_ = false;
        // Freed when its container was hidden and active again since: it is in flight.
        if (c->gameObject().activeSelf() && c->gameObject().activeInHierarchy()) continue;
        b = c;
        break;
    }
    if (!b) b = Make();
    if (!b) return nullptr;
    const engine::SpritePtr& sprite = look == BulletLook::Bolt ? boltSprite : orbSprite;
    b->Launch(position, angle, speed, acceleration, angularSpeed, lifetime, sprite, look == BulletLook::Bolt);
    b->gameObject().SetActive(true);
    return b;
}

int BossBulletPool::ActiveCount() const {
    int n = 0;
    for (const PatternBullet* b : all_)
        if (b->gameObject().activeInHierarchy()) ++n;
    return n;
}

void BossBulletPool::ReleaseAll() {
    for (PatternBullet* b : all_) b->gameObject().SetActive(false);
}

}  // namespace game
