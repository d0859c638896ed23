/*
 * Forwards physics calls to the world of the current scene, which is looked up again on each call
 * so that a scene change needs no update here. The table of ignored layer pairs is the only
 * setting kept in this code; it is global and outlives any one scene. Without a world, queries
 * return empty results, while SetGravity creates the world it needs.
 */
#include <array>
#include "engine/physics/Physics2D.h"

#include "engine/core/Scene.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

namespace {
std::array<std::uint32_t, 32> g_ignoredLayers{};  // bit b of entry a: layers a and b do not touch
}

void Physics2D::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (a < 0 || a >= 32 || b < 0 || b >= 32) return;
    auto ua = static_cast<std::size_t>(a), ub = static_cast<std::size_t>(b);
    // Both entries are written so the table stays symmetric and a lookup needs to read just one.
    // Ignoring layers 3 and 5 sets bit 5 of entry 3 and bit 3 of entry 5.
    if (ignore) {
        g_ignoredLayers[ua] |= LayerBit(b);
        g_ignoredLayers[ub] |= LayerBit(a);
    } else {
        g_ignoredLayers[ua] &= ~LayerBit(b);
        g_ignoredLayers[ub] &= ~LayerBit(a);
    }
}

bool Physics2D::GetIgnoreLayerCollision(int a, int b) {
    // Layers outside 0 to 31 have no entry, so they count as not ignored.
    if (a < 0 || a >= 32 || b < 0 || b >= 32) return false;
    return (g_ignoredLayers[static_cast<std::size_t>(a)] & LayerBit(b)) != 0;
}

void Physics2D::ResetLayerCollisions() { g_ignoredLayers.fill(0); }

PhysicsWorld* Physics2D::world() {
    Scene* s = Scene::current();
    return s ? s->GetSystem<PhysicsWorld>() : nullptr;
}

glm::vec2 Physics2D::gravity() {
    PhysicsWorld* w = world();
    // The fallback equals the gravity a new PhysicsWorld starts with, so the answer does not
    // change when the world is first created.
    return w ? w->gravity() : glm::vec2(0.f, -9.81f);
}

void Physics2D::SetGravity(glm::vec2 gravity) {
    // With no current scene there is nowhere to keep the value, and the call has no effect.
    if (Scene* s = Scene::current()) s->RequireSystem<PhysicsWorld>().SetGravity(gravity);
}

void Physics2D::SyncTransforms() {
    if (PhysicsWorld* w = world()) w->SyncTransforms();
}

Collider2D* Physics2D::OverlapPoint(glm::vec2 point, std::uint32_t layerMask) {
    PhysicsWorld* w = world();
    return w ? w->OverlapPoint(point, layerMask) : nullptr;
}

int Physics2D::OverlapPointAll(glm::vec2 point, std::vector<Collider2D*>& out) {
    return OverlapPointAll(point, AllLayers, out);
}

int Physics2D::OverlapPointAll(glm::vec2 point, std::uint32_t layerMask, std::vector<Collider2D*>& out) {
    if (PhysicsWorld* w = world()) return w->OverlapPointAll(point, layerMask, out);
    // Cleared here too, so results of an earlier query cannot remain in the caller's list.
    out.clear();
    return 0;
}

Collider2D* Physics2D::OverlapBox(glm::vec2 center, glm::vec2 size, float angle, std::uint32_t layerMask) {
    // The buffer keeps its capacity between calls on a thread. The collider returned is the first
    // one the query reported, which need not be the nearest.
    thread_local std::vector<Collider2D*> found;
    return OverlapBoxAll(center, size, angle, layerMask, found) > 0 ? found.front() : nullptr;
}

int Physics2D::OverlapBoxAll(glm::vec2 center, glm::vec2 size, float angle, std::vector<Collider2D*>& out) {
    return OverlapBoxAll(center, size, angle, AllLayers, out);
}

int Physics2D::OverlapBoxAll(glm::vec2 center, glm::vec2 size, float angle, std::uint32_t layerMask,
                             std::vector<Collider2D*>& out) {
    if (PhysicsWorld* w = world()) return w->OverlapBoxAll(center, size, angle, layerMask, out);
    out.clear();
    return 0;
}

int Physics2D::OverlapCircleAll(glm::vec2 center, float radius, std::uint32_t layerMask,
                                std::vector<Collider2D*>& out) {
    if (PhysicsWorld* w = world()) return w->OverlapCircleAll(center, radius, layerMask, out);
    out.clear();
    return 0;
}

RaycastHit2D Physics2D::Raycast(glm::vec2 origin, glm::vec2 direction, float distance, std::uint32_t layerMask) {
    PhysicsWorld* w = world();
    return w ? w->Raycast(origin, direction, distance, layerMask) : RaycastHit2D{};
}

RaycastHit2D Physics2D::Linecast(glm::vec2 from, glm::vec2 to, std::uint32_t layerMask) {
    PhysicsWorld* w = world();
    return w ? w->Linecast(from, to, layerMask) : RaycastHit2D{};
}

}  // namespace engine
