/*
 * Turns a BurstDef into a particle system on the given object: with looping off, a zero emission
 * rate and one burst at time zero, everything it emits comes out in a single spray.
 */
#include "gameplay/Burst.h"

#include "engine/core/GameObject.h"
#include "engine/render/ParticleSystem.h"
#include "engine/resources/Resources.h"

namespace game {

engine::ParticleSystem* AddBurst(engine::GameObject* go, const BurstDef& d) {
    auto* ps = go->AddComponent<engine::ParticleSystem>();
    ps->sprite = engine::Resources::LoadSprite(d.sprite);
    // With count 16 and both capacity and emit left at 0, the limit and the burst are both 16, so
    // the whole spray fits.
    ps->SetMaxParticles(d.capacity > 0 ? d.capacity : d.count);
    ps->looping = false;
    // When this is false, the caller has to start the returned system itself.
    ps->playOnAwake = d.playOnAwake;
    ps->duration = d.duration;
    ps->rateOverTime = 0.f;
    ps->bursts = {{0.f, d.emit > 0 ? d.emit : d.count}};
    ps->shape = d.shape;
    ps->radius = d.radius;
    ps->startLifetime = d.life;
    ps->startSpeed = d.speed;
    ps->startSize = d.size;
    ps->rotationSpeed = d.spin;
    ps->gravityModifier = d.gravity;
    ps->blend = d.blend;
    ps->simulationSpace = engine::ParticleSystem::SimulationSpace::World;
    ps->sizeOverLifetime = d.sizeOverLife;
    ps->colorOverLifetime = true;
    ps->colorStart = d.from;
    ps->colorEnd = d.to;
    ps->sortingOrder = d.order;
    return ps;
}

}  // namespace game
