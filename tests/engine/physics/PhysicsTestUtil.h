/*
 * Builds the small scenes that the physics tests run and records what the objects in them are
 * told. MakeBox turns a Kind into a box with a Contacts on it, MoveTo teleports it, Steps advances
 * the scene, and Of reads the counts back. The counts are never reset here, so a test compares
 * running totals since the object was made.
 */
#pragma once
#include <functional>
#include <glm/vec2.hpp>

#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/physics/Rigidbody2D.h"

namespace physics_test {

// Counts what an object is told about its contacts.
struct Contacts : engine::Behaviour {
    int triggerEnter = 0, triggerExit = 0, collisionEnter = 0, collisionExit = 0;
    engine::Collider2D* lastOther = nullptr;
    engine::Collision2D lastCollision;
    // Runs inside the physics callback, after the counters and lastOther are updated, so a test
    // can disable or destroy objects from there.
    std::function<void(engine::Collider2D*)> onEnter;

    void OnTriggerEnter2D(engine::Collider2D* o) override {
        ++triggerEnter;
        lastOther = o;
        if (onEnter) onEnter(o);
    }
    void OnTriggerExit2D(engine::Collider2D*) override { ++triggerExit; }
    void OnCollisionEnter2D(const engine::Collision2D& c) override {
        ++collisionEnter;
        lastCollision = c;
        lastOther = c.collider;
        if (onEnter) onEnter(c.collider);
    }
    void OnCollisionExit2D(const engine::Collision2D&) override { ++collisionExit; }
    int enters() const { return triggerEnter + collisionEnter; }
    int exits() const { return triggerExit + collisionExit; }
};

// The body kinds the game uses: moved by transform (no rigidbody), kinematic, dynamic, static.
enum class Kind {
    DrivenTrigger,
    DrivenSolid,
    DynamicSolid,
    DynamicTrigger,
    KinematicSolid,
    KinematicTrigger,
    StaticSolid
};

inline bool IsTrigger(Kind k) {
    return k == Kind::DrivenTrigger || k == Kind::DynamicTrigger || k == Kind::KinematicTrigger;
}

inline engine::GameObject* MakeBox(engine::Scene& s, const char* name, Kind kind, glm::vec2 pos,
                                   glm::vec2 size = {1.f, 1.f}, float gravityScale = 0.f) {
    engine::GameObject* go = s.CreateObject(name);
    go->transform().SetPosition({pos.x, pos.y, 0.f});
    go->AddComponent<Contacts>();
    // The two Driven kinds get no Rigidbody2D, so gravityScale has no effect on them and only
    // MoveTo or the transform moves them.
    if (kind == Kind::DynamicSolid || kind == Kind::DynamicTrigger || kind == Kind::KinematicSolid ||
        kind == Kind::KinematicTrigger || kind == Kind::StaticSolid) {
        auto* rb = go->AddComponent<engine::Rigidbody2D>();
        rb->SetGravityScale(gravityScale);
        if (kind == Kind::KinematicSolid || kind == Kind::KinematicTrigger)
            rb->SetBodyType(engine::RigidbodyType2D::Kinematic);
        if (kind == Kind::StaticSolid) rb->SetBodyType(engine::RigidbodyType2D::Static);
    }
    auto* box = go->AddComponent<engine::BoxCollider2D>();
    box->SetSize(size);
    box->SetIsTrigger(IsTrigger(kind));
    return go;
}

// The object must carry a Contacts, as those from MakeBox do; the pointer is dereferenced
// unchecked.
inline Contacts& Of(engine::GameObject* go) { return *go->GetComponent<Contacts>(); }

inline void Steps(engine::Scene& s, int frames) {
    // Frames are a fixed 1/60 s, so 30 frames are half a second of simulated time whatever the
    // machine's speed.
    for (int i = 0; i < frames; ++i) s.Step(1 / 60.f);
}

inline void MoveTo(engine::GameObject* go, glm::vec2 p) { go->transform().SetPosition({p.x, p.y, 0.f}); }

}  // namespace physics_test
