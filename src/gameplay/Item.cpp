/*
 * Drives a small falling object from spawn to removal. Init sets up a reused object for the kind
 * held in typeItem, so that field must be set before the call. Rewards are handed to gravity and
 * the rigid body, while bonuses and falling shots get a speed and a direction that Update applies.
 * Contact with the ship goes through TouchPlayer, which applies the Payout table, and contact with
 * the ground goes through Ground, which lets rewards settle first. The resting_ flag links Ground,
 * RestWatch and OnDisable, so that one wait runs per landing.
 */
#include "gameplay/Item.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/norm.hpp>
#include <string>

#include "gameplay/GameplayLinks.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/resources/Resources.h"
#include "gameplay/GamePlayManager.h"
#include "gameplay/PlayerController.h"
#include "shell/EventDispatcher.h"
#include "shell/Extensions.h"
#include "shell/SoundManager.h"

namespace game {

namespace {
glm::quat AboutZ(float degrees) { return glm::angleAxis(glm::radians(degrees), glm::vec3(0.f, 0.f, 1.f)); }

const char* CapsuleArt(TypeBullet t) {
    switch (t) {
        case TypeBullet::Bullet1: return "Sprites/items/capsule_bullet1";
        case TypeBullet::Bullet2: return "Sprites/items/capsule_bullet2";
        case TypeBullet::Bullet3: return "Sprites/items/capsule_bullet3";
        case TypeBullet::BulletAll: return "Sprites/items/capsule_bullet_all";
        case TypeBullet::Power: return "Sprites/items/capsule_power";
        case TypeBullet::BulletLaser: return "Sprites/items/capsule_laser";
        case TypeBullet::Bullet4: return "Sprites/items/capsule_bullet4";
        case TypeBullet::Bullet5: return "Sprites/items/capsule_bullet5";
        case TypeBullet::None: break;
    }
    return nullptr;
}
}  // namespace

engine::SpritePtr Item::BonusSprite(TypeBullet t) {
    const auto i = static_cast<std::size_t>(t);
    // A picture supplied through the links wins and is not cached here, so a change there shows on
    // the next call.
    if (engine::SpritePtr own = links::BonusSprite(t)) return own;
    // Kept per renderer: a pickup is started many times a second.
    static unsigned generation = 0;
    static std::array<engine::SpritePtr, 9> cache;
    const engine::Renderer* renderer = engine::Renderer::current();
    if (!renderer || i >= cache.size()) return nullptr;
    // A new renderer generation empties the cache, so sprites loaded under the earlier one are not
    // handed out again.
    if (renderer->generation() != generation) {
        cache.fill(nullptr);
        generation = renderer->generation();
    }
    // Types without capsule art, such as None, leave their slot null and the caller keeps the
    // picture it has.
    if (!cache[i])
        if (const char* art = CapsuleArt(t)) cache[i] = engine::Resources::LoadSprite(art);
    return cache[i];
}

engine::SpritePtr Item::EggSprite() {
    return links::EggSprite();  // null: the egg template's own picture
}

void Item::Awake() {
    if (!rigid2D) rigid2D = gameObject().GetComponent<engine::Rigidbody2D>();
    if (!render) render = gameObject().GetComponentInChildren<engine::SpriteRenderer>(true);
}

void Item::Start() {
    // A second Start would subscribe twice; a held onDisable_ shows that both subscriptions exist.
    if (onDisable_) return;
    onBulletEnemy_ = EventDispatcher::Subscribe<EventID::BulletEnemy>([this] {
        // The subscriptions outlast deactivation, since OnDisable keeps them, so an item waiting
        // for reuse must ignore the event.
        if (!IsEnemyShot(typeItem) || !gameObject().activeSelf()) return;
        const glm::vec3 p = transform().position();
        // Shots still outside the field stay alive: at x = 3.7 a shot is beyond the 3.6 half width
        // and is kept.
        if (std::abs(p.x) <= kFieldHalfWidth && std::abs(p.y) <= kFieldHalfHeight) gameObject().SetActive(false);
    });
    onDisable_ = EventDispatcher::Subscribe<EventID::Disable>([this] { gameObject().SetActive(false); });
}

// Deactivation also ends a running RestWatch before it can clear the flag. Without this reset, the
// next landing would start no wait.
void Item::OnDisable() { resting_ = false; }

void Item::Init(glm::vec3 pos, TypeBullet type) {
    arrow = {0.f, -1.f, 0.f};
    typeBullet = type;
    // Zero speed keeps Update from moving the item. Kinds that set no speed below rely on this, as
    // the object may have been a faster kind before.
    speed = 0.f;
    resting_ = false;
    transform().SetPosition(pos);
    if (!rigid2D) rigid2D = gameObject().GetComponent<engine::Rigidbody2D>();
    if (rigid2D) {
        rigid2D->SetBodyType(engine::RigidbodyType2D::Dynamic);
        rigid2D->SetGravityScale(0.f);
    }
    if (typeItem == TypeItem::BonusBullet) {
        // A bonus without a weapon has nothing to give, so the object is switched off at once and
        // the rest of the setup is skipped.
        if (type == TypeBullet::None) {
            gameObject().SetActive(false);
            return;
        }
        if (render)
            if (engine::SpritePtr art = BonusSprite(type)) render->sprite = art;
    }
    switch (typeItem) {
        case TypeItem::Trung:
            if (render)
                if (engine::SpritePtr egg = EggSprite()) render->sprite = egg;
            speed = 7.f;
            break;
        case TypeItem::Shit: speed = 5.f; break;
        case TypeItem::BonusBullet: speed = 3.f; break;
        case TypeItem::BulletEnemy9: {
            // Bullet1 selects the shot going down to the right, any other type its mirror image.
            // Normalizing (1, -2) gives about (0.45, -0.89), so at speed 4 the shot covers about
            // 1.8 units across and 3.6 down each second.
            arrow = glm::normalize(type == TypeBullet::Bullet1 ? glm::vec3(1.f, -2.f, 0.f) : glm::vec3(-1.f, -2.f, 0.f));
            const glm::vec3 p = transform().position();
            const float deg = glm::degrees(std::atan2(p.y - arrow.y, p.x - arrow.x)) - 90.f;
            transform().SetRotation(AboutZ(deg));
            speed = 4.f;
            break;
        }
        case TypeItem::DuiGa:
        case TypeItem::Gold:
        case TypeItem::Silver:
        case TypeItem::ThitGa1:
        case TypeItem::ThitGa2:
            if (rigid2D) {
                // Rewards keep speed 0 and move by physics alone. The random gravity, push and
                // spin spread out a group dropped at one point; i = 1 and j = 0, for example,
                // start the item sideways at 3 units per second.
                rigid2D->SetGravityScale(engine::Random::Range(0.5f, 1.f));
                const int i = engine::Random::Range(-1, 2);
                const int j = engine::Random::Range(0, 2);
                rigid2D->SetVelocity({static_cast<float>(i) * 3.f, static_cast<float>(j) * 3.f});
                rigid2D->SetAngularVelocity(0.f);
                rigid2D->AddTorque(static_cast<float>(engine::Random::Range(-20, 20)));
            }
            transform().SetRotation(AboutZ(static_cast<float>(engine::Random::Range(-180, 180))));
            break;
        case TypeItem::BulletSpace:
        case TypeItem::Hamberger: break;
    }
}

bool Item::checkTypes(std::span<const TypeItem> types) const {
    return std::find(types.begin(), types.end(), typeItem) != types.end();
}

void Item::Disable() { Extensions::HideObject(&transform()); }

void Item::Update() {
    // Rewards have speed 0 and leave here, so their physics motion is not mixed with a direct
    // translation.
    if (typeItem == TypeItem::BulletSpace || speed == 0.f) return;
    transform().Translate(arrow * (engine::Time::deltaTime * speed));
}

void Item::OnTriggerEnter2D(engine::Collider2D* other) {
    if (!other || !gameObject().activeInHierarchy()) return;
    engine::GameObject& go = other->gameObject();
    if (go.CompareTag("Player")) {
        TouchPlayer(go, true);
    } else if (go.CompareTag("Safe")) {
        // This contact pays out only weapon bonuses; other kinds just disappear.
        if (typeItem == TypeItem::BonusBullet) CollectBonus(true);
        Disable();
    } else if (go.CompareTag("NenDuoi")) {
        // The trigger and solid contacts with the ground line share one path, and the resting_
        // flag absorbs repeats.
        Ground(false);
    }
}

void Item::OnCollisionEnter2D(const engine::Collision2D& collision) {
    if (!collision.collider || !gameObject().activeInHierarchy()) return;
    engine::GameObject& go = collision.collider->gameObject();
    if (go.CompareTag("Player"))
        TouchPlayer(go, false);
    else if (go.CompareTag("NenDuoi"))
        Ground(true);
}

void Item::TouchPlayer(engine::GameObject& ship, bool trigger) {
    // While the ship counts as dead the item is neither paid nor removed, and goes on falling.
    if (PlayerController::isDie) return;
    // The contact path changes the amount: Gold pays 15 on a solid collision but 2 on a trigger
    // contact.
    const ItemPayout pay = Payout(typeItem, trigger);
    if (pay.shipHit) ship.SendMessage(engine::Msg::OnHit);
    if (GamePlayManager* gpm = GamePlayManager::Instance()) {
        if (pay.score) gpm->SetScore(pay.score);
        if (pay.mana) gpm->SetMana(pay.mana);
    }
    // The pickup sound needs a real gain, so an entry with zero score and zero mana is removed
    // silently.
    if ((pay.score || pay.mana) && !pay.shipHit)
        if (auto* sm = SoundManager::Instance()) sm->PlaySoundPickup();
    if (pay.bonus) CollectBonus(pay.bonusEffect);
    Disable();
}

void Item::CollectBonus(bool withEffect) {
    if (auto* sm = SoundManager::Instance()) sm->PlaySoundPlayer(1);
    if (withEffect)
        if (PlayerController* pc = PlayerController::Instance(); pc && pc->effBullet) {
            // Stopping first lets a bonus caught during the effect start it again.
            pc->effBullet->Stop(true);
            pc->effBullet->Play();
        }
    EventDispatcher::Post<EventID::Bullet>(typeBullet);
}

void Item::Ground(bool solid) {
    if (!IsReward(typeItem)) {
        Disable();
        return;
    }
    if (solid && !gameObject().activeInHierarchy()) return;
    // A bouncing reward touches the ground repeatedly; only the first touch starts the wait.
    if (resting_) return;
    resting_ = true;
    StartRoutine(RestWatch());
}

engine::Routine Item::RestWatch() {
    // The squared speed is compared, which saves a square root: 1e-10 stands for a speed of
    // 0.00001. An item without a rigid body counts as at rest.
    co_await engine::WaitUntil{[this] { return !rigid2D || glm::length2(rigid2D->velocity()) < kRestSpeedSquared; }};
    resting_ = false;
    Disable();
}

}  // namespace game
