/*
 * Builds the enemies, hazards, bosses and their shots in code and registers each builder as a
 * prefab under a resource path. Fixed tables give the built-in looks and numbers; for Boss1 to
 * Boss7 a JSON asset may override them at the moment a boss is built. The tuning helpers write
 * over values that already hold the built-in ones, so a rejected entry simply leaves them as they
 * were. BuildEnemyWorld registers everything first and then creates the manager and the boss
 * bullet pool, which copy their templates from that registry. CheckBossTuning runs the same
 * helpers without building anything and returns the faults.
 */
#include "levels/EnemyPrefabs.h"

#include <nlohmann/json.hpp>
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
#include "gameplay/Layers.h"
#include "levels/Boss.h"
#include "levels/Boss1.h"
#include "levels/Boss2.h"
#include "levels/Boss3.h"
#include "levels/Boss4.h"
#include "levels/Boss5.h"
#include "levels/Boss6.h"
#include "levels/Boss7.h"
#include "levels/BossHealthBar.h"
#include "levels/BulletBoss.h"
#include "levels/BulletEnemy12.h"
#include "levels/Enemy1.h"
#include "levels/Enemy10.h"
#include "levels/Enemy11.h"
#include "levels/Enemy12.h"
#include "levels/Enemy13.h"
#include "levels/Enemy14.h"
#include "levels/Enemy15.h"
#include "levels/Enemy16.h"
#include "levels/Enemy17.h"
#include "levels/Enemy18.h"
#include "levels/Enemy2.h"
#include "levels/Enemy3.h"
#include "levels/Enemy4.h"
#include "levels/Enemy5.h"
#include "levels/Enemy6.h"
#include "levels/Enemy7.h"
#include "levels/Enemy8.h"
#include "levels/Enemy9.h"
#include "levels/EnemyIdle.h"
#include "levels/EnemyManager.h"
#include "levels/LevelCatalog.h"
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

// Drawing order from back to front: bosses, enemies, shots, health bar, explosions. Gaps are left
// because some parts use a neighbouring value, such as the bar's fill at 16 and the flash at 21.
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
    auto* ps = go->AddComponent<engine::ParticleSystem>();
    ps->sprite = engine::Resources::LoadSprite("Sprites/fx/spark");
    // The cap follows the burst size with a little room. A caller that replaces the bursts must
    // stay within count + 4, as the cap isn't raised again.
    ps->SetMaxParticles(count + 4);
    ps->looping = false;
    // The sparks wait for their owner to play them, unlike the flash below.
    ps->playOnAwake = false;
    ps->duration = 0.6f;
    ps->rateOverTime = 0.f;
    ps->bursts = {{0.f, count}};
    ps->shape = engine::ParticleSystem::Shape::Circle;
    // Scale multiplies the radius, speeds and sizes but not the lifetimes, so a bigger burst
    // spreads further in the same time.
    ps->radius = 0.1f * scale;
    ps->startLifetime = {0.2f, 0.45f};
    ps->startSpeed = {1.5f * scale, 5.f * scale};
    ps->startSize = {0.1f * scale, 0.3f * scale};
    ps->rotationSpeed = {-240.f, 240.f};
    ps->simulationSpace = engine::ParticleSystem::SimulationSpace::World;
    ps->sizeOverLifetime = {1.2f, 0.3f};
    ps->colorOverLifetime = true;
    ps->colorStart = {1.f, 0.95f, 0.6f, 1.f};
    ps->colorEnd = {1.f, 0.3f, 0.05f, 0.f};
    ps->sortingOrder = kOrderExplosion;

    GameObject* flash = s.CreateObject("Flash", &go->transform());
    auto* fl = flash->AddComponent<engine::ParticleSystem>();
    fl->sprite = engine::Resources::LoadSprite("Sprites/fx/flash");
    fl->SetMaxParticles(2);
    fl->looping = false;
    fl->playOnAwake = true;  // plays whenever the effect is switched on
    fl->duration = 0.3f;
    fl->rateOverTime = 0.f;
    fl->bursts = {{0.f, 1}};
    fl->startLifetime = {0.25f, 0.25f};
    fl->startSpeed = {0.f, 0.f};
    fl->startSize = {0.9f * scale, 1.1f * scale};
    fl->simulationSpace = engine::ParticleSystem::SimulationSpace::World;
    fl->sizeOverLifetime = {0.6f, 1.4f};
    fl->colorOverLifetime = true;
    fl->colorEnd = {1.f, 0.6f, 0.2f, 0.f};
    fl->sortingOrder = kOrderExplosion + 1;
    return ps;
}

// ---- enemies ----

