// One-shot sprays of particles (blasts, sparks, the ship's destruction), described by a BurstDef:
//   AddBurst(go, {.sprite = "Sprites/fx/spark", .count = 16, .speed = {1.5f, 4.f}, ...});
#pragma once

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <string_view>

#include "engine/render/ParticleSystem.h"

namespace engine {
class GameObject;
}  // namespace engine

namespace game {

struct BurstDef {
    std::string_view sprite;  // a path that outlives the call (a literal)
    int count = 16;  // particles, all emitted at once
    glm::vec2 speed{1.f, 3.f};
    glm::vec2 size{0.15f, 0.3f};
    glm::vec2 life{0.35f, 0.9f};
    glm::vec4 from{1.f, 1.f, 1.f, 1.f};  // colour at birth, blended to `to` over the life
    glm::vec4 to{1.f, 1.f, 1.f, 0.f};
    glm::vec2 sizeOverLife{1.f, 0.4f};
    glm::vec2 spin{-180.f, 180.f};  // degrees per second
    engine::ParticleSystem::Shape shape = engine::ParticleSystem::Shape::Circle;
    float radius = 0.15f;  // of the circle they start in
    float gravity = 0.f;
    engine::BlendMode blend = engine::BlendMode::Additive;
    int order = 20;
    bool playOnAwake = false;
    int emit = 0;      // particles emitted when fewer than count; 0: count
    int capacity = 0;  // particles alive at most, when more than count; 0: count
    float duration = 1.f;
};

// Adds the burst to go; it plays in world space, once.
engine::ParticleSystem* AddBurst(engine::GameObject* go, const BurstDef& def);

}  // namespace game
