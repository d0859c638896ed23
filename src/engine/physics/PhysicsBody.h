#pragma once
#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <cstddef>
#include <vector>

#include "engine/core/BlockPool.h"

class b2Body;

namespace engine {

class Collider2D;
class PhysicsWorld;
class Rigidbody2D;
class Transform;

// One Box2D body and the transform it belongs to (internal to the physics module).
//
// Driven: colliders without a Rigidbody2D. The game moves them by setting the transform; the
//   body is dynamic (so Box2D makes contacts with every other kind), weightless, very heavy,
//   with fixed rotation, and takes its pose from the transform before each step.
// Kinematic: like Driven, but it also moves by the Rigidbody2D's velocity.
// Simulated: a dynamic Rigidbody2D; Box2D moves it and the pose goes back to the transform.
// Static: a static Rigidbody2D; it only moves when its transform is moved.
// Solid response only happens where one side is Simulated; other solid pairs only report.
class PhysicsBody {
public:
    enum class Mode { Driven, Kinematic, Simulated, Static };

    PhysicsBody(PhysicsWorld& world, Transform& transform, Rigidbody2D* rigidbody, Mode mode);
    ~PhysicsBody();
    PhysicsBody(const PhysicsBody&) = delete;
    PhysicsBody& operator=(const PhysicsBody&) = delete;
    // One per collider or rigidbody that spawns with its object.
    static void* operator new(std::size_t size) { return BlockPool::Take(size); }
    static void operator delete(void* p, std::size_t size) noexcept { BlockPool::Give(p, size); }

    b2Body* body() const { return body_; }
    Transform& transform() const { return *transform_; }
    Rigidbody2D* rigidbody() const { return rigidbody_; }
    Mode mode() const { return mode_; }
    bool simulated() const { return mode_ == Mode::Simulated; }
    bool active() const { return slot_ >= 0; }
    // World velocity for relative velocities; for driven bodies, estimated from the last steps.
    glm::vec2 velocity() const;

    void SetMode(Mode mode);
    // Enables the Box2D body (posed from the transform) and the per-step sync, or disables both.
    void SetActive(bool active);
    void RefreshMass();
    void Wake();

    void AddCollider(Collider2D* c);
    void RemoveCollider(Collider2D* c);
    const PoolVector<Collider2D*>& colliders() const { return colliders_; }

    // Transform -> Box2D (before a step, or before a query). A fixed step also estimates the
    // driven velocity and sets the kinematic one.
    void PushPose(bool fixedStep, float dt);
    // Box2D -> transform after a step (simulated and kinematic bodies): x, y and the turn about z.
    void PullPose();

    // a - b in radians, brought within a half turn either way.
    static float TurnBetween(float a, float b);
    // World position and turn about z (radians) of a transform.
    static void WorldPose(const Transform& t, glm::vec2& position, float& angle);
    // WorldPose of the body's transform, worked out again only when it or an ancestor has moved.
    void CurrentPose(glm::vec2& position, float& angle);

private:
    friend class PhysicsWorld;
    // The turn about z of the body's transform as it stands now.
    float CurrentTurn();

    PhysicsWorld* world_;
    Transform* transform_;
    Rigidbody2D* rigidbody_;
    Mode mode_;
    b2Body* body_ = nullptr;
    PoolVector<Collider2D*> colliders_;
    glm::vec2 lastStepPos_{0.f};
    glm::vec2 drivenVelocity_{0.f};
    glm::vec2 poseP_{0.f};
    float poseA_ = 0.f;
    unsigned long long poseAt_ = 0;  // Transform::poseChanges() when poseP_ and poseA_ were taken
    bool posed_ = false;
    glm::quat turnQ_{1.f, 0.f, 0.f, 0.f};  // the world rotation turnA_ was worked out from
    float turnA_ = 0.f;
    bool turned_ = false;
    int slot_ = -1;  // index in the world's active list
};

}  // namespace engine