struct EnemyKind {
    // The number used for the template path and for Enemy::typeEnemy; it is not the row's index in
    // kEnemies.
    int type;          // TypeEnemy value
    Enemy* (*add)(GameObject*);
    const char* art;
    float radius;
    TypeItem shot;
    // True makes the picture's idle animation trigger Enemy9Attack; MakeEnemy turns it into
    // attackEvery.
    bool enemy9Event;
};

template <class T>
Enemy* Add(GameObject* go) {
    // One instance per class gives the table plain function pointers of a single type, with the
    // new component returned as its Enemy base.
    return go->AddComponent<T>();
}

// The type values jump from 10 to 14, so row 11 holds type 14. Look a row up by its type field,
// never by position.
const std::array<EnemyKind, 18> kEnemies{{
    {0, &Add<Enemy1>, "Sprites/enemies/enemy1", 0.32f, TypeItem::Trung, false},
    {1, &Add<Enemy2>, "Sprites/enemies/enemy2", 0.3f, TypeItem::Trung, false},
    {2, &Add<Enemy3>, "Sprites/enemies/enemy3", 0.34f, TypeItem::Shit, false},
    {3, &Add<Enemy4>, "Sprites/enemies/enemy4", 0.36f, TypeItem::Trung, false},
    {4, &Add<Enemy5>, "Sprites/enemies/enemy5", 0.36f, TypeItem::Shit, false},
    {5, &Add<Enemy6>, "Sprites/enemies/enemy6", 0.34f, TypeItem::Trung, false},
    {6, &Add<Enemy7>, "Sprites/enemies/enemy7", 0.33f, TypeItem::Shit, false},
    {7, &Add<Enemy8>, "Sprites/enemies/enemy8", 0.38f, TypeItem::Trung, false},
    {8, &Add<Enemy9>, "Sprites/enemies/enemy9", 0.37f, TypeItem::BulletEnemy9, true},
    {9, &Add<Enemy10>, "Sprites/enemies/enemy10", 0.33f, TypeItem::Shit, false},
    {10, &Add<Enemy11>, "Sprites/enemies/enemy11", 0.38f, TypeItem::Trung, false},
    {14, &Add<Enemy12>, "Sprites/enemies/enemy12", 0.37f, TypeItem::Trung, false},
    {15, &Add<Enemy13>, "Sprites/enemies/enemy13", 0.32f, TypeItem::Trung, false},
    {16, &Add<Enemy14>, "Sprites/enemies/enemy14", 0.34f, TypeItem::Shit, false},
    {17, &Add<Enemy15>, "Sprites/enemies/enemy15", 0.35f, TypeItem::Trung, false},
    {18, &Add<Enemy16>, "Sprites/enemies/enemy16", 0.36f, TypeItem::Shit, false},
    {19, &Add<Enemy17>, "Sprites/enemies/enemy17", 0.36f, TypeItem::Trung, false},
    {20, &Add<Enemy18>, "Sprites/enemies/enemy18", 0.4f, TypeItem::BulletEnemy9, true},
}};

// Builds three levels: the root carries the Enemy script, Body the collider and tag, and Sprite
// the picture with its idle animation. The animation squashes and moves only the lowest level, so
// the hit circle keeps its size and place. EnemyIdle finds its Enemy by searching up through the
// parents, so the picture must stay below the root.
GameObject* MakeEnemy(engine::Scene& s, Transform* parent, const EnemyKind& kind, const std::string& name) {
    GameObject* go = s.CreateObject(name, parent);
    GameObject* body = s.CreateObject("Body", &go->transform());
    body->SetTag("Enemy");
    body->AddComponent<engine::CircleCollider2D>()->SetRadius(kind.radius);
    GameObject* pic = s.CreateObject("Sprite", &body->transform());
    Sprite(pic, kind.art, kOrderEnemy);
    auto* idle = pic->AddComponent<EnemyIdle>();
    // Every seventh bob step then asks the enemy to attack; for the other kinds attackEvery stays
    // 0 and the idle animation never does.
    if (kind.enemy9Event) idle->attackEvery = 7;
    Enemy* e = kind.add(go);
    e->typeEnemy = static_cast<TypeEnemy>(kind.type);
    e->typeItem = kind.shot;
    e->Eff = Explosion(s, &go->transform(), "Eff", 22, 1.f);
    return go;
}

GameObject* MakeBarrier(engine::Scene& s, Transform* parent, const std::string& name) {
    GameObject* go = s.CreateObject(name, parent);
    GameObject* body = s.CreateObject("Body", &go->transform());
    body->SetTag("Enemy");
    body->AddComponent<engine::BoxCollider2D>()->SetSize({1.36f, 0.46f});
    // The picture sits on Body itself, with no idle animation, and the same renderer is handed to
    // the script along with the whole and cracked sprites.
    auto* sr = Sprite(body, "Sprites/hazards/barrier", kOrderEnemy);
    auto* barrier = go->AddComponent<ThanhChan>();
    barrier->typeEnemy = TypeEnemy::ThienThach1;  // its catalogue slot
    barrier->typeItem = TypeItem::Shit;
    barrier->sprites = {engine::Resources::LoadSprite("Sprites/hazards/barrier"),
                        engine::Resources::LoadSprite("Sprites/hazards/barrier_cracked")};
    barrier->spriteRender = sr;
    barrier->Eff = Explosion(s, &go->transform(), "Eff", 30, 1.3f);
    return go;
}

