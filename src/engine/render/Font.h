#pragma once
#include <cstdint>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/render/Texture.h"

typedef struct _TTF_Font TTF_Font;

namespace engine {

class Renderer;

// One SDL_ttf face at one px size, with an LRU cache of rendered strings (keyed by text and
// wrap width; the face fixes the size) so that drawing the same texts every frame allocates nothing.
class Font {
public:
    static constexpr const char* kDisplayPath = "/usr/share/fonts/opentype/league-spartan/LeagueSpartan-Bold.otf";
    static constexpr const char* kDisplayFallback = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
    static constexpr const char* kBodyPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    static constexpr size_t kDefaultCacheCapacity = 256;

    // Cached by (path, px). A missing file logs one error and falls back to the body font (then
    // to any default face); returns null only if no font at all can be opened.
    static Font* Get(const std::string& path, int px);
    static Font* Display(int px);  // titles and numbers
    static Font* Body(int px);     // plain text
    // Closes every font (and their cached textures).
    static void ShutdownAll();

    struct Rendered {
        const Texture* texture = nullptr;  // null for empty text or failure
        int width = 0;                     // px
        int height = 0;
    };

    // White texture of the string (tint it with the vertex colour, as Renderer::DrawText does,
    // so colour and alpha changes reuse it). wrapWidth > 0 wraps at that many px; '\n' always
    // breaks. Valid until evicted, i.e. until capacity() other strings have been rendered.
    Rendered Render(Renderer& renderer, std::string_view utf8, int wrapWidth = 0) {
        return Render(renderer, utf8, wrapWidth, kWhite);
    }
    // The same, already in colour 0xRRGGBBAA (cached separately): a blit of it needs no tint,
    // which the software renderer does many times faster.
    static constexpr uint32_t kWhite = 0xFFFFFFFFu;
    Rendered Render(Renderer& renderer, std::string_view utf8, int wrapWidth, uint32_t rgba);
    // The string in `rgba` over an outline `outlinePx` wide in `outlineRgba` (eight copies
    // around it), composed once into one texture that is outlinePx larger on every side:
    // outlined labels cost one blit a frame instead of nine. Cached like the others.
    Rendered RenderOutlined(Renderer& renderer, std::string_view utf8, int wrapWidth, uint32_t rgba,
                            uint32_t outlineRgba, int outlinePx);
    // Size in px of one line of text (no renderer needed).
    glm::ivec2 Measure(std::string_view utf8) const;
    // Size of wrapped text.
    glm::ivec2 MeasureWrapped(std::string_view utf8, int wrapWidth) const;

    const std::string& path() const { return path_; }
    int size() const { return px_; }
    int lineHeight() const;
    int ascent() const;
    TTF_Font* ttf() const { return font_; }

    size_t capacity() const { return capacity_; }
    void SetCapacity(size_t n);
    size_t cachedCount() const { return entries_.size(); }
    long long cacheHits() const { return hits_; }
    long long cacheMisses() const { return misses_; }
    void ClearCache();

    Font(TTF_Font* font, std::string path, int px);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

private:
    struct Entry {
        uint64_t key;
        std::string text;
        int wrap;
        uint32_t rgba;
        uint32_t outline;
        int outlinePx;
        std::shared_ptr<Texture> texture;
        int width, height;
    };
    TTF_Font* font_;
    std::string path_;
    int px_;
    size_t capacity_ = kDefaultCacheCapacity;
    unsigned generation_ = 0;
    std::list<Entry> entries_;  // most recently used first
    std::unordered_map<uint64_t, std::list<Entry>::iterator> index_;
    long long hits_ = 0, misses_ = 0;
    const Entry* Lookup(uint64_t key, std::string_view utf8, int wrap, uint32_t rgba, uint32_t outline, int outlinePx);
    const Entry& Insert(uint64_t key, int wrap, uint32_t rgba, uint32_t outline, int outlinePx,
                        std::shared_ptr<Texture> texture, int w, int h);
    std::string scratch_;
};

}  // namespace engine
