#pragma once
#include <vector>

#include "engine/core/Scene.h"

namespace engine {

class WorldRenderer;

// The scene's enabled world renderers, in the order they were enabled.
class RenderList final : public SceneSystem {
public:
    explicit RenderList(Scene&) {}
    void Add(WorldRenderer* r);
    void Remove(WorldRenderer* r);
    const std::vector<WorldRenderer*>& renderers() const { return renderers_; }

private:
    std::vector<WorldRenderer*> renderers_;
    unsigned long long nextSequence_ = 1;
};

}  // namespace engine
