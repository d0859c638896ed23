#pragma once
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <vector>

#include "engine/render/RenderTypes.h"
#include "engine/render/Sprite.h"
#include "engine/render/WorldRenderer.h"

namespace engine {

// A strip through two or more points, width and colour interpolated from start to end.
// With a texture in Tile mode the texture repeats along the line every `tileLength` world
// units (0: keep the texture's aspect at the line's width), scrolled by textureOffset (x across, y along) with wrap.
class LineRenderer : public WorldRenderer {
public:
    enum class TextureMode { Stretch, Tile };

    bool useWorldSpace = true;
    float startWidth = 0.1f;
    float endWidth = 0.1f;
    glm::vec4 startColor{1.f, 1.f, 1.f, 1.f};
    glm::vec4 endColor{1.f, 1.f, 1.f, 1.f};
    SpritePtr texture;
    TextureMode textureMode = TextureMode::Stretch;
    float tileLength = 0.f;
    glm::vec2 textureOffset{0.f, 0.f};
    BlendMode blend = BlendMode::Alpha;

    int positionCount() const { return static_cast<int>(positions_.size()); }
    void SetPositionCount(int n);
    void SetPosition(int index, const glm::vec3& p);
    glm::vec3 GetPosition(int index) const;
    void SetPositions(const std::vector<glm::vec3>& points);
    void SetWidth(float w) { startWidth = endWidth = w; }
    void SetColor(const glm::vec4& c) { startColor = endColor = c; }

    void Draw(Renderer& renderer) override;

private:
    std::vector<glm::vec3> positions_;
    std::vector<glm::vec2> worldScratch_;
};

}  // namespace engine
