#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"

namespace engine {
class Text;
class Transform;
}  // namespace engine

namespace game {

class LoadMap;

// The loading overlay of the gameplay screen: shows a random tip for 2 s of game time, then
// releases the ship and has the wave loader build the level.
class LoadingManager : public engine::Behaviour {
public:
    LoadMap* loadMap = nullptr;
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
    // "Tips:" + the tip in upper case.
    static std::string FormatTip(std::string_view tip);
    // The overlay is up (between entering gameplay and the level being built).
    bool loading() const;
};

}  // namespace game