// ---- meteors ----

GameObject* MakeMeteor(engine::Scene& s, Transform* parent, const std::string& name, const char* art, float radius,
                       float spin) {
    GameObject* go = s.CreateObject(name, parent);
    auto* m = go->AddComponent<ThienThach>();
    GameObject* body = s.CreateObject("goBody", &go->transform());
    body->SetTag("Enemy");
    body->AddComponent<engine::CircleCollider2D>()->SetRadius(radius);
    Sprite(body, art, kOrderEnemy);
    // The spin turns Body, collider included; a circle centred on its object covers the same area
    // at any angle.
    body->AddComponent<SpinMotion>()->degreesPerSecond = spin;
    m->goBody = body;
    // The burst grows with the meteor: radius 0.22 gives scale 1.02 and radius 0.5 gives 1.3. The
    // tint below reaches only the sparks, not the flash child.
    engine::ParticleSystem* eff = Explosion(s, &go->transform(), "effExplode", 26, 0.8f + radius);
    eff->startColor = {0.95f, 0.8f, 0.6f, 1.f};
    // Kept inactive until the meteor's script needs it, because the flash plays as soon as the
    // effect is switched on.
    eff->gameObject().SetActive(false);
    m->effExplode = &eff->gameObject();
    return go;
}

// ---- bosses ----

struct BossParts {
    // Borrowed pointers into the scene objects BossBody has just made; the caller copies them into
    // the boss component.
    GameObject* root;
    engine::Collider2D* coll;
    engine::Transform* bar;
    engine::ParticleSystem* eff;
};

// Makes what all bosses share: body, picture, health bar and death effect. It adds no boss
// component, so each caller must add one to the root and hand it the bar, the effect and the
// collider.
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
    idle->squash = 0.025f;
    idle->bob = 0.08f;

    // The bar grows from its left end: the fill hangs right of a pivot at that end.
    GameObject* bar = s.CreateObject("HealthBar", &p.root->transform());
    // The bar sits 0.45 above the body's circle, so radius 1.3 puts it at 1.75. BossHealthBar gets
    // the same offset, and the two must change together.
    bar->transform().SetLocalPosition({0.f, radius + 0.45f, 0.f});
    bar->AddComponent<BossHealthBar>()->offset = {0.f, radius + 0.45f, 0.f};
    Sprite(bar, "Sprites/ui/bar_bg", kOrderBar);
    GameObject* pivot = s.CreateObject("spriteHealth", &bar->transform());
    pivot->transform().SetLocalPosition({-1.5f, 0.f, 0.f});
    GameObject* fill = s.CreateObject("Fill", &pivot->transform());
    // The two offsets cancel at full width. With the pivot scaled to 0.5 in x, the fill's centre
    // lands at -1.5 + 0.75 = -0.75, so it shrinks towards the left end.
    fill->transform().SetLocalPosition({1.5f, 0.f, 0.f});
    Sprite(fill, "Sprites/ui/bar_fill", kOrderBar + 1);
    p.bar = &pivot->transform();

    p.eff = Explosion(s, &p.root->transform(), "Eff", 60, 2.4f);
    p.eff->duration = 2.f;
    p.eff->looping = false;
    // Replaces the single burst with four waves. They add up to 20 + 15 + 15 + 10 = 60, the count
    // passed above, so the particle cap of 64 holds them all, and the 2 second duration outlasts
    // the last wave at 1.2.
    p.eff->bursts = {{0.f, 20}, {0.4f, 15}, {0.8f, 15}, {1.2f, 10}};
    p.eff->gameObject().SetActive(false);
    return p;
}

GameObject* Muzzle(engine::Scene& s, Transform* parent, const char* name, float y) {
    GameObject* go = s.CreateObject(name, parent);
    go->transform().SetLocalPosition({0.f, y, 0.f});
    return go;
}

// Lets a table row state a whole pattern in one call. The trailing arguments are positional, so a
// row that sets spin must give spread too, which is why many rows pass 0 for it.
PatternConfig Pattern(PatternKind kind, int bullets, int volleys, float shotDelay, float cycleDelay, float speed,
                      BulletLook look, float spread = 40.f, float spin = 0.f, float angularSpeed = 0.f) {
    PatternConfig c;
    c.kind = kind;
    c.bullets = bullets;
    c.volleys = volleys;
    c.shotDelay = shotDelay;
    c.cycleDelay = cycleDelay;
    c.speed = speed;
    c.look = look;
    c.spread = spread;
    c.spin = spin;
    c.angularSpeed = angularSpeed;
    return c;
}

