#pragma once
#include <glm/vec2.hpp>
#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/physics/ColliderShapes.h"

class b2Fixture;

namespace engine {

class PhysicsBody;
class PhysicsWorld;
class Rigidbody2D;

// Base of the 2D colliders. A collider moves with the Rigidbody2D on its object or a parent;
// without one it follows its transform (the game moves it by setting the transform) and still
// takes part in every trigger and collision contact. Offsets and the object's world scale
// apply to the shape. Changing isTrigger re-creates the shapes, so an overlap starts anew.
class Collider2D : public Behaviour {
public:
    Collider2D();
    ~Collider2D() override;

    bool isTrigger() const { return isTrigger_; }
    void SetIsTrigger(bool trigger);
    glm::vec2 offset() const { return offset_; }
    void SetOffset(glm::vec2 offset);
    float friction() const { return friction_; }
    void SetFriction(float friction);
    float bounciness() const { return bounciness_; }
    void SetBounciness(float bounciness);

    // The Rigidbody2D on this object or the nearest parent, or null.
    Rigidbody2D* attachedRigidbody() const;
    // True while the collider's shapes are in the physics world (enabled, active, not empty).
    bool inWorld() const { return !fixtures_.empty(); }
    int shapeCount() const { return static_cast<int>(fixtures_.size()); }
    bool OverlapPoint(glm::vec2 worldPoint) const;

    void OnEnable() final;
    void OnDisable() final;
    void OnDestroy() final;

protected:
    // Appends the collider's shapes to `out`; `frame` maps collider-local points (offset
    // included) into the body's frame.
    virtual void BuildShapes(const ColliderShapes::Frame& frame, ColliderShapes& out) const = 0;
    // Geometry setters call this; the shapes are reshaped in place, contacts carry on.
    void ShapeChanged();

private:
    friend class PhysicsBody;
    friend class PhysicsWorld;
    friend class Rigidbody2D;

    Rigidbody2D* FindRigidbody() const;
    void Attach();
    void Detach();
    void Reattach();
    void Rebuild();
    // Reshapes when the world scale or the pose relative to the body moved; `force` always does.
    void UpdateShapes(bool force);
    ColliderShapes::Frame ComputeFrame() const;
    void CreateFixtures(const ColliderShapes& shapes);
    void DestroyFixtures();

    bool isTrigger_ = false;
    glm::vec2 offset_{0.f};
    float friction_ = 0.4f;
    float bounciness_ = 0.f;
    PhysicsWorld* world_ = nullptr;
    std::unique_ptr<PhysicsBody> ownBody_;  // when no Rigidbody2D carries this collider
    PhysicsBody* body_ = nullptr;           // the body the shapes are on, while attached
    PoolVector<b2Fixture*> fixtures_;
    ColliderShapes::Frame builtFrame_;
    unsigned long long framedAt_ = 0;  // Transform::poseChanges() at the last UpdateShapes
    bool framed_ = false;
    unsigned queryStamp_ = 0;
};

}  // namespace engine
