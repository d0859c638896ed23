#pragma once
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/render/RenderTypes.h"
#include "engine/render/Sprite.h"
#include "engine/render/WorldRenderer.h"

namespace engine {

// A textured quad drawn before the world (starfields, nebulae). The texture repeats `tiling`
// times across the quad and is shifted by textureOffset with wrap, so tweening the offset
// scrolls it endlessly. Centred on the object, scaled by its world scale, no rotation.
class BackgroundQuad : public WorldRenderer {
public:
    SpritePtr sprite;
    glm::vec2 size{7.2f, 12.8f};     // world units
    glm::vec2 textureOffset{0.f, 0.f};  // in texture widths/heights; +y moves the image down
    glm::vec2 tiling{1.f, 1.f};
    glm::vec4 color{1.f, 1.f, 1.f, 1.f};
    BlendMode blend = BlendMode::Alpha;

    const glm::vec2& GetTextureOffset() const { return textureOffset; }
    void SetTextureOffset(const glm::vec2& o) { textureOffset = o; }

    bool isBackground() const override { return true; }
    void Draw(Renderer& renderer) override;
};

}  // namespace engine
