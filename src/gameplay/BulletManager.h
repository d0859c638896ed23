#pragma once

#include <span>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Prefab.h"
#include "engine/core/Ref.h"
#include "gameplay/BulletPatterns.h"

namespace engine {
class Transform;
}

namespace game {

class Bullet;
class Bullet4;

// Holds the pools of volley bullets and fires one volley of the weapon in use at its level.
// Bullet objects live under this object, Bullet4 objects under trnBullet4Manager; free ones are
// inactive at the front of their container.
class BulletManager : public engine::Behaviour {
public:
    static constexpr int kMaxVolley = 12;  // the Power boost's row

    static BulletManager* Instance() { return s_instance.get(); }

    std::vector<engine::Prefab> prbBullet;  // [0]: every volley bullet of Bullet1..Bullet3
    engine::Transform* trnBullet4Manager = nullptr;
    engine::Prefab prefabBullet4;

    // Volley size for a weapon level: 12 during the boost, at least 1.
    static int VolleySize(int level, bool boost);

    void AddBullet();
    void IntanceBullet(std::span<Bullet* const> bullets);
    void Fire0(std::span<Bullet* const> bullets);
    void Fire1(std::span<Bullet* const> bullets);
    void Fire2(std::span<Bullet* const> bullets);
    void Fire3(std::span<Bullet4* const> bullets);

    void Awake() override;
    void OnDestroy() override;

private:
    template <class T>
    std::span<T* const> Prepare(engine::Transform* container, const engine::Prefab& templ, int n, std::vector<T*>& out);
    template <class T>
    void ReturnUnused(std::span<T* const> bullets);
    void Fire(BulletPatterns::Table table, std::span<Bullet* const> bullets);

    std::vector<Bullet*> bullets_;    // reused volley arrays
    std::vector<Bullet4*> bullets4_;

    static inline engine::Ref<BulletManager> s_instance;
};

}  // namespace game
