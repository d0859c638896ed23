/*
 * Turns the rows of the enemy table into prefabs and sets up the objects that use them.
 * RegisterEnemyPrefabs loads the table and registers a builder for each row; a builder keeps its
 * own copy of the row, since the table is gone by the time it runs. When a prefab is instantiated,
 * its Make function assembles the object tree from shared helpers for pictures, bursts, boss
 * bodies and muzzles. BuildEnemyWorld must register first, because it then reads templates back
 * for the enemy manager and the boss bullet pool.
 */
#include "levels/EnemyPrefabs.h"

#include <spdlog/spdlog.h>

#include <array>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/resources/Resources.h"
#include "gameplay/Burst.h"
#include "gameplay/Layers.h"
#include "levels/Boss.h"
#include "levels/BossHealthBar.h"
#include "gameplay/ShotOutline.h"
#include "levels/BulletBoss.h"
#include "levels/BulletEnemy12.h"
#include "levels/EnemyCard.h"
#include "levels/EnemyIdle.h"
#include "levels/EnemyManager.h"
#include "levels/EnemyTable.h"
#include "levels/LevelCatalog.h"
#include "levels/NwayBoss.h"
#include "levels/PatternBoss.h"
#include "levels/SpinMotion.h"
#include "levels/ThanhChan.h"
#include "levels/ThienThach.h"
#include "levels/patterns/BossBulletPool.h"
#include "levels/patterns/NwayShot.h"
#include "levels/patterns/PatternBullet.h"
#include "levels/patterns/PatternController.h"

