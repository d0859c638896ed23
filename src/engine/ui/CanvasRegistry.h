#pragma once
#include <optional>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/render/RenderLayer.h"
#include "engine/render/RenderLayer.h"
#include "engine/render/RenderTypes.h"

namespace engine {

class Canvas;
class CanvasGroup;
class Graphic;

// One graphic as the canvases draw it, with what its ancestors impose.
struct UiDrawItem {
    Graphic* graphic = nullptr;
    Canvas* canvas = nullptr;     // the separately drawn canvas it belongs to
    float alpha = 1.f;            // product of the canvas groups above
    bool blocksRaycasts = true;   // every canvas group above blocks
    int clip = -1;                // index into UiDrawList::clips, -1 unclipped
};

struct UiDrawList {
    std::vector<UiDrawItem> items;  // back to front
    std::vector<CanvasRect> clips;
    bool ClipContains(int clip, glm::vec2 p) const;
};

// The scene's enabled canvases. Draws them over the world as one render layer (registered
// with Renderer::current() as soon as there is one) and answers UI hit tests in the same
// order, topmost first.
class CanvasRegistry final : public SceneSystem, public RenderLayer {
public:
    explicit CanvasRegistry(Scene& scene);
    ~CanvasRegistry() override;

    void Add(Canvas* canvas);
    void Remove(Canvas* canvas);

    // Separately drawn canvases that are active and enabled, back to front.
    std::vector<Canvas*> SortedCanvases() const;
    void SortedCanvases(std::vector<Canvas*>& out) const;
    // Every visible graphic of the scene's canvases, back to front.
    void Collect(UiDrawList& out) const;
    // The topmost raycast target under the canvas point, or null.
    Graphic* Raycast(glm::vec2 canvasPoint) const;
    Graphic* Raycast(const UiDrawList& list, glm::vec2 canvasPoint) const;

    void LatePhase() override { EnsureLayer(); }
    void Draw(Renderer& renderer) override;
    int order() const override { return 0; }
    // Registers the layer with the current renderer if it changed.
    void EnsureLayer();

private:
    void CollectCanvas(Canvas* canvas, UiDrawList& out) const;
    Scene& scene_;
    std::vector<Ref<Canvas>> canvases_;
    unsigned long long nextSequence_ = 1;
    Renderer* layerOwner_ = nullptr;
    mutable UiDrawList scratch_;
    mutable std::vector<Graphic*> graphicScratch_;
    mutable std::vector<CanvasGroup*> groupScratch_;
    mutable std::vector<Canvas*> sortedScratch_;
};

}  // namespace engine
