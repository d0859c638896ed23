#pragma once
#include <array>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/render/RenderTypes.h"
#include "engine/render/Sprite.h"
#include "engine/render/WorldRenderer.h"

namespace engine {

// Draws a sprite with its object's full world matrix: position, z rotation, and 3D rotations
// projected orthographically (a sprite turned about Y narrows like a spinning coin).
class SpriteRenderer : public WorldRenderer {
public:
    enum class DrawMode { Simple, Sliced, Tiled };

    SpritePtr sprite;
    glm::vec4 color{1.f, 1.f, 1.f, 1.f};
    bool flipX = false;
    bool flipY = false;
    BlendMode blend = BlendMode::Alpha;
    // Sliced/Tiled: the drawn size in world units (before the object's scale).
    DrawMode drawMode = DrawMode::Simple;
    glm::vec2 size{1.f, 1.f};

    void Draw(Renderer& renderer) override;
    // World-space corners as drawn (bottom-left, bottom-right, top-right, top-left).
    std::array<glm::vec2, 4> WorldCorners() const;
    // Local size in world units before the transform (sprite px / ppu, or `size`).
    glm::vec2 LocalSize() const;
};

}  // namespace engine
