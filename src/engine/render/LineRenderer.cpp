/*
 * Draws a polyline as one quad per segment. Draw first flattens the points to world xy and sums
 * their length, then walks the segments with a running distance that sets each end's width, colour
 * and texture coordinate. The point setters just store; the transform is read at draw time.
 */
#include "engine/render/LineRenderer.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/render/Renderer.h"

namespace engine {

// A negative count empties the line; added points start at zero.
void LineRenderer::SetPositionCount(int n) { positions_.resize(static_cast<size_t>(std::max(0, n))); }

// An index outside the current count is ignored, so the count must be set first.
void LineRenderer::SetPosition(int index, const glm::vec3& p) {
    if (index >= 0 && index < positionCount()) positions_[static_cast<size_t>(index)] = p;
}

glm::vec3 LineRenderer::GetPosition(int index) const {
    return (index >= 0 && index < positionCount()) ? positions_[static_cast<size_t>(index)] : glm::vec3(0.f);
}

void LineRenderer::SetPositions(const std::vector<glm::vec3>& points) { positions_ = points; }

void LineRenderer::Draw(Renderer& renderer) {
    if (positions_.size() < 2) return;
    worldScratch_.clear();
    for (const glm::vec3& p : positions_)
        worldScratch_.push_back(useWorldSpace ? glm::vec2(p) : glm::vec2(transform().TransformPoint(p)));
    float total = 0.f;
    for (size_t i = 1; i < worldScratch_.size(); ++i) total += glm::length(worldScratch_[i] - worldScratch_[i - 1]);
    // The fractions below divide by this length, so points that all coincide draw nothing.
    if (total <= 1e-6f) return;

    const Texture* tex = texture ? texture->texture.get() : nullptr;
    float tile = tileLength;
    if (tile <= 0.f) {
        // The floor keeps the later division by tile finite. A width of 0.2 with a 50 by 100
        // sprite gives a tile of 0.4.
        float w = std::max(1e-3f, (startWidth + endWidth) * 0.5f);
        tile = (texture && texture->size.x > 0.f) ? w * texture->size.y / texture->size.x : w;
    }
    const Camera& cam = renderer.camera();
    float along = 0.f;
    for (size_t i = 0; i + 1 < worldScratch_.size(); ++i) {
        glm::vec2 a = worldScratch_[i], b = worldScratch_[i + 1];
        float len = glm::length(b - a);
        if (len <= 1e-6f) continue;
        float t0 = along / total, t1 = (along + len) / total;
        glm::vec2 n = glm::vec2(-(b - a).y, (b - a).x) / len;  // left of the direction of travel
        float w0 = (startWidth + (endWidth - startWidth) * t0) * 0.5f;
        float w1 = (startWidth + (endWidth - startWidth) * t1) * 0.5f;
        std::array<glm::vec2, 4> c = {cam.WorldToCanvas(a + n * w0), cam.WorldToCanvas(a - n * w0),
                                      cam.WorldToCanvas(b - n * w1), cam.WorldToCanvas(b + n * w1)};
        glm::vec4 c0 = startColor + (endColor - startColor) * t0;
        glm::vec4 c1 = startColor + (endColor - startColor) * t1;
        if (tex && textureMode == TextureMode::Tile) {
            // This call takes one colour, so the segment gets the average of its two ends; the
            // running distance keeps the pattern continuous from one segment to the next.
            renderer.DrawQuadTiledCanvas(tex, c, {textureOffset.x, along / tile + textureOffset.y},
                                         {1.f + textureOffset.x, (along + len) / tile + textureOffset.y},
                                         (c0 + c1) * 0.5f, blend);
        } else {
            renderer.DrawQuadCanvasGradient(tex, c, {glm::vec2{0.f, t0}, {1.f, t0}, {1.f, t1}, {0.f, t1}},
                                            {c0, c0, c1, c1}, blend);
        }
        along += len;
    }
}

}  // namespace engine
