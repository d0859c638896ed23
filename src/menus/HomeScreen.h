// Builders of the home screen (with its settings panel) and of the rate prompt.
#pragma once

namespace engine {
class GameObject;
class Scene;
class Transform;
}  // namespace engine

namespace game {

class HomeManager;
class RateApp;

// Fills the home screen root (a full-screen element): title, coin balance, the play, endless
// and hangar buttons, the side columns and the hidden settings panel.
HomeManager* BuildHomeScreen(engine::Scene& scene, engine::GameObject* root);

// The rate prompt, a full-screen element "RateApp" under `canvasRoot` (put it last, so that it
// shows above everything else).
RateApp* BuildRateApp(engine::Scene& scene, engine::Transform* canvasRoot);

}  // namespace game
