/*
 * Flies a pooled bullet from launch to its return. Init rearms the object with the current
 * weapon's sprite, muzzle position and power, Update moves it, and a trigger contact, the top
 * limit or the Disable event retires it by hiding the object for reuse.
 */
#include "gameplay/Bullet.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/SpriteRenderer.h"
#include "gameplay/PlayerController.h"
#include "gameplay/WeaponState.h"
#include "shell/EventDispatcher.h"
#include "shell/Extensions.h"
#include "shell/SoundManager.h"

namespace game {

void Bullet::Awake() {
    rigid_ = gameObject().GetComponent<engine::Rigidbody2D>();
    render_ = gameObject().GetComponent<engine::SpriteRenderer>();
    onDisable_ = EventDispatcher::Subscribe<EventID::Disable>([this] { Disable(); });
}

void Bullet::Init(float prDamage, float prSpeed, glm::vec3 pos, float rot, float /*scale*/) {
    gameObject().SetActive(true);
    idBullet = WeaponState::Type();
    const auto id = static_cast<std::size_t>(idBullet);
    // Without a sprite for this type the renderer keeps the one it had.
    if (render_ && id < arrSprite.size() && arrSprite[id]) render_->sprite = arrSprite[id];
    transform().SetPosition(WeaponState::Muzzle() + pos);
    // Positive angles turn counter-clockwise: 90 points the bullet left.
    transform().SetLocalRotation(glm::angleAxis(glm::radians(rot), glm::vec3(0.f, 0.f, 1.f)));
    speed = prSpeed;
    // Fixed at launch, so a later power change leaves bullets in flight alone. Multiplier 2 at
    // power 1.5 gives 3.
    damage = Damage(prDamage, WeaponState::PowerValue());
}

void Bullet::Disable() { Extensions::HideObject(&transform()); }

void Bullet::Update() {
    transform().Translate(glm::vec3(0.f, speed * engine::Time::deltaTime, 0.f));
    if (transform().position().y > kTopY) Disable();
}

void Bullet::OnTriggerEnter2D(engine::Collider2D* other) {
    // A bullet overlapping two colliders is inactive after the first hit, so the second does no
    // damage.
    if (!other || !gameObject().activeInHierarchy()) return;
    const engine::GameObject& go = other->gameObject();
    if (go.CompareTag("BulletManager")) {
        Disable();
    } else if (go.CompareTag("Enemy")) {
        if (auto* sm = SoundManager::Instance()) sm->PlaySoundBulletPlayer(static_cast<int>(idBullet));
        // The hit goes to the collider's parent; without one the bullet is still spent.
        if (engine::Transform* parent = go.transform().parent()) parent->gameObject().SendMessage(engine::Msg::OnHit, damage);
        // Free bullets belong at the front of their container.
        transform().SetAsFirstSibling();
        gameObject().SetActive(false);
        if (WeaponState::TutorialRunning())
            if (auto* pc = PlayerController::Instance()) pc->ShowTut();
    }
}

}  // namespace game