namespace game {

using engine::GameObject;
using engine::Prefab;
using engine::Transform;

namespace {

// Higher orders draw in front: bosses lie behind enemies, shots pass over both, and explosions
// cover the bars. The builders also use one step above or below these values (shield plate, bar
// fill, flash, missile trail), so keep the neighbouring numbers free where layers must not mix.
constexpr int kOrderBoss = 3;
constexpr int kOrderEnemy = 4;
constexpr int kOrderShot = 8;
constexpr int kOrderBar = 15;
constexpr int kOrderExplosion = 20;

engine::SpriteRenderer* Sprite(GameObject* go, const std::string& path, int order) {
    auto* sr = go->AddComponent<engine::SpriteRenderer>();
    sr->sprite = engine::Resources::LoadSprite(path);
    sr->sortingOrder = order;
    return sr;
}

// A one-shot burst: hot sparks and a flash, in world space so it stays where the entity died.
engine::ParticleSystem* Explosion(engine::Scene& s, Transform* parent, const char* name, int count, float scale) {
    GameObject* go = s.CreateObject(name, parent);
    // Scale stretches speed, size and radius but not lifetime, so a bigger burst spreads wider in
    // the same time: at scale 2.4 the sparks fly at 3.6 to 12 instead of 1.5 to 5. The capacity
    // leaves four particles to spare over the count.
    engine::ParticleSystem* ps = AddBurst(go, {.sprite = "Sprites/fx/spark",
                                               .count = count,
                                               .speed = {1.5f * scale, 5.f * scale},
                                               .size = {0.1f * scale, 0.3f * scale},
                                               .life = {0.2f, 0.45f},
                                               .from = {1.f, 0.95f, 0.6f, 1.f},
                                               .to = {1.f, 0.3f, 0.05f, 0.f},
                                               .sizeOverLife = {1.2f, 0.3f},
                                               .spin = {-240.f, 240.f},
                                               .radius = 0.1f * scale,
                                               .order = kOrderExplosion,
                                               .capacity = count + 4,
                                               .duration = 0.6f});
    // Plays whenever the effect is switched on.
    AddBurst(s.CreateObject("Flash", &go->transform()), {.sprite = "Sprites/fx/flash",
                                                         .count = 2,
                                                         .speed = {0.f, 0.f},
                                                         .size = {0.9f * scale, 1.1f * scale},
                                                         .life = {0.25f, 0.25f},
                                                         .to = {1.f, 0.6f, 0.2f, 0.f},
                                                         .sizeOverLife = {0.6f, 1.4f},
                                                         .spin = {0.f, 0.f},
                                                         .shape = engine::ParticleSystem::Shape::Cone,
                                                         .radius = 0.f,
                                                         .order = kOrderExplosion + 1,
                                                         .playOnAwake = true,
                                                         .emit = 1,
                                                         .duration = 0.3f});
    // Only the sparks are returned; the flash is a child of their object, so switching that object
    // switches both.
    return ps;
}

// ---- enemies ----

GameObject* MakeEnemy(engine::Scene& s, Transform* parent, const EnemyKindRow& kind, const std::string& name) {
    GameObject* go = s.CreateObject(name, parent);
    // The root carries the Enemy component, Body the tag and collider, and the picture an object
    // of its own. EnemyIdle sits on the picture, apart from the collider.
    GameObject* body = s.CreateObject("Body", &go->transform());
    body->SetTag("Enemy");
    body->AddComponent<engine::CircleCollider2D>()->SetRadius(kind.radius);
    GameObject* pic = s.CreateObject("Sprite", &body->transform());
    Sprite(pic, kind.art, kOrderEnemy);
    pic->AddComponent<EnemyIdle>()->attackEvery = kind.attackEvery;
    Enemy* e = go->AddComponent<Enemy>();
    // Both are set from the row so that the enemy starts at full health.
    e->Health = e->MaxHealth = kind.health;
    // The cast is not checked, so the table's type numbers have to agree with the values of
    // TypeEnemy.
    e->typeEnemy = static_cast<TypeEnemy>(kind.type);
    e->typeItem = kind.shot;
    e->traits = kind.traits;
    if (kind.traits.shield > 0.f) {
        // The plate hangs in front of the lower body, where the ship's shots come from.
        GameObject* plate = s.CreateObject("Shield", &body->transform());
        // The offset follows the collider: a radius of 0.5 puts the plate 0.4 below the centre.
        plate->transform().SetLocalPosition({0.f, -kind.radius * 0.8f, 0.f});
        Sprite(plate, "Sprites/enemies/shield_plate", kOrderEnemy + 1);
        e->goShield = plate;
    }
    // The burst hangs on the root, not on Body, so switching Body off does not take the burst with
    // it.
    e->Eff = Explosion(s, &go->transform(), "Eff", 22, 1.f);
    return go;
}

GameObject* MakeBarrier(engine::Scene& s, Transform* parent, const BarrierRow& row, const std::string& name) {
    GameObject* go = s.CreateObject(name, parent);
    GameObject* body = s.CreateObject("Body", &go->transform());
    body->SetTag("Enemy");
    body->AddComponent<engine::BoxCollider2D>()->SetSize(row.size);
    // The picture shares Body with the collider here, as a barrier has no idle motion to keep
    // apart.
    auto* sr = Sprite(body, row.art, kOrderEnemy);
    auto* barrier = go->AddComponent<ThanhChan>();
    barrier->typeEnemy = static_cast<TypeEnemy>(row.type);  // its catalogue slot
    barrier->typeItem = row.shot;
    // The whole picture comes first and the cracked one second; the renderer already shows the
    // first.
    barrier->sprites = {engine::Resources::LoadSprite(row.art), engine::Resources::LoadSprite(row.crackedArt)};
    barrier->spriteRender = sr;
    barrier->Eff = Explosion(s, &go->transform(), "Eff", 30, 1.3f);
    return go;
}

// ---- meteors ----

GameObject* MakeMeteor(engine::Scene& s, Transform* parent, const MeteorRow& row, const std::string& name) {
    const float radius = row.radius;
    GameObject* go = s.CreateObject(name, parent);
    auto* m = go->AddComponent<ThienThach>();
    GameObject* body = s.CreateObject("goBody", &go->transform());
    body->SetTag("Enemy");
    body->AddComponent<engine::CircleCollider2D>()->SetRadius(radius);
    Sprite(body, row.art, kOrderEnemy);
    // The spin turns Body with its collider, which is harmless because a circle centred on its
    // object keeps its shape when turned.
    body->AddComponent<SpinMotion>()->degreesPerSecond = row.spin;
    m->goBody = body;
    // The burst grows with the rock: a radius of 0.4 gives a scale of 1.2.
    engine::ParticleSystem* eff = Explosion(s, &go->transform(), "effExplode", 26, 0.8f + radius);
    eff->startColor = {0.95f, 0.8f, 0.6f, 1.f};
    // The effect starts switched off, and the meteor keeps its object rather than the particle
    // system so that it can be switched on.
    eff->gameObject().SetActive(false);
    m->effExplode = &eff->gameObject();
    return go;
}

// ---- bosses ----

struct BossParts {
    // The pieces that BossBody makes and a boss component needs afterwards. The component itself
    // goes on root, added by the caller because its class differs between kinds.
    GameObject* root;
    engine::Collider2D* coll;
    engine::Transform* bar;
    engine::ParticleSystem* eff;
};

BossParts BossBody(engine::Scene& s, Transform* parent, const std::string& name, const std::string& art, float radius) {
    BossParts p{};
    p.root = s.CreateObject(name, parent);
    GameObject* body = s.CreateObject("Body", &p.root->transform());
    body->SetTag("Enemy");
    auto* col = body->AddComponent<engine::CircleCollider2D>();
    col->SetRadius(radius);
    p.coll = col;
    GameObject* pic = s.CreateObject("Sprite", &body->transform());
    Sprite(pic, art, kOrderBoss);
    auto* idle = pic->AddComponent<EnemyIdle>();
    // A boss squashes less and bobs further than the defaults of 0.06 and 0.05. Its attackEvery
    // stays 0, so the bob fires nothing.
    idle->squash = 0.025f;
    idle->bob = 0.08f;

    // The bar grows from its left end: the fill hangs right of a pivot at that end.
    GameObject* bar = s.CreateObject("HealthBar", &p.root->transform());
    bar->transform().SetLocalPosition({0.f, radius + 0.45f, 0.f});
    // The offset repeats the local position set above, and the two should change together. For a
    // radius of 1.3 the bar sits 1.75 above the centre.
    bar->AddComponent<BossHealthBar>()->offset = {0.f, radius + 0.45f, 0.f};
    Sprite(bar, "Sprites/ui/bar_bg", kOrderBar);
    GameObject* pivot = s.CreateObject("spriteHealth", &bar->transform());
    pivot->transform().SetLocalPosition({-1.5f, 0.f, 0.f});
    GameObject* fill = s.CreateObject("Fill", &pivot->transform());
    // This cancels the pivot's shift, so an unscaled fill is centred on the bar. Scaling the pivot
    // to 0.5 in x moves the fill's centre to -1.5 + 0.75 = -0.75 while the left end stays put.
    fill->transform().SetLocalPosition({1.5f, 0.f, 0.f});
    Sprite(fill, "Sprites/ui/bar_fill", kOrderBar + 1);
    // The pivot is handed out, not the fill: scaling the fill itself would shrink it towards its
    // middle.
    p.bar = &pivot->transform();

    p.eff = Explosion(s, &p.root->transform(), "Eff", 60, 2.4f);
    p.eff->duration = 2.f;
    p.eff->looping = false;
    // These replace the single burst with four waves. They add up to 20 + 15 + 15 + 10 = 60, the
    // count given to Explosion, so its capacity of 64 still holds them all, and the last wave at
    // 1.2 falls inside the duration of 2.
    p.eff->bursts = {{0.f, 20}, {0.4f, 15}, {0.8f, 15}, {1.2f, 10}};
    p.eff->gameObject().SetActive(false);
    return p;
}

GameObject* Muzzle(engine::Scene& s, Transform* parent, const char* name, float y) {
    GameObject* go = s.CreateObject(name, parent);
    // A negative y puts the muzzle below the boss's centre, on the side that faces the ship.
    go->transform().SetLocalPosition({0.f, y, 0.f});
    return go;
}

// The parts every boss kind holds on to.
template <class T>
T* Wire(T* boss, const BossParts& p) {
    // T needs only members with these names, so the boss classes need no common base for this.
    // Returning the same pointer lets callers wrap AddComponent in the call.
    boss->Eff = p.eff;
    boss->spriteHealth = p.bar;
    boss->coll = p.coll;
    return boss;
}

GameObject* MakePatternBoss(engine::Scene& s, Transform* parent, const BossRow& row, const std::string& name) {
    BossParts p = BossBody(s, parent, name, row.art, row.radius);
    GameObject* shot0 = Muzzle(s, &p.root->transform(), "Shot0", -0.7f);
    // Each pattern gets a muzzle object of its own, because the boss holds its shots as objects,
    // each with one PatternController.
    shot0->AddComponent<PatternController>()->config = row.p0;
    GameObject* shot1 = Muzzle(s, &p.root->transform(), "Shot1", -0.7f);
    shot1->AddComponent<PatternController>()->config = row.p1;
    auto* boss = Wire(p.root->AddComponent<PatternBoss>(), p);
    boss->style = row.pattern;
    // The order p0, p1, p2 is the order in the list. The third is optional, so code that indexes
    // the list must allow for two entries.
    boss->goShotList = {shot0, shot1};
    if (row.p2) {
        GameObject* shot2 = Muzzle(s, &p.root->transform(), "Shot2", -0.7f);
        shot2->AddComponent<PatternController>()->config = *row.p2;
        boss->goShotList.push_back(shot2);
    }
    boss->Health = boss->MaxHealth = row.health;
    return p.root;
}

void ConfigureNway(NwayShot* n, const NwayConfig& c) {
    // The copy goes field by field, so a field added to NwayConfig has no effect until it is added
    // here.
    n->wayNum = c.ways;
    n->betweenAngle = c.between;
    n->bulletNum = c.bullets;
    n->nextLineDelay = c.lineDelay;
    n->bulletSpeed = c.speed;
    n->look = c.look;
}

GameObject* MakeNwayBoss(engine::Scene& s, Transform* parent, const BossRow& row, const std::string& name) {
    BossParts p = BossBody(s, parent, name, row.art, row.radius);
    auto* n0 = Muzzle(s, &p.root->transform(), "Shot0", -0.8f)->AddComponent<NwayShot>();
    ConfigureNway(n0, row.n0);
    auto* n1 = Muzzle(s, &p.root->transform(), "Shot1", -0.8f)->AddComponent<NwayShot>();
    ConfigureNway(n1, row.n1);
    auto* boss = Wire(p.root->AddComponent<NwayBoss>(), p);
    boss->style = row.nway;
    // This list holds the NwayShot components themselves, unlike goShotList, which holds their
    // objects. The third again joins only when the row has one.
    boss->lsShotList = {n0, n1};
    if (row.n2) {
        auto* n2 = Muzzle(s, &p.root->transform(), "Shot2", -0.8f)->AddComponent<NwayShot>();
        ConfigureNway(n2, *row.n2);
        boss->lsShotList.push_back(n2);
    }
    boss->Health = boss->MaxHealth = row.health;
    return p.root;
}

GameObject* MakeEggBoss(engine::Scene& s, Transform* parent, const std::string& name) {
    BossParts p = BossBody(s, parent, name, "Sprites/bosses/boss0", 1.3f);
    // This boss has no table row, so its health is not set here and stays whatever the Boss
    // component gives it.
    Wire(p.root->AddComponent<Boss>(), p);
    return p.root;
}

// ---- shots ----

GameObject* MakeMissile(engine::Scene& s, Transform* parent, const MissileRow& row) {
    GameObject* go = s.CreateObject("BulletEnemy12", parent);
    go->SetLayer(Layers::Pickup);
    auto* rb = go->AddComponent<engine::Rigidbody2D>();
    // A kinematic body without gravity moves only as the missile's own code drives it, while still
    // taking part in trigger contacts.
    rb->SetBodyType(engine::RigidbodyType2D::Kinematic);
    rb->SetGravityScale(0.f);
    auto* col = go->AddComponent<engine::CircleCollider2D>();
    col->SetRadius(0.12f);
    col->SetIsTrigger(true);
    ShotOutline::Add(Sprite(go, "Sprites/enemies/missile", kOrderShot));
    GameObject* trail = s.CreateObject("Trail", &go->transform());
    // The trail starts behind the centre and is turned half round from the missile's own
    // direction.
    trail->transform().SetLocalPosition({0.f, -0.26f, 0.f});
    trail->transform().SetLocalEulerAngles({0.f, 0.f, 180.f});
    auto* ps = trail->AddComponent<engine::ParticleSystem>();
    ps->sprite = engine::Resources::LoadSprite("Sprites/fx/glow");
    // At 45 particles a second living at most 0.35 seconds, about 16 are alive at once, well
    // within 40. Raise this together with the rate or the lifetime.
    ps->SetMaxParticles(40);
    ps->rateOverTime = 45.f;
    ps->startLifetime = {0.2f, 0.35f};
    ps->startSpeed = {0.6f, 1.2f};
    ps->startSize = {0.08f, 0.16f};
    ps->coneAngle = 12.f;
    // In world space the particles stay where they were emitted, which is what draws a trail
    // behind a moving missile.
    ps->simulationSpace = engine::ParticleSystem::SimulationSpace::World;
    ps->colorOverLifetime = true;
    ps->colorStart = {1.f, 0.75f, 0.3f, 1.f};
    ps->colorEnd = {1.f, 0.2f, 0.05f, 0.f};
    ps->sortingOrder = kOrderShot - 1;
    auto* m = go->AddComponent<BulletEnemy12>();
    m->MissileSpeed = row.speed;
    m->flightSeconds = row.flightSeconds;
    // The current turn and its starting value are set together, so a new missile agrees with its
    // own reset value.
    m->startTurn = m->turn = row.startTurn;
    m->maxTurn = row.maxTurn;
    m->turnGrowth = row.turnGrowth;
    m->rocketRigidbody = rb;
    return go;
}

GameObject* MakeBossBullet(engine::Scene& s, Transform* parent) {
    GameObject* go = s.CreateObject("BossBullet", parent);
    go->SetLayer(Layers::Pickup);
    auto* col = go->AddComponent<engine::CircleCollider2D>();
    col->SetRadius(0.1f);
    col->SetIsTrigger(true);
    auto* sr = Sprite(go, "Sprites/enemies/boss_bullet", kOrderShot);
    // PatternBullet is given the renderer so that it need not search for it; the outline below is
    // attached to the same one.
    go->AddComponent<PatternBullet>()->render = sr;
    ShotOutline::Add(sr);
    go->AddComponent<BulletBoss>();
    return go;
}

void Register(const std::string& path, const std::string& name, std::function<GameObject*(engine::Scene&, Transform*, const std::string&)> build) {
    // The name serves both as the prefab's name and as the name of the object built. Both captures
    // are copies, because the registered prefab outlives this call.
    engine::Resources::RegisterPrefab(path, Prefab{name, [build, name](engine::Scene& s, Transform* p) { return build(s, p, name); }});
}

}  // namespace

void RegisterEnemyPrefabs() {
    const EnemyTable table = EnemyTable::Load();
    // Faults are logged without stopping, so the rows that did load are still registered.
    for (const AssetFault& fault : table.faults) spdlog::error("{}", fault.ToString());
    // Cuts at the first slash only: "A/B/C" gives "B/C". Without a slash, find returns npos,
    // adding 1 wraps it to 0, and the whole path is kept.
    auto name = [](const std::string& path) { return path.substr(path.find('/') + 1); };
    std::vector<EnemyCard::Entry> cards;
    for (const EnemyKindRow& kind : table.kinds)
        if (!kind.cardName.empty()) cards.push_back({kind.type, kind.id, kind.art, kind.cardName, kind.cardLine});
    EnemyCard::SetCards(std::move(cards));
    for (const EnemyKindRow& kind : table.kinds) {
        const std::string path = LevelCatalog::EnemyTemplatePath(kind.type);
        Register(path, name(path), [kind](engine::Scene& s, Transform* p, const std::string& n) { return MakeEnemy(s, p, kind, n); });
    }
    if (const auto& barrier = table.barrier) {
        const std::string path = LevelCatalog::EnemyTemplatePath(barrier->type);
        Register(path, name(path), [row = *barrier](engine::Scene& s, Transform* p, const std::string& n) { return MakeBarrier(s, p, row, n); });
    }
    for (const MeteorRow& meteor : table.meteors) {
        const std::string path = LevelCatalog::MeteorTemplatePath(meteor.type);
        Register(path, name(path), [meteor](engine::Scene& s, Transform* p, const std::string& n) { return MakeMeteor(s, p, meteor, n); });
    }
    for (const BossRow& boss : table.bosses) {
        const std::string path = LevelCatalog::BossTemplatePath(boss.type);
        Register(path, name(path), [boss](engine::Scene& s, Transform* p, const std::string& n) {
            // The choice is made when the boss is built, and any fight other than Nway takes the
            // pattern path.
            return boss.fight == BossRow::Fight::Nway ? MakeNwayBoss(s, p, boss, n) : MakePatternBoss(s, p, boss, n);
        });
    }

    Register(EnemyPrefabPaths::EggBoss, "Boss", &MakeEggBoss);
    // Without a missile row the path stays unregistered, the manager's bullet12 stays empty, and
    // InstanceBullet12 has nothing to build from. Register is bypassed because MakeMissile takes
    // no name.
    if (const auto& missile = table.missile)
        engine::Resources::RegisterPrefab(EnemyPrefabPaths::Missile,
                                          Prefab{"BulletEnemy12", [row = *missile](engine::Scene& s, Transform* p) {
                                                     return MakeMissile(s, p, row);
                                                 }});
    engine::Resources::RegisterPrefab(EnemyPrefabPaths::BossBullet, Prefab{"BossBullet", &MakeBossBullet});
}

EnemyManager* BuildEnemyWorld(engine::Scene& scene, Transform* gamePlayRoot) {
    RegisterEnemyPrefabs();
    GameObject* emGo = scene.CreateObject("EnemyManager", gamePlayRoot);
    auto* em = emGo->AddComponent<EnemyManager>();
    em->spriteItems = {engine::Resources::LoadSprite("Sprites/enemies/egg")};
    // Position is meaning here: the pictures are looked up by TypeBullet value, so add or move one
    // only together with the enum.
    for (const char* art : {"Sprites/items/capsule_bullet1", "Sprites/items/capsule_bullet2", "Sprites/items/capsule_bullet3",
                            "Sprites/items/capsule_bullet_all", "Sprites/items/capsule_power", "Sprites/items/capsule_laser",
                            "Sprites/items/capsule_bullet4", "Sprites/items/capsule_bullet5"})
        em->spriteBullets.push_back(engine::Resources::LoadSprite(art));
    for (const char* art : {"Sprites/bullets/bullet1", "Sprites/bullets/bullet2", "Sprites/bullets/bullet3",
                            "Sprites/bullets/bullet_all"})
        em->spriteEffBullet.push_back(engine::Resources::LoadSprite(art));
    // Fills only the slots that are still empty, so it does not disturb any that Awake has bound.
    em->BindTemplates();
    if (engine::Resources::HasPrefab(EnemyPrefabPaths::Missile)) em->bullet12 = *engine::Resources::GetPrefab(EnemyPrefabPaths::Missile);
    // InstanceBullet12 both searches and fills this parent, and does nothing while it is null.
    em->trnBullet12 = &scene.CreateObject("trnBullet12", &emGo->transform())->transform();

    GameObject* poolGo = scene.CreateObject("BossBullets", gamePlayRoot);
    auto* pool = poolGo->AddComponent<BossBulletPool>();
    // Read without a HasPrefab test, unlike the missile, because RegisterEnemyPrefabs registers
    // this path whatever the table holds.
    pool->bullet = *engine::Resources::GetPrefab(EnemyPrefabPaths::BossBullet);
    pool->orbSprite = engine::Resources::LoadSprite("Sprites/enemies/boss_bullet");
    pool->boltSprite = engine::Resources::LoadSprite("Sprites/enemies/bolt");
    return em;
}

}  // namespace game
