#pragma once

#include <string>

union SDL_Event;

namespace engine {
class Scene;
class Camera;

// Set-up and per-frame plumbing of the engine's services, kept out of the main loop.
namespace services {
std::string OpenPrefs(const std::string& file);  // empty on success, else the error
void ShutdownPrefs();
void InitAudio(bool headless);
void ShutdownAudio();
void ResetInput();
void BeginInputFrame();
void HandleInputEvent(const SDL_Event& e, const Camera& camera);
// Hands `url` to the desktop's opener; false with *error set when it refuses.
bool OpenUrl(const std::string& url, std::string* error);
// Creates the per-scene systems every scene has (physics, event system, tweens).
void PrepareScene(Scene& scene);
}  // namespace services
}  // namespace engine
