#pragma once

namespace engine {

class Renderer;

// Something drawn over the world every frame (the UI canvas, debug overlays). Layers are not
// owned by the renderer; lower order() draws first, equal orders keep the order they were added.
class RenderLayer {
public:
    virtual ~RenderLayer() = default;
    virtual void Draw(Renderer& renderer) = 0;
    virtual int order() const { return 0; }
};

}  // namespace engine
