/*
 * Hands the object of each collider that enters the trigger to HideObject, without checking its
 * tag.
 */
#include "gameplay/DestroyerBoundary.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider2D.h"
#include "shell/Extensions.h"

namespace game {

void DestroyerBoundary::OnTriggerEnter2D(engine::Collider2D* other) {
    if (!other) return;
    Extensions::HideObject(&other->transform());
}

}  // namespace game
