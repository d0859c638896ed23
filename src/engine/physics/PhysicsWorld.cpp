/*
 * Runs a Box2D world for a scene and turns its contacts into behaviour callbacks. FixedStep pushes
 * the active bodies' poses in, steps, pulls the moved poses out and then dispatches the contact
 * events that the listener queued while Box2D was locked. The entered_ table, sorted by contact,
 * remembers which side was told of a beginning, so that an exit goes to a side that had its enter.
 * Overlap and ray queries first bring the bodies up to date with their transforms when autoSync_
 * is set, then filter what Box2D reports by layer.
 */
#include "engine/physics/PhysicsWorld.h"

#include "engine/core/Transform.h"
#include "engine/physics/Physics2D.h"

#include <box2d/b2_body.h>
#include <box2d/b2_collision.h>
#include <box2d/b2_contact.h>
#include <box2d/b2_timer.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_world.h>
#include <box2d/b2_world_callbacks.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/Rigidbody2D.h"

namespace engine {

namespace {
constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;
// Turns the default infinite distance into a finite end point; infinity times a zero direction
// component would be NaN.
constexpr float kMaxCastDistance = 1e5f;

Collider2D* ColliderOf(b2Fixture* f) { return reinterpret_cast<Collider2D*>(f->GetUserData().pointer); }
// Reads back the pointer that PhysicsBody's constructor stores in the body's user data.
PhysicsBody* BodyOf(b2Fixture* f) { return reinterpret_cast<PhysicsBody*>(f->GetBody()->GetUserData().pointer); }
b2Vec2 B2(glm::vec2 v) { return {v.x, v.y}; }
glm::vec2 Glm(const b2Vec2& v) { return {v.x, v.y}; }

// Lets a lambda act as Box2D's query callback: returning true asks for the next fixture, false
// ends the query.
template <class F>
struct QueryFn final : b2QueryCallback {
    explicit QueryFn(F f) : fn(std::move(f)) {}
    bool ReportFixture(b2Fixture* fixture) override { return fn(fixture); }
    F fn;
};

// The lambda's result steers the cast: -1 ignores the fixture, and a fraction shortens the ray to
// that point.
template <class F>
struct RayFn final : b2RayCastCallback {
    explicit RayFn(F f) : fn(std::move(f)) {}
    float ReportFixture(b2Fixture* fixture, const b2Vec2& point, const b2Vec2& normal, float fraction) override {
        return fn(fixture, point, normal, fraction);
    }
    F fn;
};

// Calls f on every behaviour of the object, stopping if the object goes away or inactive.
template <class F>
void ForEachBehaviour(GameObject& go, F&& f) {
    Ref<GameObject> ref(&go);
    for (size_t i = 0;; ++i) {
        // Looked up afresh on each pass, as the previous callback may have destroyed the object or
        // changed its component list.
        GameObject* g = ref.get();
        if (!g || !g->activeInHierarchy() || i >= g->components().size()) return;
        if (auto* b = dynamic_cast<Behaviour*>(g->components()[i].get()); b && b->alive()) f(*b);
    }
}

bool Live(Collider2D* c) { return c && c->gameObject().activeInHierarchy(); }
}  // namespace

// Holds copies of what handlers need, because the b2Contact may be freed before delivery. The
// contact pointer serves purely as a key into entered_ and must not be dereferenced.
struct PhysicsWorld::ContactEvent {
    const b2Contact* contact = nullptr;
    Ref<Collider2D> a;
    Ref<Collider2D> b;
    bool begin = false;
    bool trigger = false;
    glm::vec2 relativeVelocity{0.f};  // b's minus a's
    glm::vec2 normal{0.f};            // from a towards b
    int pointCount = 0;
    glm::vec2 points[2]{};
    float separations[2]{};
};

// Records contacts during the step (the world is locked there) and keeps solid response to
// pairs where one side is simulated; other solid pairs only report.
class PhysicsWorld::ContactListener final : public b2ContactListener, public b2ContactFilter {
public:
    explicit ContactListener(PhysicsWorld& w) : w_(w) {}

    void BeginContact(b2Contact* c) override { Record(c, true); }
    void EndContact(b2Contact* c) override { Record(c, false); }
    void PreSolve(b2Contact* c, const b2Manifold*) override {
        // Box2D re-enables a contact at each update, so this has to be repeated in every PreSolve.
        // The contact still counts as touching, and its begin and end are still reported.
        if (!BodyOf(c->GetFixtureA())->simulated() && !BodyOf(c->GetFixtureB())->simulated()) c->SetEnabled(false);
    }

