#pragma once

namespace engine {
class Application;
class Scene;
class Transform;
}  // namespace engine

namespace game {

// Installs the platform providers (desktop ones, from the program's options) and adds the
// service managers under `managers`.
void BuildServices(engine::Scene& scene, engine::Transform* managers);
// The services' views over everything else of the canvas: the house ads, the store's
// confirmation, the leaderboard, the notification toast.
void BuildServiceViews(engine::Scene& scene, engine::Transform* canvas);
// State fields (`overlay` for the ad on show, `ad`, `banner`) and the ops `ad`, `ads`,
// `notify`, `notifications`.
void RegisterServicesAutomation(engine::Application& app);

}  // namespace game