// Two fire patterns per pattern boss: pattern 0 while it flies, pattern 1 while it holds.
struct PatternBossLook {
    // Built-in values of one boss. Builders take a copy and tune that, so the table stays as
    // written.
    const char* art;
    float radius;
    float health;
    PatternConfig p0, p1;
};

// Row i belongs to Boss(i + 1). The registrations and CheckBossTuning both count on this order, so
// a row put in the middle would shift the tuning keys.
const std::array<PatternBossLook, 5> kPatternBosses{{
    {"Sprites/bosses/boss1", 1.3f, 1200.f,
     Pattern(PatternKind::AimedBurst, 3, 3, 0.18f, 1.1f, 3.f, BulletLook::Bolt, 24.f),
     Pattern(PatternKind::Ring, 14, 3, 0.5f, 1.2f, 2.f, BulletLook::Orb, 0.f, 6.f)},
    {"Sprites/bosses/boss2", 1.25f, 1400.f,
     Pattern(PatternKind::Spiral, 3, 24, 0.12f, 0.8f, 2.2f, BulletLook::Orb, 0.f, 11.f),
     Pattern(PatternKind::Fan, 5, 3, 0.35f, 1.f, 2.6f, BulletLook::Bolt, 60.f)},
    {"Sprites/bosses/boss3", 1.25f, 1600.f,
     Pattern(PatternKind::Fan, 7, 2, 0.4f, 1.2f, 2.2f, BulletLook::Orb, 90.f),
     Pattern(PatternKind::AimedBurst, 5, 2, 0.3f, 1.f, 2.8f, BulletLook::Bolt, 40.f)},
    {"Sprites/bosses/boss4", 1.3f, 1800.f,
     Pattern(PatternKind::AimedBurst, 1, 5, 0.15f, 1.f, 3.5f, BulletLook::Bolt, 0.f),
     Pattern(PatternKind::Spiral, 4, 30, 0.1f, 0.8f, 2.f, BulletLook::Orb, 0.f, 9.f, 10.f)},
    {"Sprites/bosses/boss5", 1.3f, 2000.f,
     Pattern(PatternKind::Ring, 10, 2, 0.6f, 1.f, 2.4f, BulletLook::Orb, 0.f, 18.f),
     Pattern(PatternKind::Spiral, 2, 40, 0.08f, 0.6f, 2.6f, BulletLook::Bolt, 0.f, 14.f)},
}};

constexpr const char* kBossAsset = "Data/Bosses";

// Where tuning faults go: the log while the game builds its bosses, a list while the asset check runs.
std::vector<std::string>* g_tuningFaults = nullptr;

// The text is formatted before the target is chosen, so a fault reads the same in the log and in
// the check's list. The log call passes it through "{}" so that braces inside it aren't taken for
// format fields.
template <class... Args>
void TuningFault(fmt::format_string<Args...> f, Args&&... args) {
    std::string text = fmt::format(f, std::forward<Args>(args)...);
    if (g_tuningFaults) g_tuningFaults->push_back(std::move(text));
    else spdlog::warn("{}", text);
}

// The boss tuning asset: health, collider radius and the two fire patterns of each kind. A missing
// or bad entry keeps the built-in values and says which field is wrong.
nlohmann::json ReadBossTuning() {
    std::string why;
    auto j = engine::Resources::LoadJson(kBossAsset, &why);
    if (!j || !j->is_object()) {
        TuningFault("{}: {}; the bosses keep their built-in tuning", kBossAsset, why.empty() ? "not an object" : why);
        // An empty object stands in for a missing or malformed asset: every later lookup finds
        // nothing and the built-in values remain, with one fault reported instead of one per boss.
        return nlohmann::json::object();
    }
    return *j;
}

// Reads the asset once, on the first boss built, and keeps it for the rest of the run, so later
// edits to the asset don't reach bosses built afterwards. A bad file is also reported just once
// this way.
const nlohmann::json& BossTuning() {
    static const nlohmann::json tuning = ReadBossTuning();
    return tuning;
}

// The caller passes health and radius already holding the built-in values. Each field is judged
// alone, so a bad radius doesn't discard a good health. The limits are exclusive: health 0 and
// radius 0.2 are refused, radius 0.25 is taken.
void TuneBody(const nlohmann::json& t, const std::string& kind, float& health, float& radius) {
    auto it = t.find(kind);
    if (it == t.end() || !it->is_object()) return;
    if (auto h = it->find("health"); h != it->end()) {
        if (h->is_number() && h->get<float>() > 0.f) health = h->get<float>();
        else TuningFault("{}: {}.health: expected a number above 0", kBossAsset, kind);
    }
    if (auto r = it->find("radius"); r != it->end()) {
        if (r->is_number() && r->get<float>() > 0.2f) radius = r->get<float>();
        else TuningFault("{}: {}.radius: expected a number above 0.2", kBossAsset, kind);
    }
}

