#pragma once
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

namespace engine {

// The one orthographic camera: 12.8 world units tall, 100 px per unit on the 720x1280 canvas,
// world origin at the canvas centre (plus the camera position), world y up, canvas y down.
class Camera {
public:
    static constexpr float kCanvasWidth = 720.f;
    static constexpr float kCanvasHeight = 1280.f;
    static constexpr float kPixelsPerUnit = 100.f;
    static constexpr float kOrthographicSize = 6.4f;  // half the visible height in world units

    // The current renderer's camera, or a default one when no renderer exists (headless).
    static Camera& main();

    // World point shown at the canvas centre (a shake moves this).
    glm::vec2 position{0.f, 0.f};

    glm::vec2 WorldToCanvas(glm::vec2 world) const;
    glm::vec2 CanvasToWorld(glm::vec2 canvas) const;
    // Window pixels -> canvas px through the letterbox viewport.
    glm::vec2 ScreenToCanvas(glm::vec2 screen) const;
    glm::vec2 CanvasToScreen(glm::vec2 canvas) const;
    glm::vec2 ScreenToWorld(glm::vec2 screen) const { return CanvasToWorld(ScreenToCanvas(screen)); }

    // Letterboxed canvas area inside the window, in window pixels (x, y, w, h); kept by Renderer.
    glm::vec4 viewport{0.f, 0.f, kCanvasWidth, kCanvasHeight};
};

}  // namespace engine