    // Parts of one transform-moved entity (an object and its children) do not touch each other.
    bool ShouldCollide(b2Fixture* fa, b2Fixture* fb) override {
        // This filter replaces Box2D's default one, so the fixtures' category and mask bits play
        // no part in the decision.
        if (Physics2D::GetIgnoreLayerCollision(ColliderOf(fa)->gameObject().layer(), ColliderOf(fb)->gameObject().layer()))
            return false;
        if (BodyOf(fa)->simulated() || BodyOf(fb)->simulated()) return true;
        const Transform& ta = ColliderOf(fa)->transform();
        const Transform& tb = ColliderOf(fb)->transform();
        return !ta.IsChildOf(&tb) && !tb.IsChildOf(&ta);
    }

private:
    void Record(b2Contact* c, bool begin) {
        b2Fixture* fa = c->GetFixtureA();
        b2Fixture* fb = c->GetFixtureB();
        Collider2D* ca = ColliderOf(fa);
        Collider2D* cb = ColliderOf(fb);
        if (!ca || !cb) return;
        ContactEvent& e = w_.events_.emplace_back();
        e.contact = c;
        e.a = Ref<Collider2D>(ca);
        e.b = Ref<Collider2D>(cb);
        e.begin = begin;
        e.trigger = fa->IsSensor() || fb->IsSensor();
        // Taken at once, since the solver may change the velocities before the event is delivered.
        e.relativeVelocity = BodyOf(fb)->velocity() - BodyOf(fa)->velocity();
        // Sensor contacts have no manifold points and an ended contact has none left, so both are
        // sent with a point count of 0.
        if (begin && !e.trigger) {
            b2WorldManifold wm;
            c->GetWorldManifold(&wm);
            e.pointCount = std::min(c->GetManifold()->pointCount, 2);
            e.normal = Glm(wm.normal);
            for (int i = 0; i < e.pointCount; ++i) {
                e.points[i] = Glm(wm.points[i]);
                e.separations[i] = wm.separations[i];
            }
        }
    }
    PhysicsWorld& w_;
};

PhysicsWorld::PhysicsWorld(Scene& scene)
    : scene_(&scene),
      world_(std::make_unique<b2World>(b2Vec2(0.f, -9.81f))),
      listener_(std::make_unique<ContactListener>(*this)) {
    world_->SetContactListener(listener_.get());
    world_->SetContactFilter(listener_.get());
}

PhysicsWorld::~PhysicsWorld() {
    // Unhooked first, so that tearing the world down cannot call back into the listener.
    world_->SetContactListener(nullptr);
    world_->SetContactFilter(nullptr);
    events_.clear();
}

glm::vec2 PhysicsWorld::gravity() const { return Glm(world_->GetGravity()); }
void PhysicsWorld::SetGravity(glm::vec2 g) {
    world_->SetGravity(B2(g));
    // Box2D does not apply gravity to sleeping bodies, so a resting one would otherwise ignore the
    // new value.
    for (PhysicsBody* b : active_) b->Wake();
}

int PhysicsWorld::pendingContactEvents() const { return static_cast<int>(events_.size()); }

void PhysicsWorld::Register(PhysicsBody* body) {
    if (body->slot_ >= 0) return;
    body->slot_ = static_cast<int>(active_.size());
    active_.push_back(body);
}

// Fills the gap with the last entry, so the cost does not depend on the list's length but the
// order changes. Removing A from [A, B, C] gives [C, B], with C's slot now 0. When the body is
// itself the last entry, its slot is rewritten first, which is why -1 is set at the very end.
void PhysicsWorld::Unregister(PhysicsBody* body) {
    if (body->slot_ < 0) return;
    const auto slot = static_cast<size_t>(body->slot_);
    active_[slot] = active_.back();
    active_[slot]->slot_ = static_cast<int>(slot);
    active_.pop_back();
    body->slot_ = -1;
}

void PhysicsWorld::SyncTransforms() {
    // Queries come in bursts (a particle system asks once per particle); while no transform has
    // moved since the last push, every body already stands where its transform does.
    if (Transform::poseChanges() == syncedAt_) return;
    // Passing false leaves the driven bodies' velocity estimate untouched; a query between two
    // steps would otherwise cut the measured distance short.
    for (size_t i = 0; i < active_.size(); ++i) active_[i]->PushPose(false, 0.f);
    syncedAt_ = Transform::poseChanges();
}

void PhysicsWorld::FixedStep() {
    // A handler that calls FixedStep while Dispatch runs gets no nested step, which would clear
    // events_ under the outer loop.
    if (stepping_) return;
    stepping_ = true;
    const float dt = Time::fixedDeltaTime;
    for (size_t i = 0; i < active_.size(); ++i) active_[i]->PushPose(true, dt);
    world_->Step(dt, kVelocityIterations, kPositionIterations);
    for (PhysicsBody* b : active_) {
        const auto m = b->mode();
        // Driven and static bodies are left out because their transforms are the source of the
        // pose.
        if (m == PhysicsBody::Mode::Simulated || m == PhysicsBody::Mode::Kinematic) b->PullPose();
    }
    // Runs after the pull, so handlers see transforms that match the finished step.
    Dispatch();
    stepping_ = false;
}

void PhysicsWorld::Dispatch() {
    // Handlers may add events (an object they deactivate ends its contacts); those run too.
    for (size_t i = 0; i < events_.size(); ++i) {
        // Copied, since a handler that adds events can make the vector reallocate and leave a
        // reference dangling. Events recorded between steps, such as from a body being disabled,
        // also wait here for the next dispatch.
        const ContactEvent e = events_[i];
        Deliver(e);
    }
    events_.clear();
}

namespace {
// Tells one side of a contact, from its own point of view. The behaviours on the collider's object
// are called first, then those on its rigidbody's object.
void Send(Collider2D* own, Collider2D* other, bool ownIsA, bool enter, bool trigger, glm::vec2 relVelBA,
          glm::vec2 normalAB, int pointCount, const glm::vec2* points, const float* separations) {
    Rigidbody2D* ownRb = own->attachedRigidbody();
    GameObject& ownGo = own->gameObject();
    // Null when the rigidbody sits on the collider's own object, so its behaviours are not called
    // twice.
    GameObject* rbGo = ownRb && &ownRb->gameObject() != &ownGo ? &ownRb->gameObject() : nullptr;
    Ref<Collider2D> otherRef(other);
    if (trigger) {
        auto call = [&](Behaviour& b) {
            // Checked before each call: once a handler destroys the other collider, the remaining
            // behaviours are not called.
            if (Collider2D* o = otherRef.get()) enter ? b.OnTriggerEnter2D(o) : b.OnTriggerExit2D(o);
        };
        ForEachBehaviour(ownGo, call);
        if (rbGo) ForEachBehaviour(*rbGo, call);
        return;
    }
    Collision2D col;
    col.collider = other;
    col.otherCollider = own;
    col.rigidbody = other->attachedRigidbody();
    col.otherRigidbody = ownRb;
    col.gameObject = &other->gameObject();
    // relVelBA is b minus a, which is already "other minus own" for A. With A moving at 3 and B at
    // 1 along x, A receives -2 and B receives 2.
    col.relativeVelocity = ownIsA ? relVelBA : -relVelBA;
    col.contactCount = pointCount;
    // With A to the left of B, normalAB is (1, 0): A receives (-1, 0) and B receives (1, 0), each
    // pointing the way it is pushed.
    const glm::vec2 n = ownIsA ? -normalAB : normalAB;  // from the other party towards this one
    for (int i = 0; i < pointCount; ++i) col.contacts[static_cast<size_t>(i)] = {points[i], n, separations[i]};
    auto call = [&](Behaviour& b) {
        if (otherRef.get()) enter ? b.OnCollisionEnter2D(col) : b.OnCollisionExit2D(col);
    };
    ForEachBehaviour(ownGo, call);
    if (rbGo) ForEachBehaviour(*rbGo, call);
}
}  // namespace

void PhysicsWorld::Deliver(const ContactEvent& e) {
    if (e.begin) {
        Collider2D* a = e.a.get();
        Collider2D* b = e.b.get();
        // A pair whose object left (deactivated or destroyed by an earlier handler) is dropped.
        if (!Live(a) || !Live(b)) return;
        // Only A is marked as told so far. If A's handlers remove B, B misses its enter and, with
        // its flag still false, its exit too.
        Entered st{e.trigger, true, false};
        EnteredFor(e.contact) = st;
        Send(a, b, true, true, e.trigger, e.relativeVelocity, e.normal, e.pointCount, e.points, e.separations);
        b = e.b.get();
        // B has to be active to be told, but A just has to exist: if A's handler merely
        // deactivated A, B still gets its enter here and its exit from the end event.
        if (Live(b) && e.a.get()) {
            // Handlers may have begun or ended other contacts, so look the entry up again.
            EnteredFor(e.contact).b = true;
            Send(b, e.a.get(), false, true, e.trigger, e.relativeVelocity, e.normal, e.pointCount, e.points,
                 e.separations);
        }
        return;
    }
    auto it = std::lower_bound(entered_.begin(), entered_.end(), e.contact,
                               [](const auto& p, const b2Contact* c) { return p.first < c; });
    // No entry means the beginning was dropped, so the end is dropped as well.
    if (it == entered_.end() || it->first != e.contact) return;
    const Entered st = it->second;
    // Erased before any handler runs, and st is a copy for that reason. Box2D may reuse the
    // address for a later contact, which then starts with a fresh entry.
    entered_.erase(it);
    Collider2D* a = e.a.get();
    Collider2D* b = e.b.get();
    // If either collider has been destroyed, neither side gets an exit.
    if (!a || !b) return;
    // Only the receiver must be active, so the partner of a deactivated object still hears the
    // exit. The kind of callback follows st.trigger, as it was at the enter.
    if (st.a && Live(a)) Send(a, b, true, false, st.trigger, e.relativeVelocity, {}, 0, nullptr, nullptr);
    a = e.a.get();
    b = e.b.get();
    if (st.b && a && Live(b)) Send(b, a, false, false, st.trigger, e.relativeVelocity, {}, 0, nullptr, nullptr);
}

// Finds the contact's entry or inserts a blank one at its sorted position. The reference holds
// until entered_ is next changed.
PhysicsWorld::Entered& PhysicsWorld::EnteredFor(const b2Contact* contact) {
    auto it = std::lower_bound(entered_.begin(), entered_.end(), contact,
                               [](const auto& p, const b2Contact* c) { return p.first < c; });
    if (it == entered_.end() || it->first != contact) it = entered_.insert(it, {contact, Entered{}});
    return it->second;
}

// A layer outside 0 to 31 matches no mask, not even AllLayers, and the range check also keeps the
// shift defined. Layer 3 needs bit 8 in the mask.
bool PhysicsWorld::InMask(const Collider2D& c, std::uint32_t layerMask) {
    const int layer = c.gameObject().layer();
    return layer >= 0 && layer < 32 && ((layerMask >> layer) & 1u) != 0;
}

unsigned PhysicsWorld::NextStamp() {
    // Skips 0 when the counter wraps, because a collider that has never been queried carries stamp
    // 0 and would look already reported.
    if (++stamp_ == 0) ++stamp_;
    return stamp_;
}

Collider2D* PhysicsWorld::OverlapPoint(glm::vec2 point, std::uint32_t layerMask) {
    if (autoSync_) SyncTransforms();
    const b2Vec2 p = B2(point);
    Collider2D* found = nullptr;
    QueryFn q([&](b2Fixture* f) {
        Collider2D* c = ColliderOf(f);
        // The tree search compares bounding boxes, so TestPoint settles whether the point is truly
        // inside. The first match wins, in tree order rather than by distance.
        if (!InMask(*c, layerMask) || !f->TestPoint(p)) return true;
        found = c;
        return false;
    });
    b2AABB box;
    box.lowerBound = p - b2Vec2(1e-4f, 1e-4f);
    box.upperBound = p + b2Vec2(1e-4f, 1e-4f);
    world_->QueryAABB(&q, box);
    return found;
}

int PhysicsWorld::OverlapPointAll(glm::vec2 point, std::uint32_t layerMask, std::vector<Collider2D*>& out) {
    out.clear();
    if (autoSync_) SyncTransforms();
    const b2Vec2 p = B2(point);
    const unsigned stamp = NextStamp();
    QueryFn q([&](b2Fixture* f) {
        Collider2D* c = ColliderOf(f);
        // A collider can own several fixtures; the stamp makes it appear once in the result
        // without searching out.
        if (c->queryStamp_ == stamp || !InMask(*c, layerMask) || !f->TestPoint(p)) return true;
        c->queryStamp_ = stamp;
        out.push_back(c);
        return true;
    });
    b2AABB box;
    box.lowerBound = p - b2Vec2(1e-4f, 1e-4f);
    box.upperBound = p + b2Vec2(1e-4f, 1e-4f);
    world_->QueryAABB(&q, box);
    return static_cast<int>(out.size());
}

int PhysicsWorld::QueryShape(const b2Shape& shape, const b2Transform& xf, std::uint32_t layerMask,
                             std::vector<Collider2D*>& out) {
    out.clear();
    if (autoSync_) SyncTransforms();
    b2AABB box;
    shape.ComputeAABB(&box, xf, 0);
    const unsigned stamp = NextStamp();
    QueryFn q([&](b2Fixture* f) {
        Collider2D* c = ColliderOf(f);
        if (c->queryStamp_ == stamp || !InMask(*c, layerMask)) return true;
        // Overlapping boxes are not yet overlapping shapes, so the exact test decides. The stamp
        // is set after it, leaving the collider's other fixtures a chance if this one misses.
        if (!b2TestOverlap(&shape, 0, f->GetShape(), 0, xf, f->GetBody()->GetTransform())) return true;
        c->queryStamp_ = stamp;
        out.push_back(c);
        return true;
    });
    world_->QueryAABB(&q, box);
    return static_cast<int>(out.size());
}

int PhysicsWorld::OverlapBoxAll(glm::vec2 center, glm::vec2 size, float angle, std::uint32_t layerMask,
                                std::vector<Collider2D*>& out) {
    const glm::vec2 half = 0.5f * glm::abs(size);
    // Written as a negated comparison so that NaN is turned away along with zero. A negative size
    // has already been made positive by abs.
    if (!(half.x > 0.f) || !(half.y > 0.f)) {
        out.clear();
        return 0;
    }
    b2PolygonShape box;
    box.SetAsBox(half.x, half.y);
    // Box2D gives polygons a thin skin that its overlap test counts; without it the query box is
    // exactly the size asked for.
    box.m_radius = 0.f;
    const b2Transform xf(B2(center), b2Rot(angle * 0.0174532925f));
    return QueryShape(box, xf, layerMask, out);
}

int PhysicsWorld::OverlapCircleAll(glm::vec2 center, float radius, std::uint32_t layerMask,
                                   std::vector<Collider2D*>& out) {
    if (!(radius > 0.f)) {
        out.clear();
        return 0;
    }
    b2CircleShape circle;
    circle.m_radius = radius;
    const b2Transform xf(B2(center), b2Rot(0.f));
    return QueryShape(circle, xf, layerMask, out);
}

RaycastHit2D PhysicsWorld::Raycast(glm::vec2 origin, glm::vec2 direction, float distance, std::uint32_t layerMask) {
    RaycastHit2D hit;
    const float len = std::sqrt(direction.x * direction.x + direction.y * direction.y);
    // A zero or NaN direction, or a negative or NaN distance, gives an empty hit.
    if (!(len > 1e-12f) || !(distance >= 0.f)) return hit;
    const glm::vec2 dir = direction / len;
    if (startInColliders_) {
        // OverlapPoint does its own syncing, which is why the other branch syncs separately.
        if (Collider2D* c = OverlapPoint(origin, layerMask)) {
            hit.collider = c;
            hit.point = origin;
            hit.normal = -dir;
            return hit;
        }
    } else if (autoSync_) {
        SyncTransforms();
    }
    const float dist = std::min(distance, kMaxCastDistance);
    // A cast of length 0 ends with the start test above, as Box2D needs a ray with some length.
    if (!(dist > 0.f)) return hit;
    RayFn r([&](b2Fixture* f, const b2Vec2& point, const b2Vec2& normal, float fraction) -> float {
        Collider2D* c = ColliderOf(f);
        if (!InMask(*c, layerMask)) return -1.f;
        hit.collider = c;
        hit.point = Glm(point);
        hit.normal = Glm(normal);
        hit.fraction = fraction;
        return fraction;  // clip: later reports are nearer
    });
    world_->RayCast(&r, B2(origin), B2(origin + dir * dist));
    // The fraction refers to the capped length, not the distance passed in: 0.25 of a 10 unit ray
    // is 2.5.
    hit.distance = hit.fraction * dist;
    return hit;
}

RaycastHit2D PhysicsWorld::Linecast(glm::vec2 from, glm::vec2 to, std::uint32_t layerMask) {
    const glm::vec2 d = to - from;
    const float len = std::sqrt(d.x * d.x + d.y * d.y);
    // Both ends coincide, so there is no direction to cast in or to take a normal from; just the
    // point test remains.
    if (!(len > 1e-12f)) {
        RaycastHit2D hit;
        if (startInColliders_)
            if (Collider2D* c = OverlapPoint(from, layerMask)) {
                hit.collider = c;
                hit.point = from;
            }
        return hit;
    }
    return Raycast(from, d, len, layerMask);
}

}  // namespace engine

#if defined(__linux__)
// Box2D times each step, island and TOI pass for a profile nothing here reads: two clock reads per
// island add up when headless play runs a thousand times faster than real time. These stand in for
// its timer (the library calls it through the dynamic linker, so ours win); the profile reads zero.
b2Timer::b2Timer() : m_start_sec(0), m_start_usec(0) {}
// No clock is read at all, so a b2Timer created in game code would measure 0 ms as well.
void b2Timer::Reset() {}
float b2Timer::GetMilliseconds() const { return 0.f; }
#endif