// The slot is replaced as a whole or not at all: a config that fails to parse leaves the built-in
// pattern untouched. A missing boss or slot is no fault.
void TunePattern(const nlohmann::json& t, const std::string& kind, const char* slot, PatternConfig& config) {
    auto it = t.find(kind);
    if (it == t.end() || !it->is_object() || !it->contains(slot)) return;
    std::string error;
    if (auto c = PatternConfig::FromJson((*it)[slot], std::string(kBossAsset) + ": " + kind + "." + slot, &error)) config = *c;
    else TuningFault("{}; built-in pattern kept", error);
}

// The prefab name doubles as the key in the tuning asset, so renaming a prefab cuts it off from
// its entry. The look comes by value and is tuned here without touching kPatternBosses.
template <class T>
GameObject* MakePatternBoss(engine::Scene& s, Transform* parent, const std::string& name, PatternBossLook look) {
    TuneBody(BossTuning(), name, look.health, look.radius);
    TunePattern(BossTuning(), name, "p0", look.p0);
    TunePattern(BossTuning(), name, "p1", look.p1);
    // Tuning has to come first, because the radius fixes both the collider and the height of the
    // health bar.
    BossParts p = BossBody(s, parent, name, look.art, look.radius);
    GameObject* shot0 = Muzzle(s, &p.root->transform(), "Shot0", -0.7f);
    shot0->AddComponent<PatternController>()->config = look.p0;
    GameObject* shot1 = Muzzle(s, &p.root->transform(), "Shot1", -0.7f);
    shot1->AddComponent<PatternController>()->config = look.p1;
    T* boss = p.root->AddComponent<T>();
    // The position in the list is the pattern number, so shot0 with p0 must stay first.
    boss->goShotList = {shot0, shot1};
    // Both are set to the tuned value, so the boss starts at full health and the ratio of the two
    // starts at 1.
    boss->Health = boss->MaxHealth = look.health;
    boss->Eff = p.eff;
    boss->spriteHealth = p.bar;
    boss->coll = p.coll;
    return p.root;
}

struct NwayLook {
    // The field order matters: the Boss6 and Boss7 registrations fill this struct by position.
    int ways;
    float between;
    int bullets;
    float lineDelay;
    float speed;
    BulletLook look;
};

void ConfigureNway(NwayShot* n, const NwayLook& l) {
    n->wayNum = l.ways;
    n->betweenAngle = l.between;
    n->bulletNum = l.bullets;
    n->nextLineDelay = l.lineDelay;
    n->bulletSpeed = l.speed;
    n->look = l.look;
}

// Works on a copy and writes it back only at the end, so one number out of range rejects the whole
// slot. With a good speed and ways = 20, neither is applied.
void TuneNway(const nlohmann::json& t, const std::string& kind, const char* slot, NwayLook& look) {
    auto it = t.find(kind);
    if (it == t.end() || !it->is_object() || !it->contains(slot)) return;
    const nlohmann::json& j = (*it)[slot];
    NwayLook l = look;
    auto bad = [&](const char* field) {
        TuningFault("{}: {}.{}.{}: a number out of range; built-in shot kept", kBossAsset, kind, slot, field);
    };
    auto real = [&](const char* field, float& out, float lo, float hi) {
        auto f = j.find(field);
        // A field that isn't given passes the test and keeps its present value, so an entry may
        // list only what it changes.
        if (f == j.end()) return true;
        if (!f->is_number() || f->get<float>() < lo || f->get<float>() > hi) return bad(field), false;
        out = f->get<float>();
        return true;
    };
    // The whole numbers go through the same float check and are cut back afterwards: bullets =
    // 20.7 becomes 20. The lower limit of 1 keeps the cut from giving 0.
    float ways = static_cast<float>(l.ways), bullets = static_cast<float>(l.bullets);
    if (!real("ways", ways, 1.f, 15.f) || !real("bullets", bullets, 1.f, 60.f) || !real("between", l.between, 0.f, 40.f) ||
        !real("lineDelay", l.lineDelay, 0.05f, 3.f) || !real("speed", l.speed, PatternConfig::kMinSpeed, PatternConfig::kMaxSpeed))
        return;
    l.ways = static_cast<int>(ways);
    l.bullets = static_cast<int>(bullets);
    // Only the exact text "bolt" picks Bolt; another string picks Orb, and a look that is absent
    // or not a string keeps the built-in one.
    if (auto f = j.find("look"); f != j.end() && f->is_string()) l.look = *f == "bolt" ? BulletLook::Bolt : BulletLook::Orb;
    look = l;
}

