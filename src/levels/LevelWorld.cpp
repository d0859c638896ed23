/*
 * Builds the level's backdrop and the container that carries the wave loader, and wires the two
 * together. The caller gets the loader back with its backdrop list filled, but not started:
 * LoadMap::Init still has to run.
 */
#include "levels/LevelWorld.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/BackgroundQuad.h"
#include "engine/resources/Resources.h"
#include "levels/BackgroundScroll.h"
#include "levels/LoadMap.h"

namespace game {

namespace {

// A null sprite leaves the quad without one. The scroll vector goes to the layer's own
// BackgroundScroll, so each layer drifts independently.
engine::BackgroundQuad* Layer(engine::Scene& scene, const char* name, engine::Transform* parent, const char* sprite,
                              int order, glm::vec2 scroll, glm::vec4 color) {
    engine::GameObject* go = scene.CreateObject(name, parent);
    auto* quad = go->AddComponent<engine::BackgroundQuad>();
    if (sprite) quad->sprite = engine::Resources::LoadSprite(sprite);
    quad->sortingOrder = order;
    quad->color = color;
    go->AddComponent<BackgroundScroll>()->speed = scroll;
    return quad;
}

}  // namespace

LoadMap* BuildLevelWorld(engine::Scene& scene, engine::Transform* gamePlayRoot) {
    engine::GameObject* bg = scene.CreateObject("Background", gamePlayRoot);
    // A separate parent for the space layer: the loader swaps the sprite of every quad directly
    // under it, which would overwrite the stars if they sat here too.
    engine::GameObject* space = scene.CreateObject("trnBg", &bg->transform());
    // The nebula piece takes the level's material; the star layers keep their own.
    Layer(scene, "Space", &space->transform(), "Sprites/backgrounds/space1", -30, {0.f, -0.006f}, {1.f, 1.f, 1.f, 1.f});
    // Order and speed rise together from back to front, -30, -20, -10 against 0.006, 0.02, 0.05,
    // which gives the sense of depth.
    Layer(scene, "StarsFar", &bg->transform(), "Sprites/backgrounds/stars_far", -20, {0.f, -0.02f},
          {1.f, 1.f, 1.f, 0.85f});
    Layer(scene, "StarsNear", &bg->transform(), "Sprites/backgrounds/stars_near", -10, {0.f, -0.05f},
          {1.f, 1.f, 1.f, 1.f});

    engine::GameObject* formation = scene.CreateObject("LoadMap", gamePlayRoot);
    formation->transform().SetLocalPosition({0.f, kFormationY, 0.f});
    auto* loader = formation->AddComponent<LoadMap>();
    loader->trnBg = &space->transform();
    // One backdrop per chapter of five levels, in campaign order.
    for (const char* s : {"Sprites/backgrounds/space1", "Sprites/backgrounds/space2", "Sprites/backgrounds/space5",
                          "Sprites/backgrounds/space3", "Sprites/backgrounds/space6", "Sprites/backgrounds/space4",
                          "Sprites/backgrounds/space7"})
        loader->matsBg.push_back(engine::Resources::LoadSprite(s));
    return loader;
}

}  // namespace game
