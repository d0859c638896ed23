#pragma once
#include <optional>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/render/RenderLayer.h"
#include "engine/render/RenderLayer.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/Sprite.h"

namespace engine {

class GameObject;

// Keyboard and game-controller navigation of the UI: the direction keys move the focus to the
// nearest control in that direction (unless the focused control takes the key, see
// Selectable::OnNavigate), Submit presses the focused one (down, up and click, as a
// tap would), and a ring is drawn around it. The controls in reach are the visible,
// interactable, navigable ones that a tap at their centre would reach, so a popup in front takes
// the focus from the screen behind it; while a Modal is drawn only its own controls are in reach.
// The ring shows from the first navigation key and hides again when the pointer is pressed.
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
    // The controls in reach; `modal` receives the topmost Modal drawn (null when none), which
    // they are limited to.
    void Candidates(std::vector<Candidate>& out, GameObject** modal = nullptr) const;
    // Where the focus starts in `all`: the modal's primary control, else the largest one.
    static const Candidate* Start(const std::vector<Candidate>& all, GameObject* modal);
    // Takes the focus into a modal that opened, or back to where it was before one that closed;
    // true when the topmost modal changed.
    bool FollowModal(GameObject* modal, const std::vector<Candidate>& all);
    void Move(glm::vec2 dir);
    void Press(GameObject* control, const CanvasRect& rect);

    Scene& scene_;
    Ref<GameObject> focus_;
    struct Opened {
        Ref<GameObject> modal;
        Ref<GameObject> focusBefore;
    };
    Ref<GameObject> modal_;        // the topmost modal when last looked
    std::vector<Opened> opened_;   // the modals seen opening, lowest first
    bool ringVisible_ = false;
    std::optional<CanvasRect> ringRect_;  // where the ring is drawn this frame
    Renderer* layerOwner_ = nullptr;
    SpritePtr ring_;
    unsigned ringGeneration_ = 0;
};

}  // namespace engine