// Same course as MakePatternBoss, with NwayShot muzzles and the slots n0 and n1. The two looks are
// taken by value, so tuning changes only this boss.
template <class T>
GameObject* MakeNwayBoss(engine::Scene& s, Transform* parent, const std::string& name, const char* art, float radius,
                         float health, NwayLook a, NwayLook b) {
    TuneBody(BossTuning(), name, health, radius);
    TuneNway(BossTuning(), name, "n0", a);
    TuneNway(BossTuning(), name, "n1", b);
    BossParts p = BossBody(s, parent, name, art, radius);
    auto* n0 = Muzzle(s, &p.root->transform(), "Shot0", -0.8f)->AddComponent<NwayShot>();
    ConfigureNway(n0, a);
    auto* n1 = Muzzle(s, &p.root->transform(), "Shot1", -0.8f)->AddComponent<NwayShot>();
    ConfigureNway(n1, b);
    T* boss = p.root->AddComponent<T>();
    boss->lsShotList = {n0, n1};
    boss->Health = boss->MaxHealth = health;
    boss->Eff = p.eff;
    boss->spriteHealth = p.bar;
    boss->coll = p.coll;
    return p.root;
}

// Reads no tuning and adds no muzzles or health, so the numbers come from the Boss component
// itself.
GameObject* MakeEggBoss(engine::Scene& s, Transform* parent, const std::string& name) {
    BossParts p = BossBody(s, parent, name, "Sprites/bosses/boss0", 1.3f);
    Boss* boss = p.root->AddComponent<Boss>();
    boss->Eff = p.eff;
    boss->spriteHealth = p.bar;
    boss->coll = p.coll;
    return p.root;
}

// ---- shots ----

GameObject* MakeMissile(engine::Scene& s, Transform* parent) {
    GameObject* go = s.CreateObject("BulletEnemy12", parent);
    go->SetLayer(Layers::Pickup);
    auto* rb = go->AddComponent<engine::Rigidbody2D>();
    // A kinematic body isn't moved by forces or gravity, so the missile's motion is left to its
    // script, which gets the body through rocketRigidbody below.
    rb->SetBodyType(engine::RigidbodyType2D::Kinematic);
    rb->SetGravityScale(0.f);
    auto* col = go->AddComponent<engine::CircleCollider2D>();
    col->SetRadius(0.12f);
    // As a trigger it reports overlaps without pushing what it touches.
    col->SetIsTrigger(true);
    Sprite(go, "Sprites/enemies/missile", kOrderShot);
    GameObject* trail = s.CreateObject("Trail", &go->transform());
    trail->transform().SetLocalPosition({0.f, -0.26f, 0.f});
    // The half turn points the emitter away from the missile's nose, and the offset puts it at the
    // tail. World space lets the glow stay behind as the missile moves on.
    trail->transform().SetLocalEulerAngles({0.f, 0.f, 180.f});
    auto* ps = trail->AddComponent<engine::ParticleSystem>();
    ps->sprite = engine::Resources::LoadSprite("Sprites/fx/glow");
    // Ample for the rate: 45 a second living at most 0.35 seconds makes about 16 alive at once.
    ps->SetMaxParticles(40);
    ps->rateOverTime = 45.f;
    ps->startLifetime = {0.2f, 0.35f};
    ps->startSpeed = {0.6f, 1.2f};
    ps->startSize = {0.08f, 0.16f};
    ps->coneAngle = 12.f;
    ps->simulationSpace = engine::ParticleSystem::SimulationSpace::World;
    ps->colorOverLifetime = true;
    ps->colorStart = {1.f, 0.75f, 0.3f, 1.f};
    ps->colorEnd = {1.f, 0.2f, 0.05f, 0.f};
    // One below the missile, so the glow is drawn behind it but still above enemies and bosses.
    ps->sortingOrder = kOrderShot - 1;
    auto* m = go->AddComponent<BulletEnemy12>();
    m->MissileSpeed = 3.2f;
    m->rocketRigidbody = rb;
    return go;
}

// Template for the boss bullet pool. The renderer is handed to PatternBullet, while the pool holds
// the orb and bolt sprites, so one template serves both looks.
GameObject* MakeBossBullet(engine::Scene& s, Transform* parent) {
    GameObject* go = s.CreateObject("BossBullet", parent);
    go->SetLayer(Layers::Pickup);
    auto* col = go->AddComponent<engine::CircleCollider2D>();
    col->SetRadius(0.1f);
    col->SetIsTrigger(true);
    auto* sr = Sprite(go, "Sprites/enemies/boss_bullet", kOrderShot);
    go->AddComponent<PatternBullet>()->render = sr;
    go->AddComponent<BulletBoss>();
    return go;
}

