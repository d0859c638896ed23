/*
 * Holds a rigidbody's settings and mirrors them into a PhysicsBody that is created on demand and
 * owned here. Setters work at any time: without a body they only store the value, and EnsureBody
 * passes on velocity and saved-up forces later. Once a body exists, a dynamic one has its motion
 * owned by Box2D and read back from it, while a kinematic one reports the stored velocity. Whether
 * the body takes part in the simulation is decided in ShouldBeActive alone. Angles are degrees
 * here and radians in Box2D.
 */
#include "engine/physics/Rigidbody2D.h"

#include <box2d/b2_body.h>

#include <algorithm>
#include <glm/trigonometric.hpp>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

namespace {
PhysicsBody::Mode ModeFor(RigidbodyType2D t) {
    switch (t) {
        case RigidbodyType2D::Kinematic:
            return PhysicsBody::Mode::Kinematic;
        case RigidbodyType2D::Static:
            return PhysicsBody::Mode::Static;
        // Dynamic leaves the switch and shares the final return, so a value outside the enum also
        // becomes Simulated.
        case RigidbodyType2D::Dynamic:
            break;
    }
    return PhysicsBody::Mode::Simulated;
}
}  // namespace

Rigidbody2D::Rigidbody2D() = default;
Rigidbody2D::~Rigidbody2D() = default;

bool Rigidbody2D::ShouldBeActive() const {
    return simulated_ && !destroying_ && enabled() && gameObject().activeInHierarchy();
}

// Creation and activation are separate steps: a body may be built while the object is inactive or
// not simulated, and a later call then activates it. Calling this again on an active body changes
// nothing.
PhysicsBody& Rigidbody2D::EnsureBody(PhysicsWorld& world) {
    if (!body_) {
        world_ = &world;
        body_ = std::make_unique<PhysicsBody>(world, transform(), this, ModeFor(bodyType_));
        if (bodyType_ != RigidbodyType2D::Static) {
            body_->body()->SetLinearVelocity(b2Vec2(velocity_.x, velocity_.y));
            // Converts units: 180 degrees per second becomes about 3.1416 radians per second.
            body_->body()->SetAngularVelocity(glm::radians(angularVelocity_));
        }
    }
    if (ShouldBeActive() && !body_->active()) {
        body_->SetActive(true);
        if (bodyType_ == RigidbodyType2D::Dynamic) {
            if (pendingForce_ != glm::vec2(0.f))
                body_->body()->ApplyForceToCenter(b2Vec2(pendingForce_.x, pendingForce_.y), true);
            if (pendingTorque_ != 0.f) body_->body()->ApplyTorque(pendingTorque_, true);
        }
        // Cleared for every body type, so a force saved while dynamic is dropped if the type
        // changed before activation.
        pendingForce_ = {0.f, 0.f};
        pendingTorque_ = 0.f;
    }
    return *body_;
}

void Rigidbody2D::ApplySettings() {
    if (body_) body_->SetMode(ModeFor(bodyType_));
}

void Rigidbody2D::OnEnable() {
    world_ = &gameObject().scene().RequireSystem<PhysicsWorld>();
    EnsureBody(*world_);
    // Colliders enabled before this body existed carry their own; move them onto this one.
    static std::vector<Collider2D*> colliders;
    colliders.clear();
    gameObject().GetComponentsInChildren(colliders);
    // Colliders that have no body yet are passed over, and those whose FindRigidbody() names
    // another rigidbody stay where they are.
    for (Collider2D* c : colliders)
        if (c->body_ && c->body_ != body_.get() && c->FindRigidbody() == this) c->Reattach();
}

// The body is kept, only inactive, so enabling again reuses it through EnsureBody.
void Rigidbody2D::OnDisable() {
    if (body_) body_->SetActive(false);
}

void Rigidbody2D::OnDestroy() {
    // Set first, so ShouldBeActive() is false for anything that asks while the colliders are being
    // moved.
    destroying_ = true;
    if (!body_) return;
    // A copy, because reattaching a collider may change the body's own list during the loop. The
    // body must outlive the loop and is freed last.
    const PoolVector<Collider2D*> colliders = body_->colliders();
    for (Collider2D* c : colliders) c->Reattach();
    body_.reset();
}

void Rigidbody2D::SetBodyType(RigidbodyType2D type) {
    if (type == bodyType_) return;
    // Carry the current motion over, so a kinematic body turned dynamic keeps moving.
    velocity_ = velocity();
    angularVelocity_ = angularVelocity();
    // Changed only after both reads above, since the getters choose their source by the old type.
    // Leaving Static therefore starts from rest, as they return zero for it.
    bodyType_ = type;
    ApplySettings();
    // Applied after the mode switch, because Box2D ignores velocities set on a static body.
    if (body_ && type != RigidbodyType2D::Static) {
        body_->body()->SetLinearVelocity(b2Vec2(velocity_.x, velocity_.y));
        body_->body()->SetAngularVelocity(glm::radians(angularVelocity_));
    }
}

