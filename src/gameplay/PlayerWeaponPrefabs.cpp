/*
 * Builds the game objects of the player's weapons, the pet, the pickups and the edges of the field
 * entirely in code. Builder functions assemble an object, its children and its components, then
 * hand those parts to the gameplay component that drives them. The builders are registered under
 * resource paths, so other code can create copies without knowing how they are put together.
 * BuildPlayerWeapons is the entry point: it registers first, because it fetches some of those
 * prefabs right afterwards, then creates the bullet manager, hangs the laser and the stream on the
 * ship's muzzle, and adds the bounds.
 */
#include "gameplay/PlayerWeaponPrefabs.h"

#include <spdlog/spdlog.h>

#include <array>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/resources/Resources.h"
#include "gameplay/Bullet.h"
#include "gameplay/Bullet4.h"
#include "gameplay/Bullet5.h"
#include "gameplay/BulletLaser.h"
#include "gameplay/BulletManager.h"
#include "gameplay/BulletPet.h"
#include "gameplay/Burst.h"
#include "gameplay/Item.h"
#include "gameplay/ShotOutline.h"
#include "gameplay/Layers.h"
#include "gameplay/Pet.h"
#include "gameplay/PlayerController.h"
#include "gameplay/Rocket.h"
#include "shell/Rotate.h"

