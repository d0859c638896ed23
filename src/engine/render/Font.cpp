/*
 * Loads fonts by path and size, measures text and turns strings into textures that are cached per
 * font. A render call first drops the cache if the renderer's generation changed, then hashes the
 * request and asks Lookup; on a miss it draws the text, uploads it and passes the texture to
 * Insert. The list is ordered by last use and the index points into it, so the two must change
 * together. The cache owns the textures: a returned pointer is good only until its entry is
 * evicted or cleared.
 */
#include "engine/render/Font.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <set>

#include "engine/render/Renderer.h"

namespace engine {

namespace {
// Looked up by (string_view, px) so that per-frame Display()/Body() calls build no strings.
struct FontKeyLess {
    using is_transparent = void;
    template <class A, class B>
    bool operator()(const A& a, const B& b) const {
        // Both sides become views, so a stored string and a caller's view compare without a copy,
        // by path first and then by size.
        return std::pair<std::string_view, int>(a.first, a.second) < std::pair<std::string_view, int>(b.first, b.second);
    }
};
using FontMap = std::map<std::pair<std::string, int>, std::unique_ptr<Font>, FontKeyLess>;

FontMap& Fonts() {
    static FontMap fonts;
    return fonts;
}

// Only looks: null means not loaded yet, not that the font is unusable.
Font* Find(std::string_view path, int px) {
    auto& fonts = Fonts();
    auto it = fonts.find(std::pair<std::string_view, int>(path, px));
    return it != fonts.end() ? it->second.get() : nullptr;
}

// Different requests may share a hash; Lookup compares the full request, so a collision costs a
// new rendering and never shows the wrong text.
uint64_t Hash(std::string_view text, int wrap, uint32_t rgba) {
    uint64_t h = 1469598103934665603ull;
    for (unsigned char ch : text) h = (h ^ ch) * 1099511628211ull;
    h = (h ^ static_cast<uint32_t>(wrap)) * 1099511628211ull;
    if (rgba != Font::kWhite) h = (h ^ rgba) * 1099511628211ull;
    return h;
}

bool EnsureTtf() {
    if (TTF_WasInit()) return true;
    if (TTF_Init() != 0) {
        spdlog::error("render: SDL_ttf cannot start: {}", TTF_GetError());
        return false;
    }
    return true;
}

TTF_Font* Open(const std::string& path, int px) {
    // Checked first so that Get can tell a missing file from one SDL_ttf rejects.
    if (!std::filesystem::exists(path)) return nullptr;
    return TTF_OpenFont(path.c_str(), px);
}
}  // namespace

Font::Font(TTF_Font* font, std::string path, int px) : font_(font), path_(std::move(path)), px_(px) {}

Font::~Font() {
    entries_.clear();
    index_.clear();
    // Once SDL_ttf has shut down, its fonts must not be closed any more, and this object may
    // outlive it in the static map.
    if (font_ && TTF_WasInit()) TTF_CloseFont(font_);
}

// Returns null only when SDL_ttf cannot start or no face opens at all. That result is not stored,
// so the next call tries again.
Font* Font::Get(const std::string& path, int px) {
    if (px <= 0) px = 1;
    if (Font* found = Find(path, px)) return found;
    if (!EnsureTtf()) return nullptr;
    std::string used = path;
    TTF_Font* f = Open(path, px);
    if (!f) {
        // One message per path, however many sizes are asked for.
        static std::set<std::string> reported;
        if (reported.insert(path).second)
            spdlog::error("render: font {} cannot be opened ({}); using a fallback face", path,
                          std::filesystem::exists(path) ? TTF_GetError() : "no such file");
        for (const char* alt : {kDisplayFallback, kBodyPath}) {
            if (path == alt) continue;
            if ((f = Open(alt, px))) {
                used = alt;
                break;
            }
        }
    }
    if (!f) return nullptr;
    auto font = std::make_unique<Font>(f, used, px);
    Font* raw = font.get();
    // Stored under the requested path even when a fallback was opened, so later calls find it
    // without trying the bad file again. The font itself keeps the path really used, for its error
    // messages.
    Fonts().emplace(std::make_pair(path, px), std::move(font));
    return raw;
}

Font* Font::Display(int px) {
    // The size is clamped as in Get, since the map holds the clamped value.
    if (Font* found = Find(kDisplayPath, px > 0 ? px : 1)) return found;
    return Get(kDisplayPath, px);
}

Font* Font::Body(int px) {
    if (Font* found = Find(kBodyPath, px > 0 ? px : 1)) return found;
    return Get(kBodyPath, px);
}

// Destroys the fonts, so pointers from Get, Display and Body are invalid afterwards. It has to run
// while SDL_ttf is still up, or the faces are not closed.
void Font::ShutdownAll() { Fonts().clear(); }

int Font::lineHeight() const { return font_ ? TTF_FontLineSkip(font_) : px_; }
int Font::ascent() const { return font_ ? TTF_FontAscent(font_) : px_; }

void Font::SetCapacity(size_t n) {
    // At least one entry must fit, because Insert returns a reference to the entry it has just
    // added.
    capacity_ = n < 1 ? 1 : n;
    while (entries_.size() > capacity_) {
        // The key is read from the entry, so the index is updated before the entry is removed. The
        // back of the list is the least recently used.
        index_.erase(entries_.back().key);
        entries_.pop_back();
    }
}

void Font::ClearCache() {
    entries_.clear();
    index_.clear();
}

glm::ivec2 Font::Measure(std::string_view utf8) const {
    // Empty text measures (0, 0); without a face, other text gets width 0 and a height of px_.
    if (!font_ || utf8.empty()) return {0, utf8.empty() ? 0 : lineHeight()};
    // The string must be NUL-terminated for SDL_ttf; measuring is not on a per-frame path that
    // cannot afford the copy, but keep short strings on the stack.
    char buf[256];
    int w = 0, h = 0;
    // Strictly less leaves room for the terminating NUL: up to 255 bytes use the buffer.
    if (utf8.size() < sizeof buf) {
        std::copy(utf8.begin(), utf8.end(), buf);
        buf[utf8.size()] = '\0';
        TTF_SizeUTF8(font_, buf, &w, &h);
    } else {
        std::string s(utf8);
        TTF_SizeUTF8(font_, s.c_str(), &w, &h);
    }
    return {w, h};
}

glm::ivec2 Font::MeasureWrapped(std::string_view utf8, int wrapWidth) const {
    // Greedy word wrap like SDL_ttf's: breaks at spaces, and always at '\n'.
    int lines = 0, widest = 0;
    size_t start = 0;
    // The comparison includes the end, so a trailing newline counts as one more empty line: "a\n"
    // has two lines, as the second pass starts at 2, the size of the text.
    while (start <= utf8.size()) {
        size_t nl = utf8.find('\n', start);
        std::string_view para = utf8.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
        size_t lineStart = 0;
        // Runs at least once, so an empty paragraph still takes up a line.
        do {
            size_t end = para.size();
            if (wrapWidth > 0 && Measure(para.substr(lineStart)).x > wrapWidth) {
                size_t best = std::string_view::npos;
                // Widens the line one space at a time and keeps the last break that still fits.
                for (size_t sp = para.find(' ', lineStart); sp != std::string_view::npos; sp = para.find(' ', sp + 1)) {
                    if (Measure(para.substr(lineStart, sp - lineStart)).x > wrapWidth) break;
                    best = sp;
                }
                if (best != std::string_view::npos) end = best;
            }
            widest = std::max(widest, Measure(para.substr(lineStart, end - lineStart)).x);
            ++lines;
            // Skips the space at the break: for "aa bb" broken at index 2, the next line starts at
            // 3.
            lineStart = end < para.size() ? end + 1 : para.size();
        } while (lineStart < para.size());
        if (nl == std::string_view::npos) break;
        start = nl + 1;
    }
    return {widest, lines * lineHeight()};
}

const Font::Entry* Font::Lookup(uint64_t key, std::string_view utf8, int wrap, uint32_t rgba, uint32_t outline,
                              int outlinePx) {
    auto it = index_.find(key);
    if (it == index_.end()) return nullptr;
    Entry& e = *it->second;
    if (e.text == utf8 && e.wrap == wrap && e.rgba == rgba && e.outline == outline && e.outlinePx == outlinePx) {
        ++hits_;
        // Moves the entry to the front as most recently used. splice relinks the node without
        // copying it, so the iterators in index_ stay valid.
        entries_.splice(entries_.begin(), entries_, it->second);
        return &e;
    }
    // A hash collision: the newer string takes the slot.
    entries_.erase(it->second);
    index_.erase(it);
    return nullptr;
}

// The text comes from scratch_, which the caller must have filled with the string it rendered. The
// key must not be in the index, which a failed Lookup guarantees.
const Font::Entry& Font::Insert(uint64_t key, int wrap, uint32_t rgba, uint32_t outline, int outlinePx,
                                std::shared_ptr<Texture> texture, int w, int h) {
    entries_.push_front(Entry{key, scratch_, wrap, rgba, outline, outlinePx, std::move(texture), w, h});
    index_[key] = entries_.begin();
    while (entries_.size() > capacity_) {
        index_.erase(entries_.back().key);
        entries_.pop_back();
    }
    return entries_.front();
}

Font::Rendered Font::Render(Renderer& renderer, std::string_view utf8, int wrapWidth, uint32_t rgba) {
    if (!font_ || utf8.empty()) return {};
    // Textures made under another renderer generation must not be handed out, so they are all
    // dropped before the lookup.
    if (generation_ != renderer.generation()) {
        ClearCache();
        generation_ = renderer.generation();
    }
    uint64_t key = Hash(utf8, wrapWidth, rgba);
    if (const Entry* e = Lookup(key, utf8, wrapWidth, rgba, 0, 0)) return {e->texture.get(), e->width, e->height};
    ++misses_;
    // SDL_ttf needs a terminated string, and Insert takes the entry's text from here.
    scratch_.assign(utf8);
    // The colour is packed as RRGGBBAA: 0xFF8000FF is red 255, green 128, blue 0, alpha 255.
    const SDL_Color white{static_cast<Uint8>(rgba >> 24), static_cast<Uint8>((rgba >> 16) & 0xFF),
                          static_cast<Uint8>((rgba >> 8) & 0xFF), static_cast<Uint8>(rgba & 0xFF)};
    // The plain call draws a single line, so a newline needs the wrapping one even without a
    // width; a width of 0 there breaks at newlines only.
    bool multiline = wrapWidth > 0 || scratch_.find('\n') != std::string::npos;
    SDL_Surface* s = multiline ? TTF_RenderUTF8_Blended_Wrapped(font_, scratch_.c_str(), white, static_cast<Uint32>(std::max(0, wrapWidth)))
                               : TTF_RenderUTF8_Blended(font_, scratch_.c_str(), white);
    if (!s) {
        spdlog::error("render: cannot render text \"{}\" in {}: {}", scratch_, path_, TTF_GetError());
        return {};
    }
    auto tex = Texture::FromSurface(renderer, s);
    int w = s->w, h = s->h;
    SDL_FreeSurface(s);
    // Failures are not cached, so the next call tries again.
    if (!tex) return {};
    const Entry& e = Insert(key, wrapWidth, rgba, 0, 0, std::move(tex), w, h);
    return {e.texture.get(), e.width, e.height};
}

Font::Rendered Font::RenderOutlined(Renderer& renderer, std::string_view utf8, int wrapWidth, uint32_t rgba,
                                    uint32_t outlineRgba, int outlinePx) {
    // Without an outline the request shares its cache entry with Render.
    if (outlinePx <= 0) return Render(renderer, utf8, wrapWidth, rgba);
    if (!font_ || utf8.empty()) return {};
    if (generation_ != renderer.generation()) {
        ClearCache();
        generation_ = renderer.generation();
    }
    uint64_t key = Hash(utf8, wrapWidth, rgba);
    key = (key ^ outlineRgba) * 1099511628211ull;
    key = (key ^ (static_cast<uint64_t>(outlinePx) << 40 | 0x0u)) * 1099511628211ull;
    if (const Entry* e = Lookup(key, utf8, wrapWidth, rgba, outlineRgba, outlinePx))
        return {e->texture.get(), e->width, e->height};
    ++misses_;
    scratch_.assign(utf8);
    // Only the alpha of this image is used, as coverage; the text and outline colours are mixed in
    // below.
    const SDL_Color white{255, 255, 255, 255};
    bool multiline = wrapWidth > 0 || scratch_.find('\n') != std::string::npos;
    SDL_Surface* raw = multiline ? TTF_RenderUTF8_Blended_Wrapped(font_, scratch_.c_str(), white, static_cast<Uint32>(std::max(0, wrapWidth)))
                                 : TTF_RenderUTF8_Blended(font_, scratch_.c_str(), white);
    // The fixed byte order R, G, B, A lets coverage read alpha at byte 3 of each pixel.
    SDL_Surface* glyphs = raw ? SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
    if (raw) SDL_FreeSurface(raw);
    if (!glyphs) {
        spdlog::error("render: cannot render text \"{}\" in {}: {}", scratch_, path_, TTF_GetError());
        return {};
    }
    // The outline reaches m pixels beyond the glyphs on each side: text of 40 by 20 with m = 2
    // needs 44 by 24.
    const int m = outlinePx, gw = glyphs->w, gh = glyphs->h, W = gw + 2 * m, H = gh + 2 * m;
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, W, H, 32, SDL_PIXELFORMAT_RGBA32);
    if (!out) {
        SDL_FreeSurface(glyphs);
        return {};
    }
    auto coverage = [&](int x, int y) -> float {  // glyph alpha at texel (x, y) of the glyph image
        // Shifted positions fall outside the glyph image near the border and count as empty.
        if (x < 0 || y < 0 || x >= gw || y >= gh) return 0.f;
        return static_cast<const Uint8*>(glyphs->pixels)[y * glyphs->pitch + x * 4 + 3] / 255.f;
    };
    // Diagonal copies are shifted by about m / sqrt(2) on each axis, so they lie about as far out
    // as the straight ones: m = 3 gives 2.
    const int d = static_cast<int>(std::lround(m * 0.70710678f));
    const int offsets[8][2] = {{m, 0}, {-m, 0}, {0, m}, {0, -m}, {d, d}, {-d, d}, {d, -d}, {-d, -d}};
    const float orgb[3] = {static_cast<float>(outlineRgba >> 24), static_cast<float>((outlineRgba >> 16) & 0xFF),
                           static_cast<float>((outlineRgba >> 8) & 0xFF)};
    const float oa = static_cast<float>(outlineRgba & 0xFF) / 255.f;
    const float trgb[3] = {static_cast<float>(rgba >> 24), static_cast<float>((rgba >> 16) & 0xFF),
                           static_cast<float>((rgba >> 8) & 0xFF)};
    const float ta = static_cast<float>(rgba & 0xFF) / 255.f;
    // The same as drawing the eight outline copies and then the text over them: "over" is
    // associative, so composing them first changes only the rounding.
    for (int y = 0; y < H; ++y) {
        auto* row = static_cast<Uint8*>(out->pixels) + y * out->pitch;
        for (int x = 0; x < W; ++x) {
            float clear = 1.f;
            // Multiplies what each copy lets through: two copies of 0.5 leave 0.25 clear, so the
            // outline's alpha is 0.75.
            for (const auto& o : offsets) clear *= 1.f - oa * coverage(x - m - o[0], y - m - o[1]);
            const float ao = 1.f - clear;
            const float at = ta * coverage(x - m, y - m);
            const float a = at + ao * (1.f - at);
            Uint8* px = row + x * 4;
            // Nothing covers this pixel, and the colour formula below would divide by zero.
            if (a <= 0.f) {
                px[0] = px[1] = px[2] = px[3] = 0;
                continue;
            }
            // Dividing by a gives straight colour, not premultiplied: with at = 0.5 and ao = 1, a
            // is 1 and the result is half text colour, half outline colour.
            for (int c = 0; c < 3; ++c)
                px[c] = static_cast<Uint8>(std::lround(std::clamp((trgb[c] * at + orgb[c] * ao * (1.f - at)) / a, 0.f, 255.f)));
            px[3] = static_cast<Uint8>(std::lround(a * 255.f));
        }
    }
    SDL_FreeSurface(glyphs);
    auto tex = Texture::FromSurface(renderer, out);
    SDL_FreeSurface(out);
    if (!tex) return {};
    const Entry& e = Insert(key, wrapWidth, rgba, outlineRgba, outlinePx, std::move(tex), W, H);
    return {e.texture.get(), e.width, e.height};
}

}  // namespace engine
