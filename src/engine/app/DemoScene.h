#pragma once

namespace engine {
class Scene;

// A small scene that exercises the engine layer: a tweened sprite, a click counter, a bouncing
// body, particles and a line over a scrolling starfield.
void BuildDemoScene(Scene& scene);
}  // namespace engine
