/*
 * Converts points between world, canvas and window space, each pair of functions being inverses.
 */
#include "engine/render/Camera.h"

#include "engine/render/Renderer.h"

namespace engine {

Camera& Camera::main() {
    // Shared by callers without a renderer, so changes to it persist.
    static Camera headless;
    if (Renderer* r = Renderer::current()) return r->camera();
    return headless;
}

glm::vec2 Camera::WorldToCanvas(glm::vec2 world) const {
    // With the camera at the origin, world (1, 1) becomes canvas (460, 540).
    return {kCanvasWidth * 0.5f + (world.x - position.x) * kPixelsPerUnit,
            kCanvasHeight * 0.5f - (world.y - position.y) * kPixelsPerUnit};
}

glm::vec2 Camera::CanvasToWorld(glm::vec2 canvas) const {
    return {(canvas.x - kCanvasWidth * 0.5f) / kPixelsPerUnit + position.x,
            (kCanvasHeight * 0.5f - canvas.y) / kPixelsPerUnit + position.y};
}

glm::vec2 Camera::ScreenToCanvas(glm::vec2 screen) const {
    // An empty viewport would divide by zero.
    if (viewport.z <= 0.f || viewport.w <= 0.f) return screen;
    return {(screen.x - viewport.x) * kCanvasWidth / viewport.z,
            (screen.y - viewport.y) * kCanvasHeight / viewport.w};
}

glm::vec2 Camera::CanvasToScreen(glm::vec2 canvas) const {
    return {viewport.x + canvas.x * viewport.z / kCanvasWidth,
            viewport.y + canvas.y * viewport.w / kCanvasHeight};
}

}  // namespace engine
