// Watching a replay in the window: a bar of controls under the play field (hold, 1x 2x 4x, again,
// leave) that the watcher's pointer, keys and controller reach. The game takes its input from the
// recording, so what the watcher presses goes to these controls only, and nothing the recording
// presses can reach them.
#pragma once

#include <functional>
#include <string>

union SDL_Event;

namespace engine {
class Application;
class Scene;
}  // namespace engine

namespace game::replay {

struct WatchActions {
    std::function<void()> restart;  // play it again from the beginning
    std::function<void()> leave;
};

// Keys: Space or P holds and resumes, 1 2 4 set the speed, R starts over, Escape leaves, the
// arrows or Tab move the focus along the bar and Enter presses the focused control. Controller: A
// presses the focused control, the d-pad moves the focus, Start holds, the shoulders set the speed,
// X starts over, B leaves. Actions run between frames.
void InstallWatchControls(engine::Application& app, WatchActions actions);
void RemoveWatchControls(engine::Application& app);
bool Watching();
// The bar, on the scene just built (the speed and hold carry over a restart).
void BuildWatchBar(engine::Scene& scene);
// What the watcher's event does to the controls; true when it is an input event (kept from the game).
bool WatcherEvent(const SDL_Event& e);
// {"op":"watcher", "key": NAME | "button": NAME | "click": CONTROL}: the watcher's key, controller
// button or press on a control of the bar, as the window would bring it.
void RegisterWatchAutomation(engine::Application& app);

int WatchSpeed();  // 0 while held
bool WatchHeld();

}  // namespace game::replay
