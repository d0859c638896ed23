#pragma once
#include <glm/vec2.hpp>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Prefab.h"
#include "engine/core/Ref.h"
#include "engine/render/Sprite.h"
#include "levels/patterns/PatternConfig.h"

namespace game {

class PatternBullet;

// The one container of the pattern kit's bullets. Bullets are made from `bullet` (a template
// carrying PatternBullet and BulletBoss) the first time they are needed and reused after that:
// a bullet that is deactivated, for whatever reason, is free again.
class BossBulletPool : public engine::Behaviour {
public:
    static BossBulletPool* Instance() { return s_instance.get(); }

    engine::Prefab bullet;
    engine::SpritePtr orbSprite;
    engine::SpritePtr boltSprite;

    // A bullet flying from `position` along kit angle `angle`; null without a template.
    PatternBullet* Spawn(glm::vec2 position, float angle, float speed, BulletLook look, float acceleration = 0.f,
                         float angularSpeed = 0.f, float lifetime = 10.f);
    // Makes bullets up to `count` in all, inactive, so that play does not allocate.
    void Prewarm(int count);
    int ActiveCount() const;
    int size() const { return static_cast<int>(all_.size()); }
    // Deactivates every bullet in flight.
    void ReleaseAll();

    void Awake() override;
    void OnDestroy() override;

private:
    friend class PatternBullet;
    void Release(PatternBullet* b);
    PatternBullet* Make();

    std::vector<PatternBullet*> all_;
    std::vector<PatternBullet*> free_;
    static inline engine::Ref<BossBulletPool> s_instance;
};

}  // namespace game
