// What pattern bullets touch: the ship (once per pass, on the game's collision layers), a
// destroying boundary, and nothing the layers keep apart.
#include <gtest/gtest.h>

#include "EnemyTestScene.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "gameplay/DestroyerBoundary.h"
#include "gameplay/Layers.h"
#include "levels/patterns/PatternBullet.h"

using namespace game;
using namespace game::testing;

namespace {

struct HitCounter : engine::Behaviour {
    int hits = 0;
    int triggers = 0;
    void OnMessage(engine::Msg name, const engine::MsgArg&) override {
        if (name == engine::Msg::OnHit) ++hits;
    }
    void OnTriggerEnter2D(engine::Collider2D*) override { ++triggers; }
};

HitCounter* Body(EnemyTestScene& w, const char* name, const char* tag, int layer, glm::vec2 at, glm::vec2 size,
                 bool kinematic) {
    engine::GameObject* go = w.scene->CreateObject(name, w.root);
    go->SetTag(tag);
    go->SetLayer(layer);
    go->transform().SetPosition({at.x, at.y, 0.f});
    if (kinematic) go->AddComponent<engine::Rigidbody2D>()->SetBodyType(engine::RigidbodyType2D::Kinematic);
    auto* box = go->AddComponent<engine::BoxCollider2D>();
    box->SetSize(size);
    box->SetIsTrigger(!kinematic);
    return go->AddComponent<HitCounter>();
}

TEST(PatternBulletHits, TheShipIsHitOncePerPassAndOnlyWhereTheLayersMeet) {
    EnemyTestScene w;
    Layers::SetUpCollisions();
    HitCounter* ship = Body(w, "Ship", "Player", Layers::Player, {0.f, -3.f}, {0.9f, 1.f}, true);
    // Player shots and loot lie in the way of the second bullet; the layers keep them apart.
    HitCounter* shot = Body(w, "Shot", "Bullet", Layers::PlayerShot, {1.5f, 0.f}, {0.6f, 0.6f}, false);
    HitCounter* loot = Body(w, "Loot", "Item", Layers::Pickup, {1.5f, -1.f}, {0.6f, 0.6f}, false);
    BossBulletPool* pool = BossBulletPool::Instance();
    ASSERT_NE(pool, nullptr);
    PatternBullet* straight = pool->Spawn({0.f, 1.f}, 180.f, 4.f, BulletLook::Orb);
    PatternBullet* aside = pool->Spawn({1.5f, 1.f}, 180.f, 4.f, BulletLook::Orb);
    PatternBullet* grazing = pool->Spawn({0.55f, 1.f}, 180.f, 4.f, BulletLook::Orb);  // just touches the hull
    PatternBullet* wide = pool->Spawn({0.62f, 1.f}, 180.f, 4.f, BulletLook::Orb);     // just misses it
    ASSERT_TRUE(straight && aside && grazing && wide);
    w.Step(2.f);  // every bullet has passed the ship's row
    EXPECT_EQ(ship->hits, 2);
    EXPECT_EQ(shot->triggers, 0);
    EXPECT_EQ(loot->triggers, 0);
    EXPECT_TRUE(straight->gameObject().activeSelf());  // the bullet flies on; the ship decides
}

TEST(PatternBulletHits, ADestroyingBoundaryHidesTheBullet) {
    EnemyTestScene w;
    Layers::SetUpCollisions();
    engine::GameObject* edge = w.scene->CreateObject("Edge", w.root);
    edge->SetLayer(Layers::Bounds);
    edge->transform().SetPosition({0.f, -2.f, 0.f});
    auto* box = edge->AddComponent<engine::BoxCollider2D>();
    box->SetSize({8.f, 0.3f});
    box->SetIsTrigger(true);
    edge->AddComponent<DestroyerBoundary>();
    PatternBullet* b = BossBulletPool::Instance()->Spawn({0.f, 0.f}, 180.f, 3.f, BulletLook::Bolt);
    ASSERT_NE(b, nullptr);
    w.Step(0.3f);
    EXPECT_TRUE(b->gameObject().activeSelf());
    w.Step(0.6f);
    EXPECT_FALSE(b->gameObject().activeSelf());
    // Back in the pool: the next spawn reuses it and it flies again.
    EXPECT_EQ(BossBulletPool::Instance()->Spawn({0.f, 3.f}, 0.f, 1.f, BulletLook::Orb), b);
    w.Step(0.2f);
    EXPECT_TRUE(b->gameObject().activeSelf());
}

}  // namespace
