/*
 * Builds a sprite over a whole texture; a null texture leaves the size at zero.
 */
#include "engine/render/Sprite.h"

namespace engine {

std::shared_ptr<Sprite> Sprite::FromTexture(std::shared_ptr<Texture> texture, std::string name, float rasterScale) {
    auto s = std::make_shared<Sprite>();
    s->name = std::move(name);
    if (rasterScale <= 0.f) rasterScale = 1.f;
    // Must read the texture before the move below; 200 px at rasterScale 2 gives 100.
    if (texture) s->size = glm::vec2(texture->width(), texture->height()) / rasterScale;
    s->texture = std::move(texture);
    return s;
}

}  // namespace engine
