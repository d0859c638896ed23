#pragma once
#include "engine/render/Sprite.h"
#include "engine/ui/Graphic.h"

namespace engine {

// A sprite in the element's rect. Simple stretches it (or fits it, with preserveAspect);
// Sliced keeps the sprite's border at its px size and stretches the middle; Filled shows
// fillAmount of it, cut horizontally, vertically or as a clock sweep. No sprite draws a flat
// colour.
class Image : public Graphic {
public:
    enum class Type { Simple, Sliced, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial360 };
    // Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top.
    // Radial360: 0 bottom, 1 right, 2 top, 3 left.
    enum class FillOrigin { Left = 0, Right = 1, Bottom = 0, Top = 1 };
    enum class Origin360 { Bottom = 0, Right = 1, Top = 2, Left = 3 };

    SpritePtr sprite;
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    float fillAmount = 1.f;
    int fillOrigin = 0;
    bool fillClockwise = true;
    bool preserveAspect = false;

    void SetSprite(SpritePtr s) { sprite = std::move(s); }
    float GetFillAmount() const { return fillAmount; }
    void SetFillAmount(float f);

    // Desaturated and dimmed (the disabled look), using the sprite's greyscale copy.
    void SetGrey(bool grey) { grey_ = grey; }
    bool grey() const { return grey_; }

    // Sizes the rect to the sprite's px size.
    void SetNativeSize();

    void Draw(Renderer& renderer, float groupAlpha) override;

private:
    const Sprite* DrawSprite();
    void DrawSimple(Renderer& r, const Sprite* s, const glm::vec4& color);
    void DrawSliced(Renderer& r, const Sprite* s, const glm::vec4& color);
    void DrawFilled(Renderer& r, const Sprite* s, const glm::vec4& color);
    void DrawRadial(Renderer& r, const Sprite* s, const glm::vec4& color);

    bool grey_ = false;
    SpritePtr greySource_;
    SpritePtr greySprite_;
};

}  // namespace engine
