/*
 * Turns the object's world position and scale into four canvas corners and its tiling and offset
 * into a texture range, then hands both to the renderer's tiled quad call.
 */
#include "engine/render/BackgroundQuad.h"

#include "engine/core/GameObject.h"
#include "engine/render/Renderer.h"

namespace engine {

void BackgroundQuad::Draw(Renderer& renderer) {
    glm::vec3 pos = transform().position();
    glm::vec3 scale = transform().lossyScale();
    glm::vec2 half = size * glm::vec2(scale) * 0.5f;
    const Camera& cam = renderer.camera();
    std::array<glm::vec2, 4> c = {cam.WorldToCanvas({pos.x - half.x, pos.y + half.y}),
                                  cam.WorldToCanvas({pos.x + half.x, pos.y + half.y}),
                                  cam.WorldToCanvas({pos.x + half.x, pos.y - half.y}),
                                  cam.WorldToCanvas({pos.x - half.x, pos.y - half.y})};
    const Texture* tex = sprite ? sprite->texture.get() : nullptr;
    // Material-style offset with v up: uv = corner * tiling + offset, flipped to the texture's
    // top-down rows.
    glm::vec2 uvMin{textureOffset.x, -tiling.y - textureOffset.y};
    // Tiling 1 with offset y 0.25 gives v from -1.25 to -0.25; the image's top row, v -1, lands a
    // quarter of the way down.
    glm::vec2 uvMax{textureOffset.x + tiling.x, -textureOffset.y};
    renderer.DrawQuadTiledCanvas(tex, c, uvMin, uvMax, color, blend);
}

}  // namespace engine
