// Watching a replay in the window: a caption of the controls, keys and controller buttons that
// hold it, change its speed, start it over and leave.
#pragma once

namespace engine {
class Application;
class Scene;
}  // namespace engine

namespace game::replay {

// Space or P (controller A or Start) holds and resumes; 1, 2, 4 (shoulder buttons) set the speed;
// R (X) starts over; Escape (B) leaves.
void InstallWatchControls(engine::Application& app);
// The caption, on the scene just built.
void BuildWatchCaption(engine::Scene& scene);

}  // namespace game::replay
