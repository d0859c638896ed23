/*
 * Simulates and draws particles held in a fixed-size pool whose first count_ slots are the live
 * ones. Update calls Simulate, which ages and moves the live particles and then, while playing,
 * advances the emission clock and spawns new ones through Emit. Draw derives size and colour from
 * age and sends the quads in one geometry call. World-space particles stop following the object
 * after birth; local ones go through its transform at each draw.
 */
#include "engine/render/ParticleSystem.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/Renderer.h"

namespace engine {

namespace {
constexpr float kGravity = 9.81f;

SDL_Color ToSdl(const glm::vec4& c) {
    auto b = [](float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); };
    return {b(c.r), b(c.g), b(c.b), b(c.a)};
}

// One buffer serves every system; Draw clears it before filling, so its capacity carries over
// between calls.
std::vector<SDL_Vertex>& Vertices() {
    static std::vector<SDL_Vertex> v;
    return v;
}
std::vector<int>& Indices() {
    static std::vector<int> i;
    return i;
}
}  // namespace

void ParticleSystem::SetMaxParticles(int n) {
    maxParticles_ = std::max(0, n);
    particles_.assign(static_cast<size_t>(maxParticles_), Particle{});
    count_ = 0;
}

void ParticleSystem::Awake() {
    if (static_cast<int>(particles_.size()) != maxParticles_) particles_.assign(static_cast<size_t>(maxParticles_), Particle{});
}

void ParticleSystem::OnEnable() {
    WorldRenderer::OnEnable();
    if (playOnAwake) Play();
}

// Does nothing while already playing. Otherwise the clock restarts, and particles still alive from
// before stay.
void ParticleSystem::Play() {
    if (playing_) return;
    if (static_cast<int>(particles_.size()) != maxParticles_) particles_.assign(static_cast<size_t>(maxParticles_), Particle{});
    playing_ = true;
    time_ = 0.f;
    emitAccumulator_ = 0.f;
}

// Without clear, the live particles keep moving until they die, since Simulate handles them before
// it looks at playing_.
void ParticleSystem::Stop(bool clear) {
    playing_ = false;
    if (clear) Clear();
}

void ParticleSystem::Clear() { count_ = 0; }

// Works whether or not the system is playing; requests beyond the limit are dropped.
void ParticleSystem::Emit(int n) {
    if (static_cast<int>(particles_.size()) != maxParticles_) particles_.assign(static_cast<size_t>(maxParticles_), Particle{});
    for (int i = 0; i < n && count_ < maxParticles_; ++i) SpawnOne();
}

float ParticleSystem::Range(glm::vec2 r) {
    std::uniform_real_distribution<float> d(0.f, 1.f);
    return r.x + (r.y - r.x) * d(rng_);
}

glm::vec2 ParticleSystem::WorldPoint(glm::vec2 p) const { return glm::vec2(transform().TransformPoint(glm::vec3(p, 0.f))); }

// The caller must make sure count_ is below the limit, as Emit does; no check is made here.
void ParticleSystem::SpawnOne() {
    Particle& p = particles_[static_cast<size_t>(count_++)];
    glm::vec2 pos{0.f}, dir{0.f, 1.f};
    switch (shape) {
        case Shape::Cone: {
            float a = glm::radians(Range({-coneAngle, coneAngle}));
            dir = {std::sin(a), std::cos(a)};
            if (radius > 0.f) pos = {Range({-radius, radius}), 0.f};
            break;
        }
        case Shape::Circle: {
            float a = Range({0.f, glm::two_pi<float>()});
            dir = {std::cos(a), std::sin(a)};
            // The square root spreads points evenly by area: a draw of 0.25 lands at half the
            // radius, which encloses a quarter of the disc.
            pos = dir * (radius * std::sqrt(Range({0.f, 1.f})));
            break;
        }
        case Shape::Box:
            pos = {Range({-boxSize.x * 0.5f, boxSize.x * 0.5f}), Range({-boxSize.y * 0.5f, boxSize.y * 0.5f})};
            break;
    }
    float speed = Range(startSpeed);
    if (simulationSpace == SimulationSpace::World) {
        p.position = WorldPoint(pos);
        glm::vec3 d = transform().TransformDirection(glm::vec3(dir, 0.f));
        glm::vec2 d2(d);
        float l = glm::length(d2);
        // Renormalised so the object's scale doesn't change the speed; a direction that flattens
        // to nothing in xy leaves the particle at rest.
        p.velocity = l > 1e-6f ? d2 / l * speed : glm::vec2(0.f);
    } else {
        p.position = pos;
        p.velocity = dir * speed;
    }
    p.age = 0.f;
    p.lifetime = std::max(1e-3f, Range(startLifetime));
    p.startSize = Range(startSize);
    p.rotation = Range(startRotation);
    p.angularVelocity = Range(rotationSpeed);
    p.startColor = startColor;
}

void ParticleSystem::Update() { Simulate(useUnscaledTime ? Time::unscaledDeltaTime : Time::deltaTime); }

