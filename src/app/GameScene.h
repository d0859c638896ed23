#pragma once

namespace engine {
class Application;
class Scene;
}  // namespace engine

namespace game {

// Assembles the "Game" scene: "GameManager" first (so it wakes first), then "Managers", the
// gameplay "World" and the UI "Canvas" with the four screen roots, overlays, popups and the
// loading overlay.
void BuildGameScene(engine::Scene& scene);

// Adds the shell's fields to the automation `state` answer (screen, gameState, level, endless,
// coins, overlay) and its ops (`screen` to switch screens, `debug_overlay`).
void RegisterAutomation(engine::Application& app);
// Menus and panels draw at most 30 frames a second (their motion is ambient); play at full rate.
void RegisterFramePacing(engine::Application& app);

}  // namespace game
