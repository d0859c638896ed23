/*
 * Runs the pooled bullet of the fourth weapon through the same cycle of launch, flight and
 * retirement as Bullet, with its own speed and damage rules. Init must undo what the previous use
 * left on the object before it flies again.
 */
#include "gameplay/Bullet4.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/tween/Tweens.h"
#include "gameplay/WeaponState.h"
#include "shell/EventDispatcher.h"
#include "shell/Extensions.h"
#include "shell/SoundManager.h"

namespace game {

void Bullet4::Awake() {
    rigid_ = gameObject().GetComponent<engine::Rigidbody2D>();
    onDisable_ = EventDispatcher::Subscribe<EventID::Disable>([this] { Disable(); });
}

void Bullet4::Init(float prDamage, float prSpeed, glm::vec3 pos, float rot, float /*scale*/) {
    // Tweens are killed before the scale is reset, as one still running could change the scale
    // again.
    engine::Tweens::Kill(&gameObject());
    transform().SetLocalScale(glm::vec3(1.f));
    gameObject().SetActive(true);
    idBullet = WeaponState::Type();
    transform().SetPosition(WeaponState::Muzzle() + pos);
    transform().SetLocalRotation(glm::angleAxis(glm::radians(rot), glm::vec3(0.f, 0.f, 1.f)));
    // A pattern speed of 8 flies at 4, and a multiplier of 1.5 at power level 3 deals 4.5.
    speed = Speed(prSpeed);
    damage = Damage(prDamage, WeaponState::PowerLevel());
}

void Bullet4::Disable() { Extensions::HideObject(&transform()); }

void Bullet4::Update() {
    transform().Translate(glm::vec3(0.f, speed * engine::Time::deltaTime, 0.f));
    if (transform().position().y > kTopY) Disable();
}

void Bullet4::OnTriggerEnter2D(engine::Collider2D* other) {
    // Ignores contacts that arrive after the bullet was retired, which keeps it to one hit per
    // launch.
    if (!other || !gameObject().activeInHierarchy()) return;
    const engine::GameObject& go = other->gameObject();
    if (go.CompareTag("BulletManager")) {
        Disable();
    } else if (go.CompareTag("Enemy")) {
        if (auto* sm = SoundManager::Instance()) sm->PlaySoundBulletPlayer(kImpactSound);
        if (engine::Transform* parent = go.transform().parent()) parent->gameObject().SendMessage(engine::Msg::OnHit, damage);
        // Moved to the front, where the pool keeps its free bullets.
        transform().SetAsFirstSibling();
        gameObject().SetActive(false);
    }
}

}  // namespace game
