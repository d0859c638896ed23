/*
 * Keeps one Box2D body and one engine transform in agreement, with the mode deciding which side
 * leads. Ahead of a step or query, PushPose copies the transform's pose into the body; after a
 * step, PullPose writes the body's pose back. Both use CurrentPose, which caches the world
 * position and turn until the transform moves again. SetMode sets up type, damping and mass, while
 * SetActive enables the body together with its place in the world's active list, through which the
 * world pushes and pulls.
 */
#include "engine/physics/PhysicsBody.h"

#include <box2d/b2_body.h>
#include <box2d/b2_world.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Transform.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"

namespace engine {

namespace {
// Heavy enough that a driven body does not notice what it pushes; its pose is reset each step anyway.
constexpr float kHeavy = 1e6f;
// World units for x and y, radians for the turn. It absorbs small rounding differences; without
// the margin a resting body could be re-posed and woken at each push and so never fall asleep.
constexpr float kPoseEpsilon = 1e-5f;
constexpr float kTwoPi = 6.28318530718f;

b2BodyType TypeFor(PhysicsBody::Mode m) { return m == PhysicsBody::Mode::Static ? b2_staticBody : b2_dynamicBody; }

// A root's local pose is its world pose, so the parent chain is not consulted.
glm::quat WorldRotation(const Transform& t) { return t.parent() ? t.rotation() : t.localRotation(); }
glm::vec2 WorldPosition(const Transform& t) { return glm::vec2(t.parent() ? t.position() : t.localPosition()); }

// Heading of the rotated x axis, so any tilt about x or y does not disturb the turn about z.
float TurnOf(const glm::quat& q) { return std::atan2(2.f * (q.w * q.z + q.x * q.y), 1.f - 2.f * (q.y * q.y + q.z * q.z)); }

// An exact comparison: a tiny real turn still counts as a change, and a false mismatch such as 0
// against -0 merely costs one more atan2.
bool SameBits(const glm::quat& a, const glm::quat& b) { return std::memcmp(&a, &b, sizeof a) == 0; }
}  // namespace

// With a = 3.1 and b = -3.1 the plain difference is 6.2, more than a half turn; the remainder
// gives about -0.083, the short way round.
float PhysicsBody::TurnBetween(float a, float b) {
    // std::remainder returns a difference already within a half turn unchanged: only the others pay for it.
    const float d = a - b;
    return std::abs(d) <= 0.5f * kTwoPi ? d : std::remainder(d, kTwoPi);
}

void PhysicsBody::WorldPose(const Transform& t, glm::vec2& position, float& angle) {
    position = WorldPosition(t);
    angle = TurnOf(WorldRotation(t));
}

void PhysicsBody::CurrentPose(glm::vec2& position, float& angle) {
    // poseAt_ is the global pose counter at the last reading, so a transform stamped later than
    // that has moved since and the cached pose is stale.
    if (!posed_ || transform_->worldChangedAt() > poseAt_) {
        poseP_ = WorldPosition(*transform_);
        poseA_ = CurrentTurn();
        poseAt_ = Transform::poseChanges();
        posed_ = true;
    }
    position = poseP_;
    angle = poseA_;
}

float PhysicsBody::CurrentTurn() {
    // Most moves leave the rotation as it was (shots fly straight): its turn is known then.
    const glm::quat q = WorldRotation(*transform_);
    if (!turned_ || !SameBits(q, turnQ_)) {
        turnQ_ = q;
        turnA_ = TurnOf(q);
        turned_ = true;
    }
    return turnA_;
}

PhysicsBody::PhysicsBody(PhysicsWorld& world, Transform& transform, Rigidbody2D* rigidbody, Mode mode)
    : world_(&world), transform_(&transform), rigidbody_(rigidbody), mode_(mode) {
    glm::vec2 p;
    float a;
    WorldPose(transform, p, a);
    b2BodyDef def;
    def.type = TypeFor(mode);
    def.position.Set(p.x, p.y);
    def.angle = a;
    // Starts disabled to match slot_ = -1; SetActive(true) poses, enables and registers it.
    def.enabled = false;
    def.userData.pointer = reinterpret_cast<uintptr_t>(this);
    body_ = world.world().CreateBody(&def);
    lastStepPos_ = p;
    SetMode(mode);
}

PhysicsBody::~PhysicsBody() {
    // The active list holds raw pointers, so the body must leave it before it dies.
    if (active()) world_->Unregister(this);
    // Colliders normally leave first; any left behind lose their fixtures with the body.
    for (Collider2D* c : colliders_) {
        // The fixtures are forgotten rather than destroyed one by one, because DestroyBody below
        // frees them.
        c->fixtures_.clear();
        c->body_ = nullptr;
    }
    world_->world().DestroyBody(body_);
}

glm::vec2 PhysicsBody::velocity() const {
    if (mode_ == Mode::Driven) return drivenVelocity_;
    const b2Vec2& v = body_->GetLinearVelocity();
    return {v.x, v.y};
}

void PhysicsBody::SetMode(Mode mode) {
    mode_ = mode;
    if (body_->GetType() != TypeFor(mode)) body_->SetType(TypeFor(mode));
    const bool sim = mode == Mode::Simulated;
    Rigidbody2D* rb = rigidbody_;
    body_->SetGravityScale(sim && rb ? rb->gravityScale() : 0.f);
    body_->SetLinearDamping(sim && rb ? rb->drag() : 0.f);
    body_->SetAngularDamping(sim && rb ? rb->angularDrag() : 0.f);
    body_->SetFixedRotation(mode == Mode::Driven || (rb && rb->freezeRotation()));
    if (mode == Mode::Driven) {
        body_->SetLinearVelocity(b2Vec2_zero);
        body_->SetAngularVelocity(0.f);
    }
    // Must follow SetType and SetFixedRotation: both can make Box2D recompute the mass from the
    // fixtures, which would overwrite the values set here.
    RefreshMass();
    Wake();
}

void PhysicsBody::RefreshMass() {
    b2MassData md;
    switch (mode_) {
        case Mode::Static:
            return;
        case Mode::Driven:
        case Mode::Kinematic:
            md.mass = kHeavy;
            md.center.SetZero();
            md.I = kHeavy;
            body_->SetMassData(&md);
            return;
        case Mode::Simulated: {
            body_->ResetMassData();
            const float mass = rigidbody_ ? rigidbody_->mass() : 1.f;
            body_->GetMassData(&md);
            // Guards the division by md.mass below; if either mass is not positive, Box2D's own
            // result stays.
            if (md.mass <= 0.f || mass <= 0.f) return;
            // Keep the shapes' mass distribution, at the body's own mass.
            const float c2 = b2Dot(md.center, md.center);
            const float centerI = md.I - md.mass * c2;
            // Box2D gives and takes inertia about the body's origin, so the part due to the
            // centre's distance is removed, the rest scaled, and the part added back. Shapes of
            // mass 2, I 3 and c2 1 have centerI 1; at mass 4 that becomes 1 * 2 + 4 * 1 = 6.
            md.I = centerI * (mass / md.mass) + mass * c2;
            md.mass = mass;
            body_->SetMassData(&md);
            return;
        }
    }
}

void PhysicsBody::Wake() {
    if (mode_ != Mode::Static) body_->SetAwake(true);
}

void PhysicsBody::SetActive(bool on) {
    if (on == active()) return;
    if (on) {
        glm::vec2 p;
        float a;
        CurrentPose(p, a);
        // Posed before enabling, so the fixtures enter the broad phase where the transform is now
        // and not where the body was switched off.
        body_->SetTransform(b2Vec2(p.x, p.y), a);
        body_->SetEnabled(true);
        Wake();
        // Restarts the velocity estimate, or the distance moved while inactive would look like one
        // step's motion.
        lastStepPos_ = p;
        drivenVelocity_ = {0.f, 0.f};
        world_->Register(this);
    } else {
        world_->Unregister(this);
        body_->SetEnabled(false);
    }
}

void PhysicsBody::AddCollider(Collider2D* c) {
    if (std::find(colliders_.begin(), colliders_.end(), c) == colliders_.end()) colliders_.push_back(c);
}

void PhysicsBody::RemoveCollider(Collider2D* c) {
    auto it = std::find(colliders_.begin(), colliders_.end(), c);
    if (it != colliders_.end()) colliders_.erase(it);
}

void PhysicsBody::PushPose(bool fixedStep, float dt) {
    glm::vec2 p;
    float a;
    CurrentPose(p, a);
    const b2Vec2& bp = body_->GetPosition();
    const float da = TurnBetween(a, body_->GetAngle());
    if (std::abs(p.x - bp.x) > kPoseEpsilon || std::abs(p.y - bp.y) > kPoseEpsilon || std::abs(da) > kPoseEpsilon) {
        // Sleeping bodies moved this way are not re-checked by Box2D unless woken.
        body_->SetTransform(b2Vec2(p.x, p.y), a);
        Wake();
    }
    if (mode_ == Mode::Driven) {
        // A driven body is dynamic to Box2D, so a push from a contact can leave it with velocity;
        // cleared here, it cannot drift away from its transform.
        if (body_->GetLinearVelocity().LengthSquared() > 0.f || body_->GetAngularVelocity() != 0.f) {
            body_->SetLinearVelocity(b2Vec2_zero);
            body_->SetAngularVelocity(0.f);
        }
        if (fixedStep) {
            // Measured from the previous fixed step, so moves made over several frames add up: 0.1
            // units in a 0.02 s step give 5 units per second. Pushes for queries leave both fields
            // alone.
            drivenVelocity_ = dt > 0.f ? (p - lastStepPos_) / dt : glm::vec2(0.f);
            lastStepPos_ = p;
        }
    } else if (mode_ == Mode::Kinematic && fixedStep && rigidbody_) {
        const glm::vec2 v = rigidbody_->velocity();
        body_->SetLinearVelocity(b2Vec2(v.x, v.y));
        // The rigidbody holds its spin in degrees per second; Box2D wants radians.
        body_->SetAngularVelocity(glm::radians(rigidbody_->angularVelocity()));
    }
    for (size_t i = 0; i < colliders_.size(); ++i) colliders_[i]->UpdateShapes(false);
}

void PhysicsBody::PullPose() {
    if (!body_->IsAwake()) return;
    const b2Vec2& bp = body_->GetPosition();
    if (transform_->parent()) {
        glm::vec3 pos = transform_->position();
        // Box2D knows nothing of depth, so the transform's own z is carried over.
        transform_->SetPosition({bp.x, bp.y, pos.z});
    } else {
        transform_->SetLocalPosition({bp.x, bp.y, transform_->localPosition().z});
    }
    const float da = TurnBetween(body_->GetAngle(), CurrentTurn());
    // Applies just the missing turn, about the world z axis, which keeps any tilt about x or y. A
    // body at 0.5 over a transform at 0.3 turns it by 0.2.
    if (std::abs(da) > 1e-7f)
        transform_->SetRotation(glm::angleAxis(da, glm::vec3(0.f, 0.f, 1.f)) * transform_->rotation());
    // Worked out once the pose is written, it serves the next push unless something else moves it first.
    glm::vec2 p;
    float a;
    CurrentPose(p, a);
}

}  // namespace engine
