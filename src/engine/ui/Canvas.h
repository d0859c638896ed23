#pragma once
#include <string>
#include <string_view>

#include "engine/core/Behaviour.h"

namespace engine {

// The root of a UI tree, or (with overrideSorting) a subtree lifted out of its parent canvas:
// drawn and hit at its own (sortingLayer, sortingOrder) above lower canvases, whatever its
// place in the hierarchy. Canvases draw after the world, lowest key first; equal keys in the
// order they were enabled. The root canvas fills the 720x1280 canvas centred on the world
// origin (100 px = 1 world unit, so UI world positions match the world's).
class Canvas : public Behaviour {
public:
    int sortingOrder = 0;
    int sortingLayer = 0;        // 0 "Default"; higher layers draw above
    bool overrideSorting = false;  // nested canvases only

    // "Default" = 0, "UI" = 1, "Tut" = 2 (the tutorial's lifted target); unknown names log a
    // warning and keep the layer.
    void SetSortingLayerName(std::string_view name);
    const char* sortingLayerName() const;
    static int SortingLayerFromName(std::string_view name);  // -1 when unknown

    // No enabled canvas above it.
    bool isRootCanvas() const;
    // Drawn as its own layer (a root canvas, or a nested one with overrideSorting).
    bool drawsSeparately() const { return overrideSorting || isRootCanvas(); }
    unsigned long long sequence() const { return sequence_; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class CanvasRegistry;
    unsigned long long sequence_ = 0;
};

}  // namespace engine
