/*
 * Holds non-owning pointers in the order they were added, ignoring duplicates; adding one again
 * after Remove gives it a new, higher sequence number.
 */
#include "engine/render/RenderList.h"

#include <algorithm>

#include "engine/render/WorldRenderer.h"

namespace engine {

void RenderList::Add(WorldRenderer* r) {
    if (std::find(renderers_.begin(), renderers_.end(), r) != renderers_.end()) return;
    r->sequence_ = nextSequence_++;
    renderers_.push_back(r);
}

void RenderList::Remove(WorldRenderer* r) {
    auto it = std::find(renderers_.begin(), renderers_.end(), r);
    if (it != renderers_.end()) renderers_.erase(it);
}

}  // namespace engine