void ParticleSystem::Simulate(float dt) {
    if (dt <= 0.f) return;
    if (static_cast<int>(particles_.size()) != maxParticles_) particles_.assign(static_cast<size_t>(maxParticles_), Particle{});
    // Age and move; dead particles are swapped out so the live ones stay packed at the front.
    for (int i = 0; i < count_;) {
        Particle& p = particles_[static_cast<size_t>(i)];
        p.age += dt;
        bool dead = p.age >= p.lifetime;
        if (!dead) {
            p.velocity.y -= kGravity * gravityModifier * dt;
            p.position += p.velocity * dt;
            p.rotation += p.angularVelocity * dt;
            if (onParticleStep && !onParticleStep(p)) dead = true;
        }
        if (dead) {
            // The last live particle fills the gap, and i stays put so that one is stepped too in
            // this pass.
            particles_[static_cast<size_t>(i)] = particles_[static_cast<size_t>(count_ - 1)];
            --count_;
        } else {
            ++i;
        }
    }
    // Emission comes after ageing, so new particles start at age zero rather than already one step
    // old.
    if (!playing_) return;
    float cycle = std::max(duration, 1e-3f);
    float remaining = dt;
    while (remaining > 0.f && playing_) {
        // A step is cut at the cycle's end: with looping on, duration 1, clock 0.9 and dt 0.3, it
        // runs 0.1, wraps, then runs 0.2.
        float seg = std::min(remaining, cycle - time_);
        float t0 = time_, t1 = time_ + seg;
        // The start is inclusive and the end exclusive, so a burst on the border of two steps
        // fires once; a segment that reaches the cycle's end also takes a burst at exactly that
        // time.
        for (const Burst& b : bursts)
            if (b.time >= t0 && (b.time < t1 || (t1 >= cycle && b.time <= cycle))) Emit(b.count);
        // Fractions carry over: a rate of 10 with steps of 0.016 adds 0.16 each, so the seventh
        // step reaches 1.12, emits one and keeps 0.12.
        emitAccumulator_ += rateOverTime * seg;
        if (emitAccumulator_ >= 1.f) {
            int n = static_cast<int>(emitAccumulator_);
            emitAccumulator_ -= static_cast<float>(n);
            Emit(n);
        }
        time_ = t1;
        remaining -= seg;
        if (time_ >= cycle - 1e-6f) {
            if (looping) {
                time_ = 0.f;
                // A burst at exactly 0 belongs to the next cycle; keep it for that segment.
                if (remaining <= 0.f) break;
            } else {
                time_ = cycle;
                playing_ = false;
            }
        }
    }
}

void ParticleSystem::Draw(Renderer& renderer) {
    if (count_ == 0) return;
    const Texture* tex = sprite ? sprite->texture.get() : nullptr;
    glm::vec4 uvr = sprite ? sprite->uvRect : glm::vec4(0.f, 0.f, 1.f, 1.f);
    float aspect = (sprite && sprite->size.x > 0.f) ? sprite->size.y / sprite->size.x : 1.f;
    auto& verts = Vertices();
    auto& idx = Indices();
    verts.clear();
    idx.clear();
    const Camera& cam = renderer.camera();
    bool local = simulationSpace == SimulationSpace::Local;
    for (int i = 0; i < count_; ++i) {
        const Particle& p = particles_[static_cast<size_t>(i)];
        float t = std::clamp(p.normalizedAge(), 0.f, 1.f);
        float s = p.startSize * (sizeOverLifetime.x + (sizeOverLifetime.y - sizeOverLifetime.x) * t);
        glm::vec4 col = p.startColor;
        if (colorOverLifetime) col *= colorStart + (colorEnd - colorStart) * t;
        if (col.a <= 0.f || s <= 0.f) continue;
        glm::vec2 centre = local ? WorldPoint(p.position) : p.position;
        float a = glm::radians(p.rotation);
        glm::vec2 ax = glm::vec2(std::cos(a), std::sin(a)) * (s * 0.5f);
        // Size is the width and the height follows the sprite: size 1 with a 50 by 100 sprite
        // gives 1 by 2 world units.
        glm::vec2 ay = glm::vec2(-std::sin(a), std::cos(a)) * (s * aspect * 0.5f);
        SDL_Color c = ToSdl(col);
        int base = static_cast<int>(verts.size());
        glm::vec2 tl = cam.WorldToCanvas(centre - ax + ay), tr = cam.WorldToCanvas(centre + ax + ay);
        glm::vec2 br = cam.WorldToCanvas(centre + ax - ay), bl = cam.WorldToCanvas(centre - ax - ay);
        verts.push_back({{tl.x, tl.y}, c, {uvr.x, uvr.y}});
        verts.push_back({{tr.x, tr.y}, c, {uvr.z, uvr.y}});
        verts.push_back({{br.x, br.y}, c, {uvr.z, uvr.w}});
        verts.push_back({{bl.x, bl.y}, c, {uvr.x, uvr.w}});
        for (int k : {0, 1, 2, 0, 2, 3}) idx.push_back(base + k);
    }
    renderer.DrawGeometry(tex, verts, idx, blend);
}

}  // namespace engine
