#pragma once
#include <array>
#include <glm/vec2.hpp>

#include "engine/physics/ContactPoint2D.h"

namespace engine {

class Collider2D;
class GameObject;
class Rigidbody2D;

// What a behaviour receives for a solid contact, seen from its own side: `collider` and
// `gameObject` are the other party, `otherCollider` is the receiver's own collider.
struct Collision2D {
    Collider2D* collider = nullptr;
    Collider2D* otherCollider = nullptr;
    Rigidbody2D* rigidbody = nullptr;       // the other party's body, if it has a Rigidbody2D
    Rigidbody2D* otherRigidbody = nullptr;  // the receiver's
    GameObject* gameObject = nullptr;
    // Velocity of the other party minus the receiver's, at the moment of contact.
    glm::vec2 relativeVelocity{0.f};
    int contactCount = 0;  // 0 on exit
    std::array<ContactPoint2D, 2> contacts{};
};

}  // namespace engine
