#pragma once
#include <glm/vec2.hpp>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Prefab.h"
#include "engine/core/Ref.h"

namespace engine {
class Collider2D;
}
#include "engine/render/Sprite.h"
#include "levels/patterns/PatternConfig.h"

namespace game {

class PatternBullet;

// The one container of the pattern kit's bullets. Bullets are made from `bullet` (a template
// carrying PatternBullet and BulletBoss) the first time they are needed and reused after that:
// a bullet that is deactivated, for whatever reason, is free again.
// A bullet whose template gives it a circle collider does not keep a physics body of its own
// (thousands of them would cost the physics step most of a frame): once a fixed step, the pool
// tests each circle against the colliders its layer meets and sends the trigger callbacks a body
// would get, on both sides, once per entry.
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
    void FixedUpdate() override;
    void OnDestroy() override;

private:
    friend class PatternBullet;
    void Release(PatternBullet* b);
    PatternBullet* Make();

    struct Contact {
        engine::Ref<PatternBullet> bullet;
        engine::Ref<engine::Collider2D> other;
        bool enter;
    };
    void Deliver(const Contact& c);

    std::vector<PatternBullet*> all_;
    std::vector<PatternBullet*> free_;
    std::vector<engine::Collider2D*> overlaps_;  // scratch of one query
    std::vector<Contact> contacts_;             // found in a step, delivered after the tests
    static inline engine::Ref<BossBulletPool> s_instance;
};

}  // namespace game