// Adapts a builder that wants a name to the two-argument form a Prefab holds. The lambda keeps its
// own copies of build and name, because it runs long after this call has returned.
void Register(const std::string& path, const std::string& name, std::function<GameObject*(engine::Scene&, Transform*, const std::string&)> build) {
    engine::Resources::RegisterPrefab(path, Prefab{name, [build, name](engine::Scene& s, Transform* p) { return build(s, p, name); }});
}

}  // namespace

void RegisterEnemyPrefabs() {
    for (const EnemyKind& kind : kEnemies) {
        const std::string path = LevelCatalog::EnemyTemplatePath(kind.type);
        // Takes what follows the first slash, so "Bosses/Boss1" would give "Boss1". Without a
        // slash, find returns npos, npos + 1 wraps to 0 and the whole path is used.
        const std::string name = path.substr(path.find('/') + 1);
        // Points into kEnemies, which lives as long as the program, so the stored lambda can use
        // it after the loop has ended.
        const EnemyKind* k = &kind;
        Register(path, name, [k](engine::Scene& s, Transform* p, const std::string& n) { return MakeEnemy(s, p, *k, n); });
    }
    {
        const std::string path = LevelCatalog::EnemyTemplatePath(static_cast<int>(TypeEnemy::ThienThach1));
        if (!path.empty()) Register(path, path.substr(path.find('/') + 1), &MakeBarrier);
    }
    // Static arrays can be read in the lambda below without capturing them, and they are still
    // there when a meteor is built later.
    static constexpr std::array<const char*, 3> kMeteorArt{"Sprites/hazards/meteor_small", "Sprites/hazards/meteor_medium",
                                                          "Sprites/hazards/meteor_large"};
    static constexpr std::array<float, 3> kMeteorRadius{0.22f, 0.34f, 0.5f};
    static constexpr std::array<float, 3> kMeteorSpin{70.f, 45.f, 25.f};
    // Bounded by the catalogue's count and by the three rows here, so a larger count can't index
    // past the arrays.
    for (int i = 0; i < LevelCatalog::kMeteorCount && i < 3; ++i) {
        const std::string path = LevelCatalog::MeteorTemplatePath(i);
        const auto u = static_cast<std::size_t>(i);
        Register(path, path.substr(path.find('/') + 1), [u](engine::Scene& s, Transform* p, const std::string& n) {
            return MakeMeteor(s, p, n, kMeteorArt[u], kMeteorRadius[u], kMeteorSpin[u]);
        });
    }

    Register(EnemyPrefabPaths::EggBoss, "Boss", &MakeEggBoss);
    Register("Bosses/Boss1", "Boss1", [](engine::Scene& s, Transform* p, const std::string& n) { return MakePatternBoss<Boss1>(s, p, n, kPatternBosses[0]); });
    Register("Bosses/Boss2", "Boss2", [](engine::Scene& s, Transform* p, const std::string& n) { return MakePatternBoss<Boss2>(s, p, n, kPatternBosses[1]); });
    Register("Bosses/Boss3", "Boss3", [](engine::Scene& s, Transform* p, const std::string& n) { return MakePatternBoss<Boss3>(s, p, n, kPatternBosses[2]); });
    Register("Bosses/Boss4", "Boss4", [](engine::Scene& s, Transform* p, const std::string& n) { return MakePatternBoss<Boss4>(s, p, n, kPatternBosses[3]); });
    Register("Bosses/Boss5", "Boss5", [](engine::Scene& s, Transform* p, const std::string& n) { return MakePatternBoss<Boss5>(s, p, n, kPatternBosses[4]); });
    Register("Bosses/Boss6", "Boss6", [](engine::Scene& s, Transform* p, const std::string& n) {
        return MakeNwayBoss<Boss6>(s, p, n, "Sprites/bosses/boss6", 1.2f, 2200.f,
                                   {5, 14.f, 15, 0.35f, 2.2f, BulletLook::Orb}, {7, 10.f, 21, 0.3f, 2.5f, BulletLook::Bolt});
    });
    Register("Bosses/Boss7", "Boss7", [](engine::Scene& s, Transform* p, const std::string& n) {
        return MakeNwayBoss<Boss7>(s, p, n, "Sprites/bosses/boss7", 1.35f, 2500.f,
                                   {3, 20.f, 18, 0.25f, 3.f, BulletLook::Bolt}, {9, 12.f, 27, 0.45f, 2.f, BulletLook::Orb});
    });

    // These two builders set their own object names, so they fit the Prefab form directly and skip
    // Register.
    engine::Resources::RegisterPrefab(EnemyPrefabPaths::Missile, Prefab{"BulletEnemy12", &MakeMissile});
    engine::Resources::RegisterPrefab(EnemyPrefabPaths::BossBullet, Prefab{"BossBullet", &MakeBossBullet});
}

