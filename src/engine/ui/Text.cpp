/*
 * Turns a label's source text into the string on screen, finds a font size that fits its box,
 * breaks it into lines and draws them. Shown supplies the translated and formatted string to both
 * measuring and drawing, and SplitLines gives both the same line breaks. Sizes are worked out in
 * unscaled px; Draw applies the object's scale at the end.
 */
#include "engine/ui/Text.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/render/Font.h"
#include "engine/render/Renderer.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {
// "12:30" has no letters and so skips the catalogue lookup, while "x2" goes through it. The bytes
// are read as unsigned because isalpha is undefined for negative values.
bool HasLetters(std::string_view s) {
    // Any byte of a multi-byte UTF-8 character counts: such texts are words, not numbers.
    for (unsigned char c : s)
        if (std::isalpha(c) || c >= 0x80) return true;
    return false;
}
}  // namespace

const std::string& Text::Shown() const {
    const unsigned gen = Catalogue::generation();
    // The inputs are compared on each call, so fields can be assigned directly without a
    // notification. The returned reference is to the cache, and its content changes when a later
    // call rebuilds it.
    if (gen == shownGeneration_ && translate == shownTranslated_ && text == shownFor_ && args == shownArgs_)
        return shown_;
    // The pattern may be a view into text, so it is copied or formatted into shown_ at once.
    // Without args it is not passed through Format.
    std::string_view pattern = translate && HasLetters(text) ? Catalogue::Translate(text) : std::string_view(text);
    shown_ = args.empty() ? std::string(pattern) : Catalogue::Format(pattern, args, translate);
    shownFor_ = text;
    shownArgs_ = args;
    shownGeneration_ = gen;
    shownTranslated_ = translate;
    return shown_;
}

// A fontPath wins over the font kind. The result can be null, which Measure and Draw check for.
Font* Text::ResolveFont(int px) const {
    px = std::max(1, px);
    if (!fontPath.empty()) return Font::Get(fontPath, px);
    return font == FontKind::Display ? Font::Display(px) : Font::Body(px);
}

glm::vec2 Text::Measure(int px, float width) const {
    Font* f = ResolveFont(px);
    if (!f) return {0.f, 0.f};
    const std::string& shown = Shown();
    if (!Multiline()) return glm::vec2(f->Measure(shown));
    float widest = 0.f;
    // The width is raised to at least 1 because SplitLines takes 0 as "do not wrap".
    const auto lines = SplitLines(*f, shown, std::max(1, static_cast<int>(width)));
    for (std::string_view line : lines) widest = std::max(widest, static_cast<float>(f->Measure(line).x));
    return {widest, static_cast<float>(f->lineHeight() * static_cast<int>(lines.size()))};
}

glm::vec2 Text::PreferredSize() const { return Measure(fontSize, rectTransform().size().x); }

bool Text::Fits() const {
    const glm::vec2 box = rectTransform().size();
    const glm::vec2 m = Measure(EffectiveFontSize(), box.x);
    return m.x <= box.x + 0.5f && m.y <= box.y + 0.5f;
}

int Text::EffectiveFontSize() const {
    const std::string& shown = Shown();
    if (!bestFit || shown.empty()) return fontSize;
    glm::vec2 box = rectTransform().size();
    if (fitFor_ == fontSize && fitRect_ == box && fitText_ == shown) return fitSize_;
    int size = fontSize;
    // Keeps the clamp below valid when minFontSize is larger than fontSize; the size then stays at
    // fontSize.
    const int lo = std::min(minFontSize, fontSize);
    auto fits = [&](int px) {
        glm::vec2 m = Measure(px, box.x);
        return m.x <= box.x + 0.5f && m.y <= box.y + 0.5f;
    };
    if (!fits(size)) {
        // Width grows about linearly with the size: jump near the answer, then step down.
        glm::vec2 m = Measure(size, box.x);
        // The tighter axis decides. A 300x48 text at size 40 in a 200x50 box gives k = 200/300, so
        // 40 becomes 26. Wrapping makes this an estimate, so the loops then step up while the next
        // size fits and down while the current one does not, ending at lo even if that is still
        // too big.
        float k = std::min(m.x > 0.f ? box.x / m.x : 1.f, m.y > 0.f ? box.y / m.y : 1.f);
        size = std::clamp(static_cast<int>(std::floor(static_cast<float>(size) * k)), lo, fontSize);
        while (size < fontSize && fits(size + 1)) ++size;
        while (size > lo && !fits(size)) --size;
    }
    fitText_ = shown;
    fitFor_ = fontSize;
    fitRect_ = box;
    fitSize_ = size;
    return size;
}

