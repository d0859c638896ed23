#pragma once

#include <nlohmann/json_fwd.hpp>

namespace engine {
class Scene;
class Transform;
}  // namespace engine

namespace game {

class HomeManager;
class TutManager;

// The walk-through's overlay, caption box and arrow under the canvas, with the home screen's
// four buttons it starts from.
TutManager* BuildTutorial(engine::Scene& scene, engine::Transform* canvas, HomeManager* home);

// Automation: `tutStep` (the step shown next, 17 once finished) and `tutTarget` (the path of the
// lifted control, or null).
void WriteTutState(nlohmann::json& state);

}  // namespace game
