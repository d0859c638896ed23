/*
 * Maps sorting layer names to numbers and back, tells root canvases from nested ones, and keeps
 * the scene's CanvasRegistry in step as canvases are enabled and disabled.
 */
#include "engine/ui/Canvas.h"

#include <spdlog/spdlog.h>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/CanvasRegistry.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {
// A name's index here is the number canvases sort by, so reordering entries changes what draws on
// top.
constexpr const char* kLayerNames[] = {"Default", "UI", "Tut"};
}

int Canvas::SortingLayerFromName(std::string_view name) {
    for (int i = 0; i < static_cast<int>(std::size(kLayerNames)); ++i)
        if (name == kLayerNames[i]) return i;
    return -1;
}

void Canvas::SetSortingLayerName(std::string_view name) {
    int layer = SortingLayerFromName(name);
    if (layer < 0) {
        spdlog::warn("canvas '{}': unknown sorting layer '{}'", gameObject().name(), name);
        return;
    }
    sortingLayer = layer;
}

const char* Canvas::sortingLayerName() const {
    if (sortingLayer >= 0 && sortingLayer < static_cast<int>(std::size(kLayerNames)))
        return kLayerNames[sortingLayer];
    return "?";
}

// The climb starts at the parent, so the canvas does not find itself.
bool Canvas::isRootCanvas() const {
    for (Transform* t = transform().parent(); t; t = t->parent())
        if (auto* c = t->gameObject().GetComponent<Canvas>(); c && c->enabled()) return false;
    return true;
}

void Canvas::Awake() {
    RectTransform* rt = gameObject().GetComponent<RectTransform>();
    if (!rt) {
        rt = gameObject().AddComponent<RectTransform>();
        // Only a rect added here, on an object without a parent, gets these values; an existing
        // RectTransform keeps its own.
        if (!transform().parent()) rt->Set({0.f, 0.f}, {1.f, 1.f}, {0.5f, 0.5f}, {0.f, 0.f}, {0.f, 0.f});
    }
}

void Canvas::OnEnable() { gameObject().scene().RequireSystem<CanvasRegistry>().Add(this); }

void Canvas::OnDisable() {
    // GetSystem, unlike RequireSystem in OnEnable, may give null; then there is no list to leave.
    if (auto* r = gameObject().scene().GetSystem<CanvasRegistry>()) r->Remove(this);
}

}  // namespace engine
