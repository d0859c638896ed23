/*
 * Keeps a renderer in its scene's RenderList while enabled; disabling does nothing if the list has
 * already gone.
 */
#include "engine/render/WorldRenderer.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/RenderList.h"

namespace engine {

void WorldRenderer::OnEnable() { gameObject().scene().RequireSystem<RenderList>().Add(this); }

void WorldRenderer::OnDisable() {
    if (auto* list = gameObject().scene().GetSystem<RenderList>()) list->Remove(this);
}

}  // namespace engine
