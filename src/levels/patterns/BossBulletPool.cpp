/*
 * Makes bullets, hands them out again after use, and finds their contacts once per fixed step.
 * Spawn takes a bullet from free_ or calls Make; when the bullet is deactivated, its OnDisable
 * calls Release, which puts it back. Each step, FixedUpdate first collects the contacts of all
 * active bullets and only then passes them to Deliver. The lists hold raw pointers to scene
 * objects under the pool's transform, so a bullet must not be destroyed while the pool still lists
 * it.
 */
#include "levels/patterns/BossBulletPool.h"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"
#include "levels/patterns/PatternBullet.h"

namespace game {

void BossBulletPool::Awake() {
    s_instance = this;
    all_.reserve(512);
    free_.reserve(512);
}

void BossBulletPool::OnDestroy() {
    // A bullet disabled after this point must not call Release on a pool that is gone.
    for (PatternBullet* b : all_) b->pool_ = nullptr;
    all_.clear();
    free_.clear();
    // Another pool may have taken the slot in its own Awake; that one stays registered.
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
    // Without a circle hitShape_ stays null, and FixedUpdate passes the bullet over.
    if (auto* circle = go->GetComponent<engine::CircleCollider2D>()) {
        b->hitShape_ = circle;
        b->touching_.reserve(4);
        circle->SetEnabled(false);  // the pool tests it; no body of its own
    }
    all_.push_back(b);
    return b;
}

void BossBulletPool::Prewarm(int count) {
    // Bullets in flight count too: with 30 made, a count of 50 adds 20.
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
    // A bullet listed twice could be handed to two Spawn calls at once.
    if (b->inFree_) return;
    b->inFree_ = true;
    free_.push_back(b);
}

PatternBullet* BossBulletPool::Spawn(glm::vec2 position, float angle, float speed, BulletLook look,
                                     float acceleration, float angularSpeed, float lifetime) {
    PatternBullet* b = nullptr;
    while (!free_.empty()) {
        // The last bullet freed is taken first. Its flag is cleared even if it turns out to be in
        // flight and is skipped, so that its next OnDisable can list it again.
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
    // Launch comes before activation, so the bullet never becomes active with the position and age
    // of its last flight.
    b->Launch(position, angle, speed, acceleration, angularSpeed, lifetime, sprite, look == BulletLook::Bolt);
    b->gameObject().SetActive(true);
    return b;
}

namespace {
// A callback may destroy or hide the object or change its component list. The object is therefore
// looked up again through the Ref at every step, the list is walked by index, and the walk ends
// once the object is inactive.
template <class F>
void ForEachBehaviour(engine::GameObject& go, F&& f) {
    engine::Ref<engine::GameObject> ref(&go);
    for (size_t i = 0;; ++i) {
        engine::GameObject* g = ref.get();
        if (!g || !g->activeInHierarchy() || i >= g->components().size()) return;
        if (auto* b = dynamic_cast<engine::Behaviour*>(g->components()[i].get()); b && b->alive()) f(*b);
    }
}

// Both sides hear of it, as with a sensor contact: the bullet, then the other collider's object
// (and its body's object when that is another one).
void Tell(engine::Collider2D* self, engine::Collider2D* other, bool enter) {
    auto call = [&](engine::Behaviour& b) { enter ? b.OnTriggerEnter2D(other) : b.OnTriggerExit2D(other); };
    ForEachBehaviour(self->gameObject(), call);
    if (engine::Rigidbody2D* rb = self->attachedRigidbody(); rb && &rb->gameObject() != &self->gameObject())
        ForEachBehaviour(rb->gameObject(), call);
}
}  // namespace

void BossBulletPool::FixedUpdate() {
    engine::PhysicsWorld* world = engine::Physics2D::world();
    if (!world) return;
    // Poses are pushed once; the queries below then skip it (thousands of them per step).
    world->SyncTransforms();
    // The setting belongs to the whole world, so its old value is put back after the loop.
    const bool autoSync = world->autoSyncTransforms();
    world->SetAutoSyncTransforms(false);
    int maskLayer = -1;
    std::uint32_t mask = 0;
    contacts_.clear();
    // No callbacks inside this loop: a handler that spawns could grow all_ and invalidate the
    // iteration.
    for (PatternBullet* b : all_) {
        engine::CircleCollider2D* shape = b->hitShape_;
        if (!shape || !b->gameObject().activeInHierarchy()) continue;
        const int layer = b->gameObject().layer();
        // The mask is rebuilt only when the layer differs from the previous bullet's, which saves
        // 32 lookups per bullet.
        if (layer != maskLayer) {
            mask = 0;
            for (int l = 0; l < 32; ++l)
                if (!engine::Physics2D::GetIgnoreLayerCollision(layer, l)) mask |= engine::Physics2D::LayerBit(l);
            maskLayer = layer;
        }
        const glm::vec3 p = b->transform().TransformPoint({shape->offset().x, shape->offset().y, 0.f});
        const glm::vec3 s = b->transform().lossyScale();
        // A circle stays a circle under uneven scale by taking the larger axis: radius 0.5 at
        // scale (2, -3) gives 1.5.
        const float radius = shape->radius() * std::max(std::abs(s.x), std::abs(s.y));
        world->OverlapCircleAll({p.x, p.y}, radius, mask, overlaps_);
        // Contacts that ended, then those that began.
        auto& touching = b->touching_;
        // Backwards, so that erasing does not shift entries still to be visited. A collider that
        // no longer exists is dropped without an exit callback.
        for (size_t i = touching.size(); i-- > 0;) {
            engine::Collider2D* c = touching[i].get();
            if (c && std::find(overlaps_.begin(), overlaps_.end(), c) != overlaps_.end()) continue;
            if (c) contacts_.push_back({b, c, false});
            touching.erase(touching.begin() + static_cast<std::ptrdiff_t>(i));
        }
        // Only colliders missing from the bullet's list count as new, so one that stays inside for
        // ten steps is reported once. Colliders on the bullet's own object are ignored.
        for (engine::Collider2D* c : overlaps_) {
            if (&c->gameObject() == &b->gameObject()) continue;
            bool known = false;
            for (const auto& t : touching) known = known || t.get() == c;
            if (known) continue;
            touching.emplace_back(c);
            contacts_.push_back({b, c, true});
        }
    }
    world->SetAutoSyncTransforms(autoSync);
    // Handlers may hide bullets, spawn new ones or query the world: only now.
    for (size_t i = 0; i < contacts_.size(); ++i) Deliver(contacts_[i]);
    contacts_.clear();
}

// Checks everything again, because an earlier handler of the same step may have destroyed or
// hidden either side. An enter needs both objects active; an exit does not, though Tell still
// passes over inactive objects. The Refs are read once more before the second Tell, as the first
// may have destroyed one.
void BossBulletPool::Deliver(const Contact& c) {
    PatternBullet* b = c.bullet.get();
    engine::Collider2D* other = c.other.get();
    if (!b || !other || !b->hitShape_) return;
    if (c.enter && !(b->gameObject().activeInHierarchy() && other->gameObject().activeInHierarchy())) return;
    engine::Collider2D* self = b->hitShape_;
    Tell(self, other, c.enter);
    if (engine::Collider2D* o = c.other.get(); o && c.bullet.get()) Tell(o, self, c.enter);
}

int BossBulletPool::ActiveCount() const {
    int n = 0;
    for (const PatternBullet* b : all_)
        if (b->gameObject().activeInHierarchy()) ++n;
    return n;
}

void BossBulletPool::ReleaseAll() {
    // Each deactivation leads to Release, which changes free_ but not all_. Bullets already free
    // are unaffected.
    for (PatternBullet* b : all_) b->gameObject().SetActive(false);
}

}  // namespace game
