#pragma once
#include <cstdint>
#include <glm/vec2.hpp>
#include <limits>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/physics/ColliderShapes.h"
#include "engine/physics/RaycastHit2D.h"

class b2World;
class b2Contact;

namespace engine {

class Collider2D;
class PhysicsBody;

// The scene's 2D physics: one Box2D world stepped every fixed step. A step pushes the poses of
// transform-moved bodies into Box2D, advances 0.02 s, writes simulated bodies back to their
// transforms and then delivers the contacts the step began or ended: OnTriggerEnter2D/Exit2D
// to both objects when either collider is a trigger, otherwise OnCollisionEnter2D/Exit2D.
// Delivery happens outside Box2D, so handlers may deactivate or destroy objects; a pair whose
// object left before its turn is skipped, and an exit only reaches a side that had the enter.
// Created on demand by the first collider or rigidbody (scene.RequireSystem<PhysicsWorld>()).
class PhysicsWorld final : public SceneSystem {
public:
    static constexpr std::uint32_t kAllLayers = 0xFFFFFFFFu;

    explicit PhysicsWorld(Scene& scene);
    ~PhysicsWorld() override;

    void FixedStep() override;

    glm::vec2 gravity() const;
    void SetGravity(glm::vec2 gravity);
    // Queries first bring Box2D up to date with transforms moved since the last step (default on).
    bool autoSyncTransforms() const { return autoSync_; }
    void SetAutoSyncTransforms(bool on) { autoSync_ = on; }
    // Ray and line casts starting inside a collider hit it at distance 0 (default on).
    bool queriesStartInColliders() const { return startInColliders_; }
    void SetQueriesStartInColliders(bool on) { startInColliders_ = on; }
    void SyncTransforms();

    // Queries see triggers and solid colliders alike; a layer mask holds (1 << layer) bits.
    Collider2D* OverlapPoint(glm::vec2 point, std::uint32_t layerMask = kAllLayers);
    int OverlapPointAll(glm::vec2 point, std::uint32_t layerMask, std::vector<Collider2D*>& out);
    // `angle` in degrees. `out` is cleared and filled; no allocation when it has the capacity.
    int OverlapBoxAll(glm::vec2 center, glm::vec2 size, float angle, std::uint32_t layerMask,
                      std::vector<Collider2D*>& out);
    int OverlapCircleAll(glm::vec2 center, float radius, std::uint32_t layerMask, std::vector<Collider2D*>& out);
    // First hit along the ray; `direction` need not be unit length.
    RaycastHit2D Raycast(glm::vec2 origin, glm::vec2 direction, float distance = std::numeric_limits<float>::infinity(),
                         std::uint32_t layerMask = kAllLayers);
    RaycastHit2D Linecast(glm::vec2 from, glm::vec2 to, std::uint32_t layerMask = kAllLayers);

    static bool InMask(const Collider2D& c, std::uint32_t layerMask);

    Scene& scene() const { return *scene_; }
    b2World& world() { return *world_; }
    int activeBodyCount() const { return static_cast<int>(active_.size()); }
    int pendingContactEvents() const;

    // Internal: bodies taking part in the sync, and a scratch list for building shapes.
    void Register(PhysicsBody* body);
    void Unregister(PhysicsBody* body);
    ColliderShapes& shapeScratch() { return shapes_; }

private:
    class ContactListener;
    struct ContactEvent;
    struct Entered {
        bool trigger = false;
        bool a = false;
        bool b = false;
    };

    void Dispatch();
    void Deliver(const ContactEvent& e);
    int QueryShape(const b2Shape& shape, const b2Transform& xf, std::uint32_t layerMask, std::vector<Collider2D*>& out);
    unsigned NextStamp();

    Scene* scene_;
    std::unique_ptr<b2World> world_;
    std::unique_ptr<ContactListener> listener_;
    std::vector<PhysicsBody*> active_;
    std::vector<ContactEvent> events_;
    // Sorted by contact; a flat vector reuses its storage, so contacts beginning allocate nothing.
    std::vector<std::pair<const b2Contact*, Entered>> entered_;
    Entered& EnteredFor(const b2Contact* contact);  // inserted (all false) when missing
    ColliderShapes shapes_;
    unsigned stamp_ = 0;
    bool autoSync_ = true;
    unsigned long long syncedAt_ = ~0ULL;  // Transform::poseChanges() at the last SyncTransforms
    bool startInColliders_ = true;
    bool stepping_ = false;
};

}  // namespace engine
