/*
 * Ties a collider component to Box2D fixtures. Enabling finds the body to live on, either that of
 * the nearest rigidbody up the hierarchy or a private driven one, and then builds the fixtures.
 * Later changes of shape or pose go through UpdateShapes, which reshapes the fixtures in place if
 * it can and replaces them otherwise. A set body_ means attached, and fixtures exist only in that
 * state. Box2D forbids creating or destroying fixtures while its world is stepping, so attaching,
 * detaching and rebuilding belong outside the step.
 */
#include "engine/physics/Collider2D.h"

#include <box2d/b2_body.h>
#include <box2d/b2_fixture.h>

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"

namespace engine {

namespace {
// The tolerance is relative above magnitude 1 and absolute below it: with tol 0.001, 200 matches
// 200.1 (limit about 0.2), while 0.5 and 0.502 differ.
bool Near(float a, float b, float tol) {
    return std::abs(a - b) <= tol * std::max(1.f, std::max(std::abs(a), std::abs(b)));
}

// A notable change of scale or placement; smaller drifts keep the shapes as they are.
bool SameFrame(const ColliderShapes::Frame& a, const ColliderShapes::Frame& b) {
    return Near(a.scale.x, b.scale.x, 1e-3f) && Near(a.scale.y, b.scale.y, 1e-3f) &&
           std::abs(a.origin.x - b.origin.x) <= 1e-4f && std::abs(a.origin.y - b.origin.y) <= 1e-4f &&
           std::abs(PhysicsBody::TurnBetween(a.angle, b.angle)) <= 1e-4f;
}
}  // namespace

Collider2D::Collider2D() = default;
Collider2D::~Collider2D() = default;

// The search starts at this object, so its own rigidbody wins over a parent's. One being destroyed
// is skipped, which lets a reattach at that moment settle on the next one up.
Rigidbody2D* Collider2D::FindRigidbody() const {
    for (const Transform* t = &transform(); t; t = t->parent())
        if (auto* rb = t->gameObject().GetComponent<Rigidbody2D>(); rb && !rb->destroying_) return rb;
    return nullptr;
}

Rigidbody2D* Collider2D::attachedRigidbody() const { return body_ ? body_->rigidbody() : FindRigidbody(); }

void Collider2D::SetIsTrigger(bool trigger) {
    if (trigger == isTrigger_) return;
    isTrigger_ = trigger;
    Rebuild();
}

void Collider2D::SetOffset(glm::vec2 offset) {
    offset_ = offset;
    ShapeChanged();
}

void Collider2D::SetFriction(float friction) {
    friction_ = std::max(friction, 0.f);
    for (b2Fixture* f : fixtures_) f->SetFriction(friction_);
}

void Collider2D::SetBounciness(float bounciness) {
    bounciness_ = std::max(bounciness, 0.f);
    for (b2Fixture* f : fixtures_) f->SetRestitution(bounciness_);
}

// Takes a world-space point; a detached collider has no fixtures and answers false.
bool Collider2D::OverlapPoint(glm::vec2 p) const {
    for (b2Fixture* f : fixtures_)
        if (f->TestPoint(b2Vec2(p.x, p.y))) return true;
    return false;
}

void Collider2D::OnEnable() {
    world_ = &gameObject().scene().RequireSystem<PhysicsWorld>();
    Attach();
}

void Collider2D::OnDisable() { Detach(); }

void Collider2D::OnDestroy() {
    // Fixtures must go while the body holding them still exists, hence before ownBody_ is
    // released.
    Detach();
    ownBody_.reset();
}

void Collider2D::Attach() {
    if (body_ || !world_) return;
    if (Rigidbody2D* rb = FindRigidbody()) {
        body_ = &rb->EnsureBody(*world_);
    } else {
        // The private body outlives a disable, merely deactivated, and is reused here.
        if (!ownBody_)
            ownBody_ = std::make_unique<PhysicsBody>(*world_, transform(), nullptr, PhysicsBody::Mode::Driven);
        ownBody_->SetActive(true);
        body_ = ownBody_.get();
    }
    body_->AddCollider(this);
    UpdateShapes(true);
}

void Collider2D::Detach() {
    if (!body_) return;
    DestroyFixtures();
    body_->RemoveCollider(this);
    if (body_ == ownBody_.get()) ownBody_->SetActive(false);
    body_ = nullptr;
    framed_ = false;
}

// Repeats the body search, which Attach skips while body_ is set.
void Collider2D::Reattach() {
    Detach();
    if (isActiveAndEnabled()) Attach();
}

void Collider2D::Rebuild() {
    if (!body_) return;
    DestroyFixtures();
    UpdateShapes(true);
}

void Collider2D::ShapeChanged() {
    if (body_) UpdateShapes(true);
}

// Expresses the collider's pose relative to its body, which must be set. With the body at (2,0)
// turned 90 degrees and the collider at (2,3), the offset (0,3) turns back to an origin of (3,0).
ColliderShapes::Frame Collider2D::ComputeFrame() const {
    ColliderShapes::Frame f;
    const Transform& own = transform();
    const glm::vec3 s = own.lossyScale();
    f.scale = {s.x, s.y};
    const Transform& bodyT = body_->transform();
    if (&own != &bodyT) {
        glm::vec2 cp, bp;
        float ca, ba;
        PhysicsBody::WorldPose(own, cp, ca);
        PhysicsBody::WorldPose(bodyT, bp, ba);
        ColliderShapes::Frame inv;
        inv.angle = -ba;
        f.origin = inv.Rotate(cp - bp);
        f.angle = ca - ba;
    }
    return f;
}

void Collider2D::UpdateShapes(bool force) {
    if (!body_) return;
    // Neither this transform nor the body's has moved since the last look: the frame is the same.
    const Transform& own = transform();
    const Transform& bodyT = body_->transform();
    if (!force && framed_ && own.worldChangedAt() <= framedAt_ && (&own == &bodyT || bodyT.worldChangedAt() <= framedAt_))
        return;
    framed_ = true;
    framedAt_ = Transform::poseChanges();
    const ColliderShapes::Frame frame = ComputeFrame();
    // Compared with the last built frame, not the last seen one, so slow drift adds up: origin
    // steps of 0.00004 pass twice and rebuild on the third, at 0.00012.
    if (!force && SameFrame(frame, builtFrame_)) return;
    builtFrame_ = frame;
    // The scratch belongs to the world and may be overwritten later; Box2D clones each shape on
    // fixture creation, so nothing keeps pointing into it.
    ColliderShapes& shapes = world_->shapeScratch();
    shapes.Clear();
    BuildShapes(frame, shapes);

    bool inPlace = static_cast<int>(fixtures_.size()) == shapes.size() && !fixtures_.empty();
    for (int i = 0; inPlace && i < shapes.size(); ++i)
        inPlace = fixtures_[static_cast<size_t>(i)]->GetType() == shapes[i].type;
    if (!inPlace) {
        DestroyFixtures();
        CreateFixtures(shapes);
        return;
    }
    // Same pieces: reshape them where they are, so running contacts carry on without a new enter.
    for (int i = 0; i < shapes.size(); ++i) {
        b2Shape* dst = fixtures_[static_cast<size_t>(i)]->GetShape();
        if (shapes[i].type == b2Shape::e_circle)
            *static_cast<b2CircleShape*>(dst) = shapes[i].circle;
        else
            *static_cast<b2PolygonShape*>(dst) = shapes[i].polygon;
    }
    b2Body* b = body_->body();
    b->SetTransform(b->GetPosition(), b->GetAngle());  // refreshes the broad-phase boxes
    body_->RefreshMass();
    body_->Wake();
}

void Collider2D::CreateFixtures(const ColliderShapes& shapes) {
    b2Body* b = body_->body();
    for (int i = 0; i < shapes.size(); ++i) {
        b2FixtureDef def;
        def.shape = &shapes[i].shape();
        def.density = 1.f;
        def.friction = friction_;
        def.restitution = bounciness_;
        def.isSensor = isTrigger_;
        // Leads from a Box2D fixture back to its collider.
        def.userData.pointer = reinterpret_cast<uintptr_t>(this);
        fixtures_.push_back(b->CreateFixture(&def));
    }
    if (!fixtures_.empty()) {
        body_->RefreshMass();
        body_->Wake();
    }
}

void Collider2D::DestroyFixtures() {
    if (fixtures_.empty()) return;
    b2Body* b = body_->body();
    // Box2D reports the end of touching contacts from within this call, while body_ is still set.
    for (b2Fixture* f : fixtures_) b->DestroyFixture(f);
    fixtures_.clear();
    body_->RefreshMass();
}

}  // namespace engine
