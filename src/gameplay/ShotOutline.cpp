/*
 * Keeps two enlarged silhouettes behind a shot's picture while the outline is wanted. LateUpdate
 * drives everything: it checks the setting and the picture, builds the rings on first need, refits
 * them when the sprite changes and copies the flips. The rings are children of the picture, so
 * they move and turn with it without further work.
 */
#include "gameplay/ShotOutline.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/resources/Resources.h"
#include "kit/Style.h"
#include "shell/Comfort.h"

namespace game {

namespace {
// The setting, read once a frame however many shots are in flight.
bool OutlineOn() {
    static long long seenFrame = -1;
    static bool on = false;
    if (engine::Time::frameCount != seenFrame) {
        seenFrame = engine::Time::frameCount;
        on = comfort::ShotOutline();
    }
    return on;
}
}  // namespace

ShotOutline* ShotOutline::Add(engine::SpriteRenderer* picture) {
    if (!picture) return nullptr;
    auto* o = picture->gameObject().AddComponent<ShotOutline>();
    o->shot = picture;
    return o;
}

void ShotOutline::Build() {
    const glm::vec4 colours[2] = {kit::colour::kShotRing, kit::colour::kShotRingDark};
    for (int i = 0; i < 2; ++i) {
        engine::GameObject* go =
            gameObject().scene().CreateObject(i == 0 ? "Outline" : "OutlineDark", &shot->transform());
        auto* sr = go->AddComponent<engine::SpriteRenderer>();
        sr->color = colours[i];
        sr->sortingLayer = shot->sortingLayer;
        // Under every shot's own picture, so overlapping shots keep their bodies in front.
        sr->sortingOrder = shot->sortingOrder - 1 - i;
        // Stays hidden until LateUpdate has given the ring its sprite, scale and flip.
        go->SetActive(false);
        rings_[i] = sr;
    }
}

void ShotOutline::Show(bool on) {
    shown_ = on;
    for (engine::SpriteRenderer* r : rings_)
        if (r) r->gameObject().SetActive(on);
}

void ShotOutline::LateUpdate() {
    // The silhouette is looked up by sprite name, so a missing or nameless sprite gets no outline.
    const bool on = OutlineOn() && shot && shot->enabled() && shot->sprite && !shot->sprite->missing &&
                    !shot->sprite->name.empty();
    if (!on) {
        if (shown_) Show(false);
        return;
    }
    if (!rings_[0]) Build();
    // The lookup and the scaling run only when the shot's picture has changed.
    if (source_ != shot->sprite) {
        source_ = shot->sprite;
        const engine::SpritePtr silhouette = engine::Resources::LoadSilhouetteSprite(source_->name);
        const glm::vec2 px = source_->size;
        // Scaling gives each ring its width: a 30 px side becomes 36 px for the coloured ring, a
        // scale of 1.2, and 41 px for the dark one, about 1.37. A side of zero keeps scale 1.
        const float grow[2] = {kRingPx, kRingPx + kDarkRingPx};
        for (int i = 0; i < 2; ++i) {
            rings_[i]->sprite = silhouette;
            // The same ring width on both axes, whatever the shape's proportions.
            rings_[i]->transform().SetLocalScale(
                {px.x > 0.f ? (px.x + 2.f * grow[i]) / px.x : 1.f, px.y > 0.f ? (px.y + 2.f * grow[i]) / px.y : 1.f, 1.f});
        }
    }
    for (engine::SpriteRenderer* r : rings_) {
        r->flipX = shot->flipX;
        r->flipY = shot->flipY;
    }
    if (!shown_) Show(true);
}

}  // namespace game