// Reads the asset afresh instead of through BossTuning, so the result doesn't depend on an earlier
// read, and gathers the faults in a list. The tuned values are thrown away; only the complaints
// count.
std::vector<std::string> CheckBossTuning() {
    std::vector<std::string> faults;
    // Points at a local list, so it must be cleared before this function returns; otherwise the
    // next fault would be written to a list that no longer exists.
    g_tuningFaults = &faults;
    const nlohmann::json t = ReadBossTuning();
    const std::string prefix = std::string(kBossAsset) + ": ";
    for (const auto& [kind, entry] : t.items()) {
        // Exactly "Boss" and one digit from 1 to 7: "Boss3" passes, while "Boss", "Boss8" and
        // "Boss10" are reported, which catches misspelt keys the lookups would silently pass over.
        const bool known = kind.size() == 5 && kind.rfind("Boss", 0) == 0 && kind[4] >= '1' && kind[4] <= '7';
        if (!known) faults.push_back(prefix + "\"" + kind + "\": not a boss kind (Boss1 to Boss7)");
        else if (!entry.is_object()) faults.push_back(prefix + kind + ": expected an object");
    }
    for (std::size_t i = 0; i < kPatternBosses.size(); ++i) {
        PatternBossLook look = kPatternBosses[i];
        const std::string kind = "Boss" + std::to_string(i + 1);
        TuneBody(t, kind, look.health, look.radius);
        TunePattern(t, kind, "p0", look.p0);
        TunePattern(t, kind, "p1", look.p1);
    }
    for (const char* kind : {"Boss6", "Boss7"}) {
        // Placeholder values: the helpers need something to write over, and their tests look only
        // at the JSON.
        float health = 1.f, radius = 1.f;
        NwayLook a{}, b{};
        TuneBody(t, kind, health, radius);
        TuneNway(t, kind, "n0", a);
        TuneNway(t, kind, "n1", b);
    }
    g_tuningFaults = nullptr;
    // Drops the asset's name from the front, so "Data/Bosses: Boss1.health: ..." becomes
    // "Boss1.health: ...". Texts without that exact start are left as they are.
    for (std::string& f : faults)
        if (f.rfind(prefix, 0) == 0) f.erase(0, prefix.size());
    return faults;
}

// Registration must come first: the missile and boss bullet templates are dereferenced below
// without a null test. The bullet pool becomes a sibling of the manager under gamePlayRoot, and
// only the manager is returned.
EnemyManager* BuildEnemyWorld(engine::Scene& scene, Transform* gamePlayRoot) {
    RegisterEnemyPrefabs();
    GameObject* emGo = scene.CreateObject("EnemyManager", gamePlayRoot);
    auto* em = emGo->AddComponent<EnemyManager>();
    em->spriteItems = {engine::Resources::LoadSprite("Sprites/enemies/egg")};
    // The order is part of the data, since a pickup's picture is found by its TypeBullet value;
    // add or move entries only together with that enum.
    for (const char* art : {"Sprites/items/capsule_bullet1", "Sprites/items/capsule_bullet2", "Sprites/items/capsule_bullet3",
                            "Sprites/items/capsule_bullet_all", "Sprites/items/capsule_power", "Sprites/items/capsule_laser",
                            "Sprites/items/capsule_bullet4", "Sprites/items/capsule_bullet5"})
        em->spriteBullets.push_back(engine::Resources::LoadSprite(art));
    for (const char* art : {"Sprites/bullets/bullet1", "Sprites/bullets/bullet2", "Sprites/bullets/bullet3",
                            "Sprites/bullets/bullet_all"})
        em->spriteEffBullet.push_back(engine::Resources::LoadSprite(art));
    // Fills only slots that are still empty, so it does no harm if Awake has bound them already.
    em->BindTemplates();
    em->bullet12 = *engine::Resources::GetPrefab(EnemyPrefabPaths::Missile);
    // Missiles get a parent of their own, so InstanceBullet12 searches only missiles and not the
    // pickups pooled directly under the manager.
    em->trnBullet12 = &scene.CreateObject("trnBullet12", &emGo->transform())->transform();

    GameObject* poolGo = scene.CreateObject("BossBullets", gamePlayRoot);
    auto* pool = poolGo->AddComponent<BossBulletPool>();
    pool->bullet = *engine::Resources::GetPrefab(EnemyPrefabPaths::BossBullet);
    pool->orbSprite = engine::Resources::LoadSprite("Sprites/enemies/boss_bullet");
    pool->boltSprite = engine::Resources::LoadSprite("Sprites/enemies/bolt");
    return em;
}

}  // namespace game
