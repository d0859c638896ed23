/*
 * Fires volleys from pools of reusable bullets. AddBullet reads the weapon state, Prepare gathers
 * the bullets for the volley, a pattern row says how they start, and ReturnUnused puts back those
 * the pattern did not start. Bullet4 has its own container, array and path, while the other volley
 * weapons share this object's own children. The order of the children is part of the pool's state:
 * Prepare finds free bullets by looking at the front.
 */
#include "gameplay/BulletManager.h"

#include <spdlog/spdlog.h>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "gameplay/Bullet.h"
#include "gameplay/Bullet4.h"
#include "gameplay/WeaponState.h"
#include "shell/Extensions.h"

namespace game {

void BulletManager::Awake() {
    s_instance = this;
    // Reserving sets no limit: a level above kMaxVolley makes a larger volley and the array grows.
    bullets_.reserve(kMaxVolley);
    bullets4_.reserve(kMaxVolley);
}

void BulletManager::OnDestroy() {
    // A manager that is no longer the current instance must not clear the one that replaced it.
    if (s_instance.raw() == this) s_instance.reset();
}

// Boost gives 12 at whatever level, and level 0 gives 1. The level has no upper clamp: 15 prepares
// 15 bullets, the 12-entry last row of Fire0 starts 12 of them, and three go back unused.
int BulletManager::VolleySize(int level, bool boost) {
    const int n = boost ? kMaxVolley : level;
    return n <= 0 ? 1 : n;
}

void BulletManager::AddBullet() {
    if (WeaponState::State() != StateGame::PLAY || !gameObject().activeInHierarchy()) return;
    const int n = VolleySize(WeaponState::Level(), WeaponState::Boost());
    // Bullet4 is finished here because IntanceBullet takes Bullet pointers and has no case for it.
    if (WeaponState::Type() == TypeBullet::Bullet4) {
        Fire3(Prepare(trnBullet4Manager, prefabBullet4, n, bullets4_));
        ReturnUnused(std::span<Bullet4* const>(bullets4_));
        return;
    }
    static const engine::Prefab kNone;
    // A missing template is passed as an empty prefab, so a volley that the pool can fill
    // completely still fires.
    IntanceBullet(Prepare(&transform(), prbBullet.empty() ? kNone : prbBullet[0], n, bullets_));
    ReturnUnused(std::span<Bullet* const>(bullets_));
}

// Free bullets come from the front of the container (moved last, rotation reset) and fill the
// array from its end; the places left at its start get new bullets. All stay inactive until the
// pattern starts them.
template <class T>
std::span<T* const> BulletManager::Prepare(engine::Transform* container, const engine::Prefab& templ, int n,
                                           std::vector<T*>& out) {
    // The returned span points into out, so it holds until the next Prepare call with the same
    // array.
    out.clear();
    if (!container) return {};
    out.resize(static_cast<std::size_t>(n), nullptr);
    // With n = 5 and two free bullets, places 4 and 3 are filled from the pool and places 0 to 2
    // get new instances.
    int place = n - 1;
    // Only the children present now are candidates: a taken bullet moves to the back inactive.
    for (int looked = container->childCount(); place >= 0 && looked > 0; --looked) {
        engine::Transform* front = container->GetChild(0);
        // Free bullets stand at the front, so the first active child means that none are left.
        if (front->gameObject().activeSelf()) break;
        T* b = front->gameObject().GetComponent<T>();
        front->SetAsLastSibling();
        // The child has already moved to the back, so one without the component does not block the
        // front.
        if (!b) continue;
        front->SetLocalRotation(glm::quat(1.f, 0.f, 0.f, 0.f));
        out[static_cast<std::size_t>(place--)] = b;
    }
    for (int i = 0; i <= place; ++i) {
        engine::GameObject* go = templ ? gameObject().scene().Instantiate(templ, container) : nullptr;
        T* b = go ? go->GetComponent<T>() : nullptr;
        if (!b) {
            spdlog::error("BulletManager: template \"{}\" makes no bullet", templ.name);
            if (go) engine::Destroy(go);
            out.clear();
            return {};
        }
        go->SetName(templ.name);
        go->transform().SetLocalScale(glm::vec3(1.f));
        go->transform().SetAsLastSibling();
        // ReturnUnused recognises an unstarted bullet by its being inactive, so a new one must not
        // stay active here.
        go->SetActive(false);
        out[static_cast<std::size_t>(i)] = b;
    }
    return std::span<T* const>(out);
}

// Bullets the pattern left unused go back to the front, free for the next volley.
template <class T>
void BulletManager::ReturnUnused(std::span<T* const> bullets) {
    for (T* b : bullets)
        if (b && !b->gameObject().activeSelf()) Extensions::HideObject(&b->transform());
}

void BulletManager::IntanceBullet(std::span<Bullet* const> bullets) {
    // AddBullet has checked this already, but the method is public and can be called directly.
    if (WeaponState::State() != StateGame::PLAY) return;
    switch (WeaponState::Type()) {
        case TypeBullet::Bullet1: Fire0(bullets); break;
        case TypeBullet::Bullet2: Fire1(bullets); break;
        case TypeBullet::Bullet3: Fire2(bullets); break;
        default: break;
    }
}

void BulletManager::Fire(BulletPatterns::Table table, std::span<Bullet* const> bullets) {
    if (bullets.empty()) return;
    // A row may hold fewer entries than the volley has bullets. Fire1 at n = 12 has five, so five
    // bullets start and seven stay inactive for ReturnUnused.
    const auto entries = BulletPatterns::Entries(table, static_cast<int>(bullets.size()));
    for (std::size_t k = 0; k < entries.size() && k < bullets.size(); ++k) {
        const PatternShot& s = entries[k];
        bullets[k]->Init(s.m, s.v, glm::vec3(s.x, s.y, 0.f), s.r);
    }
}

void BulletManager::Fire0(std::span<Bullet* const> bullets) { Fire(BulletPatterns::Table::Fire0, bullets); }
void BulletManager::Fire1(std::span<Bullet* const> bullets) { Fire(BulletPatterns::Table::Fire1, bullets); }
void BulletManager::Fire2(std::span<Bullet* const> bullets) { Fire(BulletPatterns::Table::Fire2, bullets); }

// Pairs bullets and entries as Fire does, but for Bullet4 pointers, which Fire does not accept.
void BulletManager::Fire3(std::span<Bullet4* const> bullets) {
    if (bullets.empty()) return;
    const auto entries = BulletPatterns::Entries(BulletPatterns::Table::Fire3, static_cast<int>(bullets.size()));
    for (std::size_t k = 0; k < entries.size() && k < bullets.size(); ++k) {
        const PatternShot& s = entries[k];
        bullets[k]->Init(s.m, s.v, glm::vec3(s.x, s.y, 0.f), s.r);
    }
}

}  // namespace game
