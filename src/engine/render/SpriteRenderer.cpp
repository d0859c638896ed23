/*
 * Turns a sprite, its colour, its flips and its draw mode into geometry for the renderer. Draw
 * takes one of three paths: a tiled quad, a nine-part mesh that keeps the borders at their own
 * width, or a plain quad, which also serves when the conditions for the other two do not hold.
 * Each path lays out corners around the pivot in local units and passes them through the object's
 * world matrix. The tiled and sliced paths convert to canvas coordinates here, while the plain one
 * hands world corners to DrawQuad.
 */
#include "engine/render/SpriteRenderer.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/render/Renderer.h"

namespace engine {

namespace {
SDL_Color ToSdl(const glm::vec4& c) {
    // Clamping comes before the cast, so a channel out of range saturates instead of wrapping: 1.2
    // gives 255, and 0.5 gives 128.
    auto b = [](float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); };
    return {b(c.r), b(c.g), b(c.b), b(c.a)};
}
}  // namespace

glm::vec2 SpriteRenderer::LocalSize() const {
    if (drawMode != DrawMode::Simple) return size;
    return sprite ? sprite->worldSize() : glm::vec2(0.f);
}

std::array<glm::vec2, 4> SpriteRenderer::WorldCorners() const {
    glm::vec2 s = LocalSize();
    glm::vec2 pivot = sprite ? sprite->pivot : glm::vec2(0.5f);
    // Puts the pivot at the local origin, so the object turns about it. A 2x1 sprite with pivot
    // 0.5, 0.5 runs from -1 to 1 across and from -0.5 to 0.5 up.
    float x0 = -pivot.x * s.x, x1 = (1.f - pivot.x) * s.x;
    float y0 = -pivot.y * s.y, y1 = (1.f - pivot.y) * s.y;
    // Orthographic projection of the full 3D pose: drop z after the transform.
    glm::mat4 m = transform().localToWorldMatrix();
    auto at = [&](float x, float y) { return glm::vec2(m * glm::vec4(x, y, 0.f, 1.f)); };
    return {at(x0, y0), at(x1, y0), at(x1, y1), at(x0, y1)};
}

void SpriteRenderer::Draw(Renderer& renderer) {
    if (!sprite) return;
    const glm::vec4& r = sprite->uvRect;
    float u0 = flipX ? r.z : r.x, u1 = flipX ? r.x : r.z;
    float v0 = flipY ? r.w : r.y, v1 = flipY ? r.y : r.w;  // v0 is the top
    const Texture* tex = sprite->texture.get();

    if (drawMode == DrawMode::Tiled && sprite->worldSize().x > 0.f && sprite->worldSize().y > 0.f) {
        auto w = WorldCorners();
        const Camera& cam = renderer.camera();
        // WorldCorners starts at the bottom left; reading it backwards gives top left, top right,
        // bottom right, bottom left, which matches uvMin at the top left.
        std::array<glm::vec2, 4> c = {cam.WorldToCanvas(w[3]), cam.WorldToCanvas(w[2]), cam.WorldToCanvas(w[1]),
                                      cam.WorldToCanvas(w[0])};
        // A 5x2 area with a 2x2 sprite takes 2.5x1 repeats, so the last tile may be cut. A flip
        // runs the range from the far end back to 0.
        glm::vec2 reps = size / sprite->worldSize();
        glm::vec2 uvMin{flipX ? reps.x : 0.f, flipY ? reps.y : 0.f};
        glm::vec2 uvMax{flipX ? 0.f : reps.x, flipY ? 0.f : reps.y};
        renderer.DrawQuadTiledCanvas(tex, c, uvMin, uvMax, color, blend);
        return;
    }
    if (drawMode == DrawMode::Sliced && sprite->hasBorder() && sprite->size.x > 0.f && sprite->size.y > 0.f) {
        glm::vec2 s = size;
        float ppu = sprite->pixelsPerUnit > 0.f ? sprite->pixelsPerUnit : 100.f;
        glm::vec4 b = sprite->border / ppu;  // left, bottom, right, top in world units
        // Borders wider than the drawn size shrink together: left 1 and right 2 in a width of 2
        // are scaled by 2/3, so the inner edges meet instead of crossing.
        float fx = (b.x + b.z) > s.x ? s.x / (b.x + b.z) : 1.f;
        float fy = (b.y + b.w) > s.y ? s.y / (b.y + b.w) : 1.f;
        glm::vec2 p = sprite->pivot;
        float x0 = -p.x * s.x, x3 = (1.f - p.x) * s.x, y0 = -p.y * s.y, y3 = (1.f - p.y) * s.y;
        float xs[4] = {x0, x0 + b.x * fx, x3 - b.z * fx, x3};
        float ys[4] = {y3, y3 - b.w * fy, y0 + b.y * fy, y0};  // top row first, like the uvs
        float du = u1 - u0, dv = v1 - v0;
        // The uvs take the unshrunk border in sprite pixels. du and dv carry a sign, so the same
        // sums step inwards when a flip has swapped the ends.
        float us[4] = {u0, u0 + du * sprite->border.x / sprite->size.x, u1 - du * sprite->border.z / sprite->size.x, u1};
        float vs[4] = {v0, v0 + dv * sprite->border.w / sprite->size.y, v1 - dv * sprite->border.y / sprite->size.y, v1};
        glm::mat4 m = transform().localToWorldMatrix();
        const Camera& cam = renderer.camera();
        SDL_Color col = ToSdl(color);
        SDL_Vertex v[16];
        for (int j = 0; j < 4; ++j)
            for (int i = 0; i < 4; ++i) {
                glm::vec2 c = cam.WorldToCanvas(glm::vec2(m * glm::vec4(xs[i], ys[j], 0.f, 1.f)));
                v[j * 4 + i] = SDL_Vertex{{c.x, c.y}, col, {us[i], vs[j]}};
            }
        int idx[54];
        int n = 0;
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i) {
                int a = j * 4 + i;
                // Two triangles per cell of the 4x4 grid: cell 0 gives 0, 1, 5 and 0, 5, 4. Nine
                // cells of six fill the 54 indices.
                for (int k : {a, a + 1, a + 5, a, a + 5, a + 4}) idx[n++] = k;
            }
        renderer.DrawGeometry(tex, v, idx, blend);
        return;
    }
    renderer.DrawQuad(tex, WorldCorners(), {glm::vec2{u0, v1}, {u1, v1}, {u1, v0}, {u0, v0}}, color, blend);
}

}  // namespace engine
