#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/render/Font.h"
#include "engine/render/Renderer.h"
#include "engine/ui/RectTransform.h"

namespace engine {

Font* Text::ResolveFont(int px) const {
    px = std::max(1, px);
    if (!fontPath.empty()) return Font::Get(fontPath, px);
    return font == FontKind::Display ? Font::Display(px) : Font::Body(px);
}

glm::vec2 Text::Measure(int px, float width) const {
    Font* f = ResolveFont(px);
    if (!f) return {0.f, 0.f};
    glm::ivec2 s = Multiline() ? f->MeasureWrapped(text, std::max(1, static_cast<int>(width))) : f->Measure(text);
    return glm::vec2(s);
}

glm::vec2 Text::PreferredSize() const { return Measure(fontSize, rectTransform().size().x); }

int Text::EffectiveFontSize() const {
    if (!bestFit || text.empty()) return fontSize;
    glm::vec2 box = rectTransform().size();
    if (fitFor_ == fontSize && fitRect_ == box && fitText_ == text) return fitSize_;
    int size = fontSize;
    const int lo = std::min(minFontSize, fontSize);
    auto fits = [&](int px) {
        glm::vec2 m = Measure(px, box.x);
        return m.x <= box.x + 0.5f && m.y <= box.y + 0.5f;
    };
    if (!fits(size)) {
        // Width grows about linearly with the size: jump near the answer, then step down.
        glm::vec2 m = Measure(size, box.x);
        float k = std::min(m.x > 0.f ? box.x / m.x : 1.f, m.y > 0.f ? box.y / m.y : 1.f);
        size = std::clamp(static_cast<int>(std::floor(static_cast<float>(size) * k)), lo, fontSize);
        while (size < fontSize && fits(size + 1)) ++size;
        while (size > lo && !fits(size)) --size;
    }
    fitText_ = text;
    fitFor_ = fontSize;
    fitRect_ = box;
    fitSize_ = size;
    return size;
}

void Text::Draw(Renderer& renderer, float groupAlpha) {
    if (text.empty()) return;
    glm::vec4 c = DrawColor(groupAlpha);
    if (c.a <= 0.f) return;
    Font* f = ResolveFont(EffectiveFontSize());
    if (!f) return;
    RectTransform& rt = rectTransform();
    CanvasRect r = rt.rect();
    glm::vec3 s = rt.transform().lossyScale();
    float scale = std::abs(s.x);
    if (scale <= 1e-4f) return;
    glm::vec2 align{hAlign == HAlign::Left ? 0.f : hAlign == HAlign::Center ? 0.5f : 1.f,
                    vAlign == VAlign::Top ? 0.f : vAlign == VAlign::Middle ? 0.5f : 1.f};
    glm::vec2 pos{r.x + r.w * align.x, r.y + r.h * align.y};
    int wrapWidth = Multiline() ? std::max(1, static_cast<int>(rt.size().x)) : 0;
    const float alphaK = c.a;
    if (shadow) {
        glm::vec4 sc = shadowColor;
        sc.a *= alphaK;
        renderer.DrawText(*f, text, pos + shadowOffset * scale, sc, align, scale, wrapWidth);
    }
    if (outline && outlineWidth > 0.f) {
        glm::vec4 oc = outlineColor;
        oc.a *= alphaK;
        const float w = outlineWidth * scale, d = w * 0.7071f;
        const glm::vec2 offsets[8] = {{w, 0}, {-w, 0}, {0, w}, {0, -w}, {d, d}, {-d, d}, {d, -d}, {-d, -d}};
        for (auto o : offsets) renderer.DrawText(*f, text, pos + o, oc, align, scale, wrapWidth);
    }
    renderer.DrawText(*f, text, pos, c, align, scale, wrapWidth);
}

}  // namespace engine
