#pragma once
#include <functional>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <random>
#include <vector>

#include "engine/core/BlockPool.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/Sprite.h"
#include "engine/render/WorldRenderer.h"

namespace engine {

struct Particle {
    glm::vec2 position{0.f};  // world, or local to the emitter in Local space
    glm::vec2 velocity{0.f};  // units per second
    float age = 0.f;
    float lifetime = 1.f;
    float startSize = 1.f;    // world units
    float rotation = 0.f;     // degrees
    float angularVelocity = 0.f;
    glm::vec4 startColor{1.f};
    float normalizedAge() const { return lifetime > 0.f ? age / lifetime : 1.f; }
};

// A small CPU emitter. Particles live in a preallocated array of maxParticles (no allocation
// while playing) and advance in scaled time during Update. Ranges are (min, max), picked
// uniformly per particle. Emission is along the object's up (+y) axis.
class ParticleSystem : public WorldRenderer {
public:
    enum class Shape { Cone, Circle, Box };
    enum class SimulationSpace { Local, World };
    struct Burst {
        float time = 0.f;  // seconds into the cycle
        int count = 1;
    };

    SpritePtr sprite;         // null: flat squares
    float duration = 5.f;
    bool looping = true;
    bool playOnAwake = true;
    glm::vec2 startLifetime{1.f, 1.f};
    glm::vec2 startSpeed{5.f, 5.f};
    glm::vec2 startSize{0.1f, 0.1f};
    glm::vec4 startColor{1.f, 1.f, 1.f, 1.f};
    glm::vec2 startRotation{0.f, 0.f};  // degrees
    glm::vec2 rotationSpeed{0.f, 0.f};  // degrees per second
    float gravityModifier = 0.f;        // times 9.81 units/s^2 downwards
    float rateOverTime = 10.f;          // particles per second
    PoolVector<Burst> bursts;
    Shape shape = Shape::Cone;
    float coneAngle = 25.f;             // half-angle around up, degrees
    float radius = 0.f;                 // cone base / circle radius
    glm::vec2 boxSize{1.f, 1.f};
    SimulationSpace simulationSpace = SimulationSpace::Local;
    glm::vec2 sizeOverLifetime{1.f, 1.f};  // multiplier at birth, at death
    bool colorOverLifetime = false;
    glm::vec4 colorStart{1.f, 1.f, 1.f, 1.f};  // multiplies startColor, blended over life
    glm::vec4 colorEnd{1.f, 1.f, 1.f, 0.f};
    BlendMode blend = BlendMode::Additive;
    bool useUnscaledTime = false;
    // Called for each live particle after it moves (position in simulation space); returning
    // false kills it. The particle stream uses this to test physics and stop on a hit.
    std::function<bool(Particle&)> onParticleStep;

    int maxParticles() const { return maxParticles_; }
    void SetMaxParticles(int n);  // reallocates; clears particles

    void Play();
    // Stops emitting; clear also removes the live particles.
    void Stop(bool clear = false);
    void Clear();
    void Emit(int count);
    bool isPlaying() const { return playing_; }
    // Playing, or still has live particles.
    bool isAlive() const { return playing_ || count_ > 0; }
    int particleCount() const { return count_; }
    float time() const { return time_; }
    const Particle& particle(int i) const { return particles_[static_cast<size_t>(i)]; }
    void Seed(unsigned seed) { rng_.seed(seed); }

    // Advances by dt seconds (Update calls this with the frame's time).
    void Simulate(float dt);

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void Draw(Renderer& renderer) override;

private:
    void SpawnOne();
    float Range(glm::vec2 r);
    glm::vec2 WorldPoint(glm::vec2 p) const;

    PoolVector<Particle> particles_;
    int count_ = 0;
    int maxParticles_ = 1000;
    bool playing_ = false;
    float time_ = 0.f;
    float emitAccumulator_ = 0.f;
    std::minstd_rand rng_{0x5eed};
};

}  // namespace engine