// Breaks at newlines and, when wrapWidth is positive, at the last space whose preceding text still
// fits. The lines are views into the given text, which must outlive them. An empty paragraph still
// yields a line, so "a\n\nb" gives three and an empty text gives one.
std::vector<std::string_view> Text::SplitLines(const Font& font, std::string_view text, int wrapWidth) {
    std::vector<std::string_view> lines;
    size_t start = 0;
    while (true) {
        size_t nl = text.find('\n', start);
        std::string_view para = text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
        size_t lineStart = 0;
        do {
            size_t end = para.size();
            if (wrapWidth > 0 && font.Measure(para.substr(lineStart)).x > wrapWidth) {
                size_t best = std::string_view::npos;
                for (size_t sp = para.find(' ', lineStart); sp != std::string_view::npos; sp = para.find(' ', sp + 1)) {
                    if (font.Measure(para.substr(lineStart, sp - lineStart)).x > wrapWidth) break;
                    best = sp;
                }
                // A space at the very start of a line is not taken as a break, since it would
                // produce an empty line.
                if (best != std::string_view::npos && best > lineStart) end = best;
            }
            lines.push_back(para.substr(lineStart, end - lineStart));
            // Skips the space that was broken at: cutting "one two three" at index 7 starts the
            // next line at 8, on "three".
            lineStart = end < para.size() ? end + 1 : para.size();
        } while (lineStart < para.size());
        if (nl == std::string_view::npos) break;
        start = nl + 1;
    }
    return lines;
}

void Text::Draw(Renderer& renderer, float groupAlpha) {
    const std::string& shown = Shown();
    if (shown.empty()) return;
    glm::vec4 c = DrawColor(groupAlpha);
    if (c.a <= 0.f) return;
    Font* f = ResolveFont(EffectiveFontSize());
    if (!f) return;
    RectTransform& rt = rectTransform();
    CanvasRect r = rt.rect();
    glm::vec3 s = rt.transform().lossyScale();
    // The font is sized in unscaled px while rect() already includes the scale, so glyphs, shadow
    // offset and line height are multiplied by it here.
    float scale = std::abs(s.x);
    if (scale <= 1e-4f) return;
    glm::vec2 align{hAlign == HAlign::Left ? 0.f : hAlign == HAlign::Center ? 0.5f : 1.f,
                    vAlign == VAlign::Top ? 0.f : vAlign == VAlign::Middle ? 0.5f : 1.f};
    // The same fraction picks the point in the box and is passed on as the text's own alignment:
    // with x = 100, w = 200 and centring, the point is 200 and the fraction 0.5.
    glm::vec2 pos{r.x + r.w * align.x, r.y + r.h * align.y};
    const float alphaK = c.a;
    glm::vec4 sc = shadowColor;
    // The shadow fades along with the text: at text alpha 0.5, a shadow alpha of 0.6 becomes 0.3.
    sc.a *= alphaK;
    auto drawLine = [&](std::string_view line, glm::vec2 at, glm::vec2 a) {
        if (line.empty()) return;
        if (shadow) renderer.DrawText(*f, line, at + shadowOffset * scale, sc, a, scale, 0);
        // The outline and the text come as one picture, composed once: one blit a frame, not nine.
        if (outline && outlineWidth > 0.f)
            renderer.DrawTextOutlined(*f, line, at, c, outlineColor, outlineWidth, a, scale, 0);
        else
            renderer.DrawText(*f, line, at, c, a, scale, 0);
    };
    if (!Multiline()) {
        drawLine(shown, pos, align);
        return;
    }
    // Lines one under another, each placed by the horizontal alignment; the block by the vertical one.
    const auto lines = SplitLines(*f, shown, std::max(1, static_cast<int>(rt.size().x)));
    const float lineH = static_cast<float>(f->lineHeight()) * scale;
    // Three lines of 40 in a box 200 high leave 80, so middle alignment starts 40 below the top. A
    // block taller than the box gives a negative remainder and, when centred, spills equally above
    // and below.
    float y = r.y + (r.h - lineH * static_cast<float>(lines.size())) * align.y;
    for (std::string_view line : lines) {
        // y is the top of the line, hence the vertical fraction 0; the block's vertical alignment
        // is already in the starting y.
        drawLine(line, {pos.x, y}, {align.x, 0.f});
        y += lineH;
    }
}

}  // namespace engine
