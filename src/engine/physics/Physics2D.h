#pragma once
#include <cstdint>
#include <glm/vec2.hpp>
#include <limits>
#include <vector>

#include "engine/physics/RaycastHit2D.h"

namespace engine {

class Collider2D;
class PhysicsWorld;

// Queries and settings of the current scene's physics world (Scene::current()). Without a
// world the queries find nothing. Layer masks hold (1 << GameObject::layer()) bits; queries see
// triggers too. Angles are in degrees.
class Physics2D {
public:
    static constexpr std::uint32_t AllLayers = 0xFFFFFFFFu;
    static constexpr std::uint32_t LayerBit(int layer) {
        return layer >= 0 && layer < 32 ? (1u << static_cast<unsigned>(layer)) : 0u;
    }

    // The current scene's world, or null when nothing there uses physics yet.
    static PhysicsWorld* world();

    // Colliders on two ignored layers make no contact at all (no callbacks, no response).
    // Applies to contacts that begin after the call.
    static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layerA, int layerB);
    static void ResetLayerCollisions();

    static glm::vec2 gravity();
    static void SetGravity(glm::vec2 gravity);  // creates the world if needed
    static void SyncTransforms();

    static Collider2D* OverlapPoint(glm::vec2 point, std::uint32_t layerMask = AllLayers);
    static int OverlapPointAll(glm::vec2 point, std::vector<Collider2D*>& out);
    static int OverlapPointAll(glm::vec2 point, std::uint32_t layerMask, std::vector<Collider2D*>& out);
    static Collider2D* OverlapBox(glm::vec2 center, glm::vec2 size, float angle, std::uint32_t layerMask = AllLayers);
    // `out` is cleared and filled; no allocation when it already has the capacity.
    static int OverlapBoxAll(glm::vec2 center, glm::vec2 size, float angle, std::vector<Collider2D*>& out);
    static int OverlapBoxAll(glm::vec2 center, glm::vec2 size, float angle, std::uint32_t layerMask,
                             std::vector<Collider2D*>& out);
    static int OverlapCircleAll(glm::vec2 center, float radius, std::uint32_t layerMask, std::vector<Collider2D*>& out);
    // First collider along the ray (or the segment); a cast that starts inside a collider hits it
    // at distance 0.
    static RaycastHit2D Raycast(glm::vec2 origin, glm::vec2 direction,
                                float distance = std::numeric_limits<float>::infinity(),
                                std::uint32_t layerMask = AllLayers);
    static RaycastHit2D Linecast(glm::vec2 from, glm::vec2 to, std::uint32_t layerMask = AllLayers);
};

}  // namespace engine
