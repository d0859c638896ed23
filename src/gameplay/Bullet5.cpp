/*
 * Runs the ship's particle stream by hooking into the particle system's step. Each stepped
 * particle is tested as a point against the collision layers, and a contact sends damage to the
 * collider's parent. The emission rate is refreshed on enable and on each update.
 */
#include "gameplay/Bullet5.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/ParticleSystem.h"
#include "gameplay/WeaponState.h"
#include "shell/SoundManager.h"

namespace game {

void Bullet5::Awake() {
    if (!effBullet) effBullet = gameObject().GetComponentInChildren<engine::ParticleSystem>(true);
    if (!effBullet) return;
    // World space makes p.position comparable with physics coordinates.
    effBullet->simulationSpace = engine::ParticleSystem::SimulationSpace::World;
    effBullet->onParticleStep = [this](engine::Particle& p) {
        engine::Collider2D* c = engine::Physics2D::OverlapPoint(p.position, collisionLayers);
        // True keeps the particle flying, false ends it; the ship's own parts are passed through.
        if (!c || WeaponState::IsShipPart(c->gameObject())) return true;
        OnParticleCollision(c->gameObject());
        return false;
    };
}

void Bullet5::OnDestroy() {
    // The callback captures this and must not be called once this object is destroyed.
    if (effBullet) effBullet->onParticleStep = nullptr;
}

void Bullet5::OnEnable() { GetDamage(); }

void Bullet5::Update() { GetDamage(); }

// At level 5 and power level 2 the rate is 20 and the damage (0.5 + 5) * 2 = 11; boost gives 30
// and 12.
float Bullet5::GetDamage() {
    const bool boost = WeaponState::Boost();
    const int level = WeaponState::Level();
    if (effBullet) effBullet->rateOverTime = EmissionRate(level, boost);
    return Damage(level, boost, WeaponState::PowerLevel());
}

void Bullet5::OnParticleCollision(engine::GameObject& other) {
    if (auto* sm = SoundManager::Instance()) sm->PlaySoundBulletPlayer(kImpactSound);
    const float damage = GetDamage();
    if (engine::Transform* parent = other.transform().parent()) parent->gameObject().SendMessage(engine::Msg::OnHit, damage);
}

}  // namespace game
