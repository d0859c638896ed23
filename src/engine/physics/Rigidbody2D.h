#pragma once
#include <glm/vec2.hpp>
#include <memory>

#include "engine/core/Behaviour.h"

namespace engine {

class PhysicsBody;
class PhysicsWorld;

enum class RigidbodyType2D { Dynamic, Kinematic, Static };
enum class ForceMode2D { Force, Impulse };

// Makes the colliders on its object and its children one body. Dynamic bodies are moved by
// the simulation (gravity, forces, contacts) and write their pose back to the transform;
// setting the transform of a dynamic body teleports it and keeps its velocity. Kinematic
// bodies move by their velocity and by transform changes and push dynamic bodies aside;
// static ones stay where their transform puts them. Angles are in degrees.
class Rigidbody2D : public Behaviour {
public:
    Rigidbody2D();
    ~Rigidbody2D() override;

    RigidbodyType2D bodyType() const { return bodyType_; }
    void SetBodyType(RigidbodyType2D type);
    float gravityScale() const { return gravityScale_; }
    void SetGravityScale(float scale);
    glm::vec2 velocity() const;
    void SetVelocity(glm::vec2 v);
    float angularVelocity() const;  // degrees per second
    void SetAngularVelocity(float degreesPerSecond);
    float mass() const { return mass_; }
    void SetMass(float mass);
    // A body that is not simulated takes no part in contacts or queries.
    bool simulated() const { return simulated_; }
    void SetSimulated(bool simulated);
    bool freezeRotation() const { return freezeRotation_; }
    void SetFreezeRotation(bool freeze);
    float drag() const { return drag_; }
    void SetDrag(float drag);
    float angularDrag() const { return angularDrag_; }
    void SetAngularDrag(float drag);

    // Dynamic bodies only; a force acts during the next step, an impulse at once.
    void AddForce(glm::vec2 force, ForceMode2D mode = ForceMode2D::Force);
    void AddTorque(float torque, ForceMode2D mode = ForceMode2D::Force);

    glm::vec2 position() const;  // the body's position in the physics world
    bool IsSleeping() const;
    void WakeUp();

    void OnEnable() final;
    void OnDisable() final;
    void OnDestroy() final;

private:
    friend class Collider2D;
    PhysicsBody& EnsureBody(PhysicsWorld& world);
    void ApplySettings();
    bool ShouldBeActive() const;

    RigidbodyType2D bodyType_ = RigidbodyType2D::Dynamic;
    float gravityScale_ = 1.f;
    glm::vec2 velocity_{0.f};
    float angularVelocity_ = 0.f;
    float mass_ = 1.f;
    bool simulated_ = true;
    bool freezeRotation_ = false;
    float drag_ = 0.f;
    float angularDrag_ = 0.05f;
    glm::vec2 pendingForce_{0.f};
    float pendingTorque_ = 0.f;
    bool destroying_ = false;
    PhysicsWorld* world_ = nullptr;
    std::unique_ptr<PhysicsBody> body_;
};

}  // namespace engine