namespace game {

namespace {

using engine::GameObject;
using engine::Prefab;
using engine::Transform;

// Draw order of the world, back to front.
constexpr int kOrderPickup = 5;
constexpr int kOrderBullet = 6;
// Layers in between are derived from these: the laser's hit effect draws at 8, rocket smoke at 11
// and the rocket's flash at 26. The pet uses a plain 10, so moving a value here can change what
// overlaps it.
constexpr int kOrderBeam = 7;
constexpr int kOrderRocket = 12;
constexpr int kOrderBlast = 25;

engine::SpritePtr Art(const char* path) { return engine::Resources::LoadSprite(path); }

// The renderer is returned so that callers can go on to set its blend mode or keep it in a
// component.
engine::SpriteRenderer* AddSprite(GameObject* go, const char* path, int order) {
    auto* sr = go->AddComponent<engine::SpriteRenderer>();
    sr->sprite = Art(path);
    sr->sortingOrder = order;
    return sr;
}

engine::BoxCollider2D* AddBox(GameObject* go, glm::vec2 size, bool trigger) {
    auto* c = go->AddComponent<engine::BoxCollider2D>();
    c->SetSize(size);
    c->SetIsTrigger(trigger);
    return c;
}

engine::CircleCollider2D* AddCircle(GameObject* go, float radius, bool trigger) {
    auto* c = go->AddComponent<engine::CircleCollider2D>();
    c->SetRadius(radius);
    c->SetIsTrigger(trigger);
    return c;
}

// ---- Shots ----

GameObject* MakeBullet(engine::Scene& s, Transform* parent) {
    GameObject* go = s.CreateObject("Bullet", parent);
    go->SetLayer(Layers::PlayerShot);
    AddSprite(go, "Sprites/bullets/bullet1", kOrderBullet);
    AddBox(go, {0.12f, 0.3f}, true);
    auto* b = go->AddComponent<Bullet>();
    // One picture per weapon type; only the volley weapons use theirs.
    b->arrSprite = {Art("Sprites/bullets/bullet1"),    Art("Sprites/bullets/bullet2"),
                    Art("Sprites/bullets/bullet3"),    Art("Sprites/bullets/bullet_all"),
                    Art("Sprites/bullets/bullet_all"), Art("Sprites/bullets/bullet1"),
                    Art("Sprites/bullets/bullet4"),    Art("Sprites/bullets/bullet5_particle")};
    return go;
}

GameObject* MakeBullet4(engine::Scene& s, Transform* parent) {
    GameObject* go = s.CreateObject("Bullet4", parent);
    go->SetLayer(Layers::PlayerShot);
    AddSprite(go, "Sprites/bullets/bullet4", kOrderBullet)->blend = engine::BlendMode::Additive;
    AddCircle(go, 0.12f, true);
    go->AddComponent<Bullet4>();
    return go;
}

GameObject* MakeBulletPet(engine::Scene& s, Transform* parent) {
    GameObject* go = s.CreateObject("BulletPet", parent);
    go->SetLayer(Layers::PlayerShot);
    AddSprite(go, "Sprites/bullets/pet_bullet", kOrderBullet);
    AddBox(go, {0.1f, 0.2f}, true);
    go->AddComponent<BulletPet>();
    return go;
}

GameObject* MakePet(engine::Scene& s, Transform* parent) {
    GameObject* go = s.CreateObject("Pet", parent);
    AddSprite(go, "Sprites/ships/pet", 10);
    auto* pet = go->AddComponent<Pet>();
    // This is the parent the pet itself is built under, not the pet's own transform, so whatever
    // is hung there does not move along with the pet.
    pet->trnBulletPet = parent;
    // The lookup happens when the builder runs, so the shot must be registered by then;
    // RegisterPlayerWeaponPrefabs lists it before the pet. If it is not found, the field keeps its
    // default value.
    if (const Prefab* shot = engine::Resources::GetPrefab(WeaponPrefabs::BulletPet)) pet->bulletPet = *shot;
    return go;
}

GameObject* MakeRocketBlast(engine::Scene& s, Transform* parent) {
    GameObject* go = s.CreateObject("RocketBlast", parent);
    auto* flash = AddSprite(go, "Sprites/fx/flash", kOrderBlast);
    flash->blend = engine::BlendMode::Additive;
    go->transform().SetLocalScale(glm::vec3(0.7f));
    // Unlike the detonation burst inside the rocket, this one asks to play on awake, so it needs
    // no separate start once the object exists.
    AddBurst(go, {.sprite = "Sprites/fx/spark",
                  .count = 16,
                  .speed = {1.5f, 4.f},
                  .size = {0.1f, 0.25f},
                  .life = {0.25f, 0.6f},
                  .from = {1.f, 0.95f, 0.6f, 1.f},
                  .to = {1.f, 0.4f, 0.1f, 0.f},
                  .sizeOverLife = {1.f, 0.3f},
                  .spin = {-200.f, 200.f},
                  .radius = 0.1f,
                  .order = kOrderBlast,
                  .playOnAwake = true});
    return go;
}

GameObject* MakeRocket(engine::Scene& s, Transform* parent) {
    GameObject* go = s.CreateObject("Rocket", parent);
    go->SetLayer(Layers::PlayerShot);
    auto* rocket = go->AddComponent<Rocket>();
    rocket->sprite = AddSprite(go, "Sprites/ships/rocket", kOrderRocket);
    rocket->audio = go->AddComponent<engine::AudioSource>();
    // Creating a rocket must not sound by itself; playback has to be started through the
    // component.
    rocket->audio->SetPlayOnAwake(false);

    GameObject* trail = s.CreateObject("goEff1", &go->transform());
    // The emitter sits 0.35 below the rocket's centre and is turned half round, so its own up axis
    // points down along the rocket.
    trail->transform().SetLocalPosition({0.f, -0.35f, 0.f});
    trail->transform().SetLocalEulerAngles({0.f, 0.f, 180.f});
    auto* tr = trail->AddComponent<engine::ParticleSystem>();
    tr->sprite = Art("Sprites/fx/smoke");
    // At 90 particles a second, each living at most 0.45 seconds, about 41 are alive at once, so
    // the cap of 60 does not thin the trail. Raise the cap if the rate or lifetime grows: doubling
    // the rate would need about 81.
    tr->SetMaxParticles(60);
    tr->rateOverTime = 90.f;
    tr->startLifetime = {0.25f, 0.45f};
    tr->startSpeed = {0.5f, 1.5f};
    tr->startSize = {0.15f, 0.3f};
    tr->coneAngle = 12.f;
    // Play slows to 0.4 speed while the finger is lifted. On scaled time the smoke would then emit
    // only 36 particles per real second instead of 90.
    tr->useUnscaledTime = true;
    // In world space the smoke stays where it was emitted; in local space it would be dragged
    // along with the rocket and leave no trail.
    tr->simulationSpace = engine::ParticleSystem::SimulationSpace::World;
    tr->sizeOverLifetime = {0.6f, 1.6f};
    tr->colorOverLifetime = true;
    tr->colorStart = {1.f, 0.8f, 0.4f, 0.9f};
    tr->colorEnd = {0.6f, 0.6f, 0.6f, 0.f};
    tr->sortingOrder = kOrderRocket - 1;
    rocket->goEff1 = tr;

    // The detonation: a ring of fire over the whole field, and a white flash.
    GameObject* eff = s.CreateObject("goEff", &go->transform());
    auto* ps = AddBurst(eff, {.sprite = "Sprites/fx/flash",
                              .count = 48,
                              .speed = {3.f, 9.f},
                              .size = {0.5f, 1.2f},
                              .life = {0.5f, 1.2f},
                              .from = {1.f, 0.95f, 0.7f, 1.f},
                              .to = {1.f, 0.3f, 0.05f, 0.f},
                              .sizeOverLife = {1.f, 0.3f},
                              .spin = {-200.f, 200.f},
                              .radius = 0.1f,
                              .order = kOrderBlast});
    ps->useUnscaledTime = true;
    // The detonation and the flash below are built complete but switched off, so neither shows in
    // flight. They have to be activated when the rocket goes off.
    eff->SetActive(false);
    rocket->goEff = ps;

    GameObject* flashGo = s.CreateObject("Flash", &go->transform());
    // One step above the burst, so the flash is not hidden behind its own fire.
    auto* flash = AddSprite(flashGo, "Sprites/fx/ring", kOrderBlast + 1);
    flash->blend = engine::BlendMode::Additive;
    flashGo->SetActive(false);
    rocket->flash = flash;

    if (const Prefab* blast = engine::Resources::GetPrefab(WeaponPrefabs::RocketBlast)) rocket->goEff3 = *blast;
    return go;
}

// ---- Continuous weapons (children of the ship's muzzle) ----

GameObject* MakeLaser(engine::Scene& s, Transform* parent) {
    GameObject* go = s.CreateObject("laser", parent);
    go->SetLayer(Layers::PlayerShot);
    // The beam is nested twice, and BulletLaser gets both transforms, so each can be changed
    // without touching the other. The hit effect hangs on the root instead, so scaling either of
    // them does not distort it.
    GameObject* width = s.CreateObject("trnBullet", &go->transform());
    GameObject* beam = s.CreateObject("trnRender", &width->transform());
    auto* line = beam->AddComponent<engine::LineRenderer>();
    // The two points are local to the beam object, from its origin to kLength straight up, so the
    // line follows the muzzle without its positions being rewritten.
    line->useWorldSpace = false;
    line->SetPositions({{0.f, 0.f, 0.f}, {0.f, BulletLaser::kLength, 0.f}});
    line->texture = Art("Sprites/bullets/laser_beam");
    // Tiling repeats the picture along the beam; stretching one copy over the full length would
    // smear it.
    line->textureMode = engine::LineRenderer::TextureMode::Tile;
    line->blend = engine::BlendMode::Additive;
    line->sortingOrder = kOrderBeam;
    line->SetWidth(BulletLaser::kBeamWidth * 0.6f);

    GameObject* hit = s.CreateObject("goEff", &go->transform());
    AddSprite(hit, "Sprites/bullets/laser_hit", kOrderBeam + 1)->blend = engine::BlendMode::Additive;
    auto* sparks = hit->AddComponent<engine::ParticleSystem>();
    sparks->sprite = Art("Sprites/fx/spark");
    sparks->SetMaxParticles(40);
    sparks->rateOverTime = 40.f;
    sparks->startLifetime = {0.15f, 0.35f};
    sparks->startSpeed = {1.5f, 3.5f};
    sparks->startSize = {0.08f, 0.16f};
    sparks->shape = engine::ParticleSystem::Shape::Circle;
    sparks->simulationSpace = engine::ParticleSystem::SimulationSpace::World;
    sparks->colorOverLifetime = true;
    sparks->colorStart = {0.7f, 1.f, 1.f, 1.f};
    sparks->colorEnd = {0.2f, 0.6f, 1.f, 0.f};
    sparks->sortingOrder = kOrderBeam + 1;
    hit->SetActive(false);

    auto* laser = go->AddComponent<BulletLaser>();
    laser->render = line;
    laser->trnRender = &beam->transform();
    laser->trnBullet = &width->transform();
    laser->goEff = hit;
    return go;
}

GameObject* MakeStream(engine::Scene& s, Transform* parent) {
    GameObject* go = s.CreateObject("bullet5", parent);
    go->SetLayer(Layers::PlayerShot);
    auto* ps = go->AddComponent<engine::ParticleSystem>();
    ps->sprite = Art("Sprites/bullets/bullet5_particle");
    // Each particle lives 1.4 seconds, so 96 slots sustain about 68 particles a second. A higher
    // emission rate gains nothing unless this cap is raised too.
    ps->SetMaxParticles(96);
    ps->rateOverTime = Bullet5::EmissionRate(1, false);
    // Both ends are equal, so every particle lives the same time. At 9 to 10 units a second it
    // covers 12.6 to 14 units, enough to go from the ship's lowest place at y = -5 past the top
    // bound, which begins at y = 6.5.
    ps->startLifetime = {1.4f, 1.4f};
    ps->startSpeed = {9.f, 10.f};
    ps->startSize = {0.22f, 0.3f};
    ps->coneAngle = 4.f;
    ps->radius = 0.08f;
    // Particles already fired keep their course when the ship moves sideways, instead of swinging
    // with it.
    ps->simulationSpace = engine::ParticleSystem::SimulationSpace::World;
    ps->sizeOverLifetime = {0.8f, 1.3f};
    ps->colorOverLifetime = true;
    ps->colorStart = {0.75f, 0.9f, 1.f, 1.f};
    ps->colorEnd = {0.3f, 0.55f, 1.f, 0.5f};
    ps->blend = engine::BlendMode::Additive;
    ps->sortingOrder = kOrderBeam;
    auto* stream = go->AddComponent<Bullet5>();
    stream->effBullet = ps;
    return go;
}

// ---- Pickups ----

struct ItemLook {
    TypeItem type;
    // Names the object and also forms the prefab path, so it must be unique in the table. It need
    // not match the enum: BonusBullet is registered as "Items/Bonus".
    const char* name;
    const char* sprite;
    float radius;   // collider
    bool trigger;   // enemy shots and capsules pass through; rewards bounce
    bool spin;      // coins spin about the vertical axis
};

// The size has to match the number of rows. With too few rows the last entries would be
// zero-filled, and their null name would break the path building.
constexpr std::array<ItemLook, 11> kItems = {{
    {TypeItem::Trung, "Trung", "Sprites/enemies/egg", 0.12f, true, false},
    {TypeItem::DuiGa, "DuiGa", "Sprites/items/drumstick", 0.2f, false, false},
    {TypeItem::Shit, "Shit", "Sprites/items/shit", 0.18f, true, false},
    {TypeItem::BonusBullet, "Bonus", "Sprites/items/capsule_bullet1", 0.22f, true, false},
    {TypeItem::Gold, "Gold", "Sprites/items/gold", 0.18f, false, true},
    {TypeItem::Silver, "Silver", "Sprites/items/silver", 0.18f, false, true},
    {TypeItem::ThitGa1, "ThitGa1", "Sprites/items/meat1", 0.21f, false, false},
    {TypeItem::ThitGa2, "ThitGa2", "Sprites/items/meat2", 0.2f, false, false},
    {TypeItem::BulletSpace, "BulletSpace", "Sprites/items/bullet_space", 0.13f, true, false},
    {TypeItem::BulletEnemy9, "BulletEnemy9", "Sprites/enemies/bolt", 0.08f, true, false},
    {TypeItem::Hamberger, "Hamberger", "Sprites/items/burger", 0.21f, true, false},
}};

GameObject* MakeItem(engine::Scene& s, Transform* parent, const ItemLook& look) {
    GameObject* go = s.CreateObject(look.name, parent);
    go->SetLayer(Layers::Pickup);
    auto* rb = go->AddComponent<engine::Rigidbody2D>();
    // Without gravity a pickup does not fall by itself; its motion has to come from a velocity or
    // force given to the body, which the drag then wears down.
    rb->SetGravityScale(0.f);
    rb->SetDrag(0.4f);
    rb->SetAngularDrag(1.5f);
    auto* col = AddCircle(go, look.radius, look.trigger);
    // Bounce and friction matter only for the solid pickups, since a trigger gets no collision
    // response.
    col->SetBounciness(0.35f);
    col->SetFriction(0.6f);
    engine::SpriteRenderer* sr = nullptr;
    if (look.spin) {
        // The picture spins on a child so the body keeps a plain rotation about the screen normal.
        GameObject* visual = s.CreateObject("Visual", &go->transform());
        sr = AddSprite(visual, look.sprite, kOrderPickup);
        visual->AddComponent<Rotate>();
    } else {
        sr = AddSprite(go, look.sprite, kOrderPickup);
    }
    // This has to follow the branch above, because the outline goes on whichever renderer was
    // made, on the body or on the child.
    if (Item::IsEnemyShot(look.type)) ShotOutline::Add(sr);
    auto* item = go->AddComponent<Item>();
    item->typeItem = look.type;
    item->rigid2D = rb;
    item->render = sr;
    return go;
}

void Register(const char* path, const char* name, GameObject* (*build)(engine::Scene&, Transform*)) {
    engine::Resources::RegisterPrefab(path, Prefab{name, [build](engine::Scene& s, Transform* p) { return build(s, p); }});
}

}  // namespace

// Searches the table row by row and returns an empty string for a type without a row, so callers
// should check for that before a lookup.
std::string WeaponPrefabs::ItemPath(TypeItem type) {
    for (const ItemLook& look : kItems)
        if (look.type == type) return std::string("Items/") + look.name;
    return {};
}

void RegisterPlayerWeaponPrefabs() {
    Register(WeaponPrefabs::Bullet, "Bullet", &MakeBullet);
    Register(WeaponPrefabs::Bullet4, "Bullet4", &MakeBullet4);
    Register(WeaponPrefabs::BulletPet, "BulletPet", &MakeBulletPet);
    Register(WeaponPrefabs::RocketBlast, "RocketBlast", &MakeRocketBlast);
    Register(WeaponPrefabs::Rocket, "Rocket", &MakeRocket);
    Register(WeaponPrefabs::Laser, "laser", &MakeLaser);
    Register(WeaponPrefabs::Stream, "bullet5", &MakeStream);
    Register(WeaponPrefabs::Pet, "Pet", &MakePet);
    for (const ItemLook& look : kItems) {
        // The lambda keeps this pointer long after the loop ends. That works because kItems has
        // static storage and look is a reference to the row; looping over copies would leave the
        // pointer dangling.
        const ItemLook* l = &look;
        engine::Resources::RegisterPrefab(WeaponPrefabs::ItemPath(look.type),
                                          Prefab{look.name, [l](engine::Scene& s, Transform* p) { return MakeItem(s, p, *l); }});
    }
}

engine::GameObject* BuildPlayfieldBounds(engine::Scene& scene, engine::Transform* worldRoot) {
    GameObject* bounds = scene.CreateObject("Bounds", worldRoot);
    auto part = [&](const char* name, const char* tag, glm::vec2 centre, glm::vec2 size, bool trigger) {
        GameObject* go = scene.CreateObject(name, &bounds->transform());
        go->SetTag(tag);
        go->SetLayer(Layers::Bounds);
        // Sets a world position, so the centres below are field coordinates even if the root is
        // moved.
        go->transform().SetPosition({centre.x, centre.y, 0.f});
        auto* rb = go->AddComponent<engine::Rigidbody2D>();
        rb->SetBodyType(engine::RigidbodyType2D::Static);
        AddBox(go, size, trigger)->SetFriction(0.8f);
        return go;
    };
    // Loot lands on the bottom edge of the field (top of the line at y = -6.3), rolls and rests.
    part("NenDuoi", "NenDuoi", {0.f, -6.55f}, {9.f, 0.5f}, false);
    // Player shots stop where enemies cannot be hit: above the field and beside it.
    part("BulletManagerTop", "BulletManager", {0.f, 7.4f}, {9.6f, 1.8f}, true);
    // The side walls reach inward to x = -3.6 and 3.6 (4.4 minus half of 1.6), which equals the
    // player's kFieldHalfWidth. They rise to y = 8 and overlap the top bound, which starts at 6.5,
    // so the upper corners have no gap.
    part("BulletManagerLeft", "BulletManager", {-4.4f, 0.f}, {1.6f, 16.f}, true);
    part("BulletManagerRight", "BulletManager", {4.4f, 0.f}, {1.6f, 16.f}, true);
    return bounds;
}

BulletManager* BuildPlayerWeapons(engine::Scene& scene, engine::Transform* gamePlayRoot) {
    // Nothing has been registered or created at this point, so a failed call leaves no half-built
    // weapons behind.
    if (!gamePlayRoot) {
        spdlog::error("BuildPlayerWeapons: no gameplay root");
        return nullptr;
    }
    // Must come before the lookups below, which dereference the returned pointers without a null
    // check.
    RegisterPlayerWeaponPrefabs();
    GameObject* managerGo = scene.CreateObject("BulletManager", gamePlayRoot);
    auto* manager = managerGo->AddComponent<BulletManager>();
    manager->prbBullet = {*engine::Resources::GetPrefab(WeaponPrefabs::Bullet)};
    manager->prefabBullet4 = *engine::Resources::GetPrefab(WeaponPrefabs::Bullet4);
    manager->trnBullet4Manager = &scene.CreateObject("trnBullet4Manager", gamePlayRoot)->transform();

    if (auto* pc = gamePlayRoot->gameObject().GetComponentInChildren<PlayerController>(true)) {
        // Falls back to the ship's own transform when the muzzle list is empty or its first entry
        // is null, so the continuous weapons still have a parent.
        Transform* muzzle = (!pc->arrGun1.empty() && pc->arrGun1[0]) ? pc->arrGun1[0] : &pc->transform();
        // A beam already assigned to the ship is kept, so no second one is built; the stream below
        // follows the same rule.
        if (!pc->laser) {
            GameObject* laser = scene.Instantiate(*engine::Resources::GetPrefab(WeaponPrefabs::Laser), muzzle);
            laser->SetName("laser");
            // The beam is active only while it is the chosen weapon, so it must start switched off
            // or it would show from the first frame.
            laser->SetActive(false);
            pc->laser = laser;
        }
        if (!pc->bullet5) {
            GameObject* stream = scene.Instantiate(*engine::Resources::GetPrefab(WeaponPrefabs::Stream), muzzle);
            stream->SetName("bullet5");
            stream->SetActive(false);
            pc->bullet5 = stream;
        }
        // The shield absorbs pickups while it is up (and collects weapon bonuses).
        if (pc->goSafe && !pc->goSafe->GetComponent<engine::Collider2D>()) {
            // Tag and layer are set only along with the new collider; a shield that already has a
            // collider keeps its own setup entirely.
            pc->goSafe->SetTag("Safe");
            pc->goSafe->SetLayer(Layers::Player);
            AddCircle(pc->goSafe, 0.78f, true);
        }
    }
    // Runs even when no player was found, so the field still gets its edges.
    BuildPlayfieldBounds(scene, gamePlayRoot);
    return manager;
}

}  // namespace game
