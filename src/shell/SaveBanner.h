#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class Canvas;
class Text;
}  // namespace engine

namespace game {

// Shows the player, once per spell of failures, that progress is not being saved (the store's
// save error), on its own canvas above every screen, popup and overlay; hides it when saving works
// again.
class SaveBanner : public engine::Behaviour {
public:
    static constexpr const char* kCanvasName = "SaveBanner";

    void Update() override;

private:
    engine::Ref<engine::Canvas> canvas_;
    engine::Ref<engine::Text> text_;
};

}  // namespace game
