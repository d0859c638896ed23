#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Catalogue.h"

namespace engine {
class Text;
class Transform;
}  // namespace engine

namespace game {

// The loading overlay of the gameplay screen: shows a random tip for 2 s of game time, then
// releases the ship and has the wave loader build the level.
class LoadingManager : public engine::Behaviour {
public:
    // What the overlay has the level side do; src/app wires them to the wave loader, the
    // gameplay state and the walk-through. Unset ones do nothing.
    std::function<void()> onShown;       // the overlay went up
    std::function<void()> onBegin;       // the tip is showing: the level reads as loading
    std::function<void()> onRelease;     // the wait is over: the ship may live again
    std::function<void()> startLevel;    // the overlay is down: build the level
    std::function<void()> resetLevel;    // leaving gameplay: clear the level
    engine::Text* txtTips = nullptr;
    float value = 0.f;
    float maxDx = 520.f;
    float speed = 5.f;
    engine::Transform* trnThienThach = nullptr;

    static constexpr float kLoadSeconds = 2.f;
    static constexpr const char* kTipsAsset = "Tut";

    void Init();
    engine::Routine RunProgress();

    // The tips text split into trimmed, non-empty lines (on \n, \r and \r\n).
    static std::vector<std::string> SplitTips(std::string_view text);
    // "Tips:" + the tip in upper case: the label's pattern and its value (the tip is looked up
    // in the catalogue, then put in capitals), and the English text they make.
    static constexpr const char* kTipPattern = N_("Tips:{tip}");
    static engine::Catalogue::Args TipArgs(std::string_view tip);
    static std::string FormatTip(std::string_view tip);
    // The overlay is up (between entering gameplay and the level being built).
    bool loading() const;
};

}  // namespace game
