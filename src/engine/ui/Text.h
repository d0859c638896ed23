#pragma once
#include <glm/vec2.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Catalogue.h"
#include "engine/ui/Graphic.h"

namespace engine {

class Font;

// A label in the element's rect. Single line unless wrap is set or the text holds a newline.
// bestFit shrinks the size (down to minFontSize) until the text fits the rect. The outline
// and shadow keep it readable over busy art. Not a raycast target by default.
// `text` is the English text (a pattern when `args` give its placeholders' values); what is drawn
// is its translation in the catalogue in use. Texts with no letters (numbers, "12:30") and labels
// with `translate` off (names a player chose) are shown as they are.
class Text : public Graphic {
public:
    enum class FontKind { Body, Display };
    enum class HAlign { Left, Center, Right };
    enum class VAlign { Top, Middle, Bottom };

    Text() { raycastTarget = false; }

    std::string text;
    Catalogue::Args args;
    bool translate = true;
    FontKind font = FontKind::Body;
    std::string fontPath;  // overrides `font` when set
    int fontSize = 32;     // px
    HAlign hAlign = HAlign::Center;
    VAlign vAlign = VAlign::Middle;
    bool wrap = false;
    bool bestFit = false;
    int minFontSize = 14;
    bool outline = false;
    glm::vec4 outlineColor{0.07f, 0.055f, 0.18f, 0.9f};
    float outlineWidth = 2.f;  // px
    bool shadow = false;
    glm::vec4 shadowColor{0.f, 0.f, 0.f, 0.5f};
    glm::vec2 shadowOffset{2.f, 3.f};  // canvas px, y down

    // The English text with its placeholders filled in.
    std::string GetText() const { return args.empty() ? text : Catalogue::Format(text, args); }
    void SetText(std::string t) {
        text = std::move(t);
        args.clear();
    }
    // A pattern such as "LEVEL {level}" with its values: the translation moves them as it needs.
    void SetText(std::string pattern, Catalogue::Args values) {
        text = std::move(pattern);
        args = std::move(values);
    }
    // What is drawn: the translated text with its placeholders filled in.
    const std::string& Shown() const;

    // The size drawn at after best fit.
    int EffectiveFontSize() const;
    // The text's size in px at fontSize (one line, or wrapped at the rect width).
    glm::vec2 PreferredSize() const;
    Font* ResolveFont(int px) const;
    // Whether what is drawn fits its rect at the size it is drawn at (within half a px).
    bool Fits() const;
    // The text broken into the lines it is drawn as: at each '\n', and greedily at spaces so
    // no line is wider than wrapWidth px (0: no width limit). Each line is aligned on its own.
    static std::vector<std::string_view> SplitLines(const Font& font, std::string_view text, int wrapWidth);

    void Draw(Renderer& renderer, float groupAlpha) override;

private:
    bool Multiline() const { return wrap || Shown().find('\n') != std::string::npos; }
    glm::vec2 Measure(int px, float width) const;

    // Translation cache: valid while the text, its values and the catalogue in use stay the same.
    mutable std::string shownFor_;
    mutable Catalogue::Args shownArgs_;
    mutable unsigned shownGeneration_ = 0;
    mutable bool shownTranslated_ = true;
    mutable std::string shown_;
    // Best-fit cache: valid while these inputs stay the same.
    mutable std::string fitText_;
    mutable int fitFor_ = -1;
    mutable glm::vec2 fitRect_{-1.f};
    mutable int fitSize_ = 0;
};

}  // namespace engine
