/*
 * Fires a continuous beam straight up from this object and fits its visuals to whatever it meets.
 * Update casts the beam, refreshes width and damage, then either hits the target and shortens the
 * beam or restores it to full length. The cast skips the ship's own colliders.
 */
#include "gameplay/BulletLaser.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/LineRenderer.h"
#include "engine/tween/Tweens.h"
#include "gameplay/WeaponState.h"
#include "shell/SoundManager.h"

namespace game {

void BulletLaser::Awake() {
    if (!render) return;
    engine::LineRenderer* line = render;
    // Linear easing with endless restarts scrolls the texture at a steady speed.
    engine::Tweens::To([line] { return line->textureOffset; }, [line](glm::vec2 v) { line->textureOffset = v; },
                       glm::vec2(0.f, 1.f), kScrollSeconds)
        .SetEase(engine::Ease::Linear)
        .SetLoops(-1, engine::LoopType::Restart)
        .SetTarget(render);
}

// Also resizes the beam, so Update calls it even when nothing is hit.
float BulletLaser::GetDamage() {
    const bool boost = WeaponState::Boost();
    const int level = WeaponState::Level();
    const float width = Width(level, boost);
    if (trnBullet) trnBullet->SetLocalScale(glm::vec3(width, 1.f, 1.f));
    if (render) render->SetWidth(kBeamWidth * width);
    return Damage(level, boost, WeaponState::PowerLevel());
}

engine::RaycastHit2D BulletLaser::CastBeam(glm::vec2 origin, float length, std::uint32_t mask) {
    engine::PhysicsWorld* world = engine::Physics2D::world();
    if (!world) return {};
    // Something on the mask right at the muzzle is hit at once, unless it is the ship itself.
    if (engine::Collider2D* c = world->OverlapPoint(origin, mask); c && !WeaponState::IsShipPart(c->gameObject())) {
        engine::RaycastHit2D hit;
        hit.collider = c;
        hit.point = origin;
        hit.normal = {0.f, -1.f};
        return hit;
    }
    // Cast from inside the ship's own shapes without stopping at them.
    const bool startIn = world->queriesStartInColliders();
    // This setting belongs to the shared physics world, so the old value is put back after the
    // loop.
    world->SetQueriesStartInColliders(false);
    engine::RaycastHit2D hit;
    glm::vec2 from = origin;
    float remaining = length;
    // At most four casts. Each ship part hit moves the start just past it: from y 1.5 with 10
    // remaining, a hit at 2.0 restarts at 2.01 with 9.49 left.
    for (int tries = 0; tries < 4 && remaining > 0.f; ++tries) {
        hit = world->Raycast(from, {0.f, 1.f}, remaining, mask);
        if (!hit || !WeaponState::IsShipPart(hit.collider->gameObject())) break;
        constexpr float kStep = 0.01f;
        remaining -= hit.point.y + kStep - from.y;
        from = {origin.x, hit.point.y + kStep};
        // Cleared so that a ship part is not returned as the target if the loop ends here.
        hit = {};
    }
    world->SetQueriesStartInColliders(startIn);
    // The last cast may have started further up, so the distance is measured again from the
    // muzzle.
    if (hit) hit.distance = hit.point.y - origin.y;
    return hit;
}

void BulletLaser::Update() {
    const glm::vec3 p = transform().position();
    const engine::RaycastHit2D hit = CastBeam(glm::vec2(p), kLength, layerMask);
    const float current = GetDamage();
    if (hit) {
        damage = current;
        const engine::GameObject& other = hit.collider->gameObject();
        // Other colliders on the mask stop the beam too, but take no damage. An enemy is hit on
        // each update while the beam touches it, with no scaling by frame time.
        if (other.CompareTag("Enemy")) {
            if (auto* sm = SoundManager::Instance()) sm->PlaySoundBulletPlayer(kImpactSound);
            if (engine::Transform* parent = other.transform().parent())
                parent->gameObject().SendMessage(engine::Msg::OnHit, damage);
        }
        // Clamped at zero, as a negative scale would flip the beam downwards.
        if (trnRender) trnRender->SetLocalScale(glm::vec3(1.f, std::max(0.f, Stretch(hit.point.y, p.y)), 1.f));
        if (goEff) {
            const glm::vec3 r = trnRender ? trnRender->position() : p;
            // Placed before it is activated, so the effect does not appear at its previous spot.
            goEff->transform().SetPosition({r.x, hit.point.y, r.z});
            if (!goEff->activeSelf()) goEff->SetActive(true);
        }
    } else {
        if (trnRender) trnRender->SetLocalScale(glm::vec3(1.f));
        if (goEff && goEff->activeSelf()) goEff->SetActive(false);
    }
}

}  // namespace game