void Rigidbody2D::SetGravityScale(float scale) {
    gravityScale_ = scale;
    if (body_ && bodyType_ == RigidbodyType2D::Dynamic) body_->body()->SetGravityScale(scale);
}

glm::vec2 Rigidbody2D::velocity() const {
    if (bodyType_ == RigidbodyType2D::Static) return {0.f, 0.f};
    if (body_ && bodyType_ == RigidbodyType2D::Dynamic) {
        const b2Vec2& v = body_->body()->GetLinearVelocity();
        return {v.x, v.y};
    }
    return velocity_;
}

void Rigidbody2D::SetVelocity(glm::vec2 v) {
    velocity_ = v;
    if (body_ && bodyType_ != RigidbodyType2D::Static) body_->body()->SetLinearVelocity(b2Vec2(v.x, v.y));
}

float Rigidbody2D::angularVelocity() const {
    if (bodyType_ == RigidbodyType2D::Static) return 0.f;
    if (body_ && bodyType_ == RigidbodyType2D::Dynamic) return glm::degrees(body_->body()->GetAngularVelocity());
    return angularVelocity_;
}

void Rigidbody2D::SetAngularVelocity(float degreesPerSecond) {
    angularVelocity_ = degreesPerSecond;
    if (body_ && bodyType_ != RigidbodyType2D::Static)
        body_->body()->SetAngularVelocity(glm::radians(degreesPerSecond));
}

void Rigidbody2D::SetMass(float mass) {
    // The lower bound keeps the division by mass_ in AddForce finite: SetMass(0) stores 0.0001.
    mass_ = std::max(mass, 1e-4f);
    if (body_) body_->RefreshMass();
}

// Goes through ShouldBeActive(), so turning simulation on does not activate the body of a disabled
// component.
void Rigidbody2D::SetSimulated(bool simulated) {
    simulated_ = simulated;
    if (body_) body_->SetActive(ShouldBeActive());
}

void Rigidbody2D::SetFreezeRotation(bool freeze) {
    freezeRotation_ = freeze;
    ApplySettings();
}

void Rigidbody2D::SetDrag(float drag) {
    // Negative damping would make Box2D speed the body up, so it is clamped to zero.
    drag_ = std::max(drag, 0.f);
    if (body_ && bodyType_ == RigidbodyType2D::Dynamic) body_->body()->SetLinearDamping(drag_);
}

void Rigidbody2D::SetAngularDrag(float drag) {
    angularDrag_ = std::max(drag, 0.f);
    if (body_ && bodyType_ == RigidbodyType2D::Dynamic) body_->body()->SetAngularDamping(angularDrag_);
}

void Rigidbody2D::AddForce(glm::vec2 force, ForceMode2D mode) {
    if (bodyType_ != RigidbodyType2D::Dynamic) return;
    if (!body_) {
        // Without a body, an impulse becomes a velocity change at once: (6, 0) on a mass of 2 adds
        // (3, 0). A force needs a step to act in, so it is summed until EnsureBody activates the
        // body.
        if (mode == ForceMode2D::Impulse)
            velocity_ += force / mass_;
        else
            pendingForce_ += force;
        return;
    }
    const b2Vec2 f(force.x, force.y);
    if (mode == ForceMode2D::Impulse)
        body_->body()->ApplyLinearImpulseToCenter(f, true);
    else
        body_->body()->ApplyForceToCenter(f, true);
}

void Rigidbody2D::AddTorque(float torque, ForceMode2D mode) {
    if (bodyType_ != RigidbodyType2D::Dynamic) return;
    if (!body_) {
        pendingTorque_ += torque;
        return;
    }
    if (mode == ForceMode2D::Impulse)
        body_->body()->ApplyAngularImpulse(torque, true);
    else
        body_->body()->ApplyTorque(torque, true);
}

glm::vec2 Rigidbody2D::position() const {
    // Falls back to the transform, dropping z, until a body exists.
    if (!body_) return glm::vec2(transform().position());
    const b2Vec2& p = body_->body()->GetPosition();
    return {p.x, p.y};
}

// Without a body the answer is false, not asleep.
bool Rigidbody2D::IsSleeping() const { return body_ && !body_->body()->IsAwake(); }

void Rigidbody2D::WakeUp() {
    if (body_) body_->Wake();
}

}  // namespace engine
