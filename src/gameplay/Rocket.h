#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Prefab.h"

namespace engine {
class AudioSource;
class Collider2D;
class GameObject;
class ParticleSystem;
class SpriteRenderer;
}  // namespace engine

namespace game {

// The screen-clearing rocket: flies to the centre of the field in 0.3 s of real time and
// detonates there, hitting every enemy collider once and removing every enemy shot. Made fresh
// for each launch and destroyed 4 s after its detonation.
class Rocket : public engine::Behaviour {
public:
    static constexpr float kFlightSeconds = 0.3f;
    static constexpr float kDamage = 7.f;
    static constexpr float kFieldWidth = 7.2f;
    static constexpr float kFieldHeight = 12.8f;
    static constexpr float kLifeAfterBlast = 4.f;
    static constexpr float kBlastLife = 1.f;

    engine::ParticleSystem* goEff1 = nullptr;  // flight trail
    engine::ParticleSystem* goEff = nullptr;   // detonation
    engine::Prefab goEff3;                     // small blast on each object the detonation affects
    engine::SpriteRenderer* sprite = nullptr;
    engine::SpriteRenderer* flash = nullptr;   // the screen-wide flash of the detonation
    engine::AudioSource* audio = nullptr;

    void Init();
    void Detonate();
    bool detonated() const { return detonated_; }

    void OnDestroy() override;

private:
    void Blast(const glm::vec3& at);

    bool detonated_ = false;
    static inline std::vector<engine::Collider2D*> s_found;
};

}  // namespace game
