#pragma once
#include <optional>

#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/render/RenderLayer.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"

namespace engine {

class GameObject;

// Keyboard and game-controller navigation of the UI: the direction keys move the focus to the
// nearest control in that direction, Submit presses the focused one (down, up and click, as a
// tap would), and a ring is drawn around it. The controls in reach are the visible,
// interactable ones that a tap at their centre would reach, so a popup in front takes the
// focus from the screen behind it. The ring shows from the first navigation key and hides
// again when the pointer is pressed.
class UiNavigator final : public SceneSystem, public RenderLayer {
public:
    static constexpr const char* kRingSprite = "Sprites/ui/focus_ring";
    static constexpr float kRingMargin = 10.f;  // canvas px around the control

    explicit UiNavigator(Scene& scene);
    ~UiNavigator() override;

    // While suspended the direction keys belong to something else (the ship in play): no focus
    // moves, no presses, no ring.
    bool suspended = false;

    GameObject* focused() const { return focus_.get(); }
    bool ringVisible() const { return ringVisible_ && focus_; }
    // Focus a control directly (null clears); shows the ring.
    void Focus(GameObject* control);
    // The focused control's rect on the canvas, if it is still in reach.
    std::optional<CanvasRect> FocusRect() const;

    void PointerPhase() override;
    void LatePhase() override;
    void Draw(Renderer& renderer) override;
    int order() const override { return 10; }  // over the canvases

private:
    struct Candidate {
        GameObject* object;
        CanvasRect rect;
    };
    void Candidates(std::vector<Candidate>& out) const;
    void Move(glm::vec2 dir);
    void Press(GameObject* control, const CanvasRect& rect);

    Scene& scene_;
    Ref<GameObject> focus_;
    bool ringVisible_ = false;
    std::optional<CanvasRect> ringRect_;  // where the ring is drawn this frame
    Renderer* layerOwner_ = nullptr;
    SpritePtr ring_;
    unsigned ringGeneration_ = 0;
};

}  // namespace engine
