#pragma once
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <memory>
#include <string>

#include "engine/render/Texture.h"

namespace engine {

// An image on a texture with its on-canvas size. The texture may have more pixels than the
// sprite (rasterised at a higher scale for sharpness); size is always in canvas px.
class Sprite {
public:
    std::string name;                       // load path, e.g. "Sprites/coin"
    std::shared_ptr<Texture> texture;       // null: drawn as a flat quad in the tint colour
    glm::vec2 size{0.f, 0.f};               // px at 1:1 on the canvas
    glm::vec4 uvRect{0.f, 0.f, 1.f, 1.f};   // u0, v0 (top), u1, v1 (bottom) on the texture
    glm::vec2 pivot{0.5f, 0.5f};            // normalised, (0,0) bottom-left, (1,1) top-right
    float pixelsPerUnit = 100.f;
    glm::vec4 border{0.f, 0.f, 0.f, 0.f};   // 9-slice insets in px: left, bottom, right, top
    bool missing = false;                   // stand-in for an asset that failed to load

    // Size in world units (size / pixelsPerUnit).
    glm::vec2 worldSize() const { return size / pixelsPerUnit; }
    bool hasBorder() const { return border.x > 0 || border.y > 0 || border.z > 0 || border.w > 0; }

    // A sprite covering a whole texture, its size the texture's pixels divided by rasterScale.
    static std::shared_ptr<Sprite> FromTexture(std::shared_ptr<Texture> texture, std::string name = {},
                                               float rasterScale = 1.f);
};

using SpritePtr = std::shared_ptr<const Sprite>;

}  // namespace engine
