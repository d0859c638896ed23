/*
 * Owns an SDL texture whose life is tied to its renderer, and works out from the source pixels how
 * little of it needs drawing. FromSurface uploads at once, while Deferred keeps a loader that
 * sdl() runs through Materialise on first use. Both ways end in Analyse, which reads the surface
 * and so must run before the surface is freed. Each use of the SDL texture first asks whether the
 * renderer still lives, as SDL frees the textures together with it.
 */
#include "engine/render/Texture.h"

#include <SDL2/SDL.h>
#include <spdlog/spdlog.h>

#include <algorithm>

#include "engine/render/Renderer.h"

namespace engine {

namespace {
// True when no pixel is translucent. Only 32-bit surfaces are scanned; others count as not opaque.
bool IsOpaque(SDL_Surface* s) {
    const SDL_PixelFormat* f = s->format;
    if (SDL_HasColorKey(s)) return false;
    if (f->Amask == 0) return f->BytesPerPixel >= 2;  // no alpha channel and no palette
    if (f->BytesPerPixel != 4) return false;
    if (SDL_MUSTLOCK(s) && SDL_LockSurface(s) != 0) return false;
    bool opaque = true;
    const Uint32 a = f->Amask;
    for (int y = 0; y < s->h && opaque; ++y) {
        // Rows are stepped by pitch, not by width times four, because SDL may pad them.
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
        Uint32 all = a;
        // ANDing the row keeps an alpha bit only if every pixel has it, so a single pixel below
        // full alpha shows. The outer loop then stops after that row.
        for (int x = 0; x < s->w; ++x) all &= row[x];
        opaque = (all & a) == a;
    }
    if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
    return opaque;
}
// Neither counter is guarded by a lock, so textures are to be made on one thread.
unsigned long long g_serial = 0;
unsigned long long g_uploaded = 0;

// The bounding rect of pixels with any alpha, for small 32-bit textures with an alpha channel;
// the whole surface for anything else.
TexelRect ContentRect(SDL_Surface* s) {
    const TexelRect whole{0, 0, s->w, s->h};
    const SDL_PixelFormat* f = s->format;
    if (s->w * s->h > 512 * 512 || f->BytesPerPixel != 4 || f->Amask == 0 || SDL_HasColorKey(s)) return whole;
    if (SDL_MUSTLOCK(s) && SDL_LockSurface(s) != 0) return whole;
    int x0 = s->w, y0 = s->h, x1 = -1, y1 = -1;
    for (int y = 0; y < s->h; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
        int first = -1, last = -1;
        for (int x = 0; x < s->w; ++x)
            if (row[x] & f->Amask) {
                first = x;
                break;
            }
        if (first < 0) continue;
        // Scans back from the right edge and ends at `first` at the latest, which is known to be
        // visible, so `last` is set and the pixels between are not read.
        for (int x = s->w - 1; x >= first; --x)
            if (row[x] & f->Amask) {
                last = x;
                break;
            }
        x0 = std::min(x0, first), x1 = std::max(x1, last);
        // Rows come from top to bottom, so the newest visible row is the lowest one and needs no
        // max.
        y0 = std::min(y0, y), y1 = y;
    }
    if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
    // x1 still has its starting value when no row held a visible pixel.
    if (x1 < 0) return {0, 0, 0, 0};
    // Both ends are inclusive, hence the 1: columns 3 to 7 are 5 wide.
    return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

// Tiles of kTile texels with any visible pixel (or one next to them), as runs along each row;
// empty when the texture is small or more than a third of it would be drawn anyway.
std::vector<TexelRect> VisibleRects(SDL_Surface* s) {
    constexpr int kTile = 16;
    const SDL_PixelFormat* f = s->format;
    if (s->w * s->h < 256 * 256 || f->BytesPerPixel != 4 || f->Amask == 0 || SDL_HasColorKey(s)) return {};
    if (SDL_MUSTLOCK(s) && SDL_LockSurface(s) != 0) return {};
    // Rounded up so that a partial tile at the edge counts: 260 texels across need 17 tiles.
    const int cols = (s->w + kTile - 1) / kTile, rows = (s->h + kTile - 1) / kTile;
    std::vector<unsigned char> mark(static_cast<size_t>(cols) * static_cast<size_t>(rows), 0);
    long long visible = 0;
    const long long limit = static_cast<long long>(s->w) * s->h / 3;
    // Past the limit the answer is the empty list whatever follows, so the scan stops and the
    // half-filled marks are thrown away below.
    for (int y = 0; y < s->h && visible <= limit; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < s->w; ++x) {
            if (!(row[x] & f->Amask)) continue;
            ++visible;
            // Linear filtering reaches one texel out: the neighbours' tiles count too.
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    // A visible pixel at x = 15 marks tile 0 and, through its neighbour at 16,
                    // tile 1.
                    const int tx = (x + dx) / kTile, ty = (y + dy) / kTile;
                    if (x + dx >= 0 && y + dy >= 0 && tx < cols && ty < rows) mark[static_cast<size_t>(ty * cols + tx)] = 1;
                }
        }
    }
    if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
    if (visible > limit) return {};
    std::vector<TexelRect> rects;
    size_t marked = 0;
    for (int ty = 0; ty < rows; ++ty)
        for (int tx = 0; tx < cols;) {
            if (!mark[static_cast<size_t>(ty * cols + tx)]) {
                ++tx;
                continue;
            }
            int end = tx;
            while (end < cols && mark[static_cast<size_t>(ty * cols + end)]) ++end;
            marked += static_cast<size_t>(end - tx);
            const int x0 = tx * kTile, y0 = ty * kTile;
            // The last tile is cut to the surface: at a width of 260 the one starting at 256 is 4
            // wide.
            rects.push_back({x0, y0, std::min(end * kTile, s->w) - x0, std::min(y0 + kTile, s->h) - y0});
            tx = end;
        }
    // Judged again by tiles, since a few scattered pixels can pass the pixel limit and still touch
    // most of the area.
    if (marked * 3 > mark.size()) return {};
    // An empty list tells the caller to draw the whole texture, so "nothing to draw" needs a rect
    // of no size.
    if (rects.empty()) rects.push_back({0, 0, 0, 0});  // nothing visible at all
    return rects;
}
}  // namespace

Texture::Texture(SDL_Texture* texture, int width, int height, std::weak_ptr<void> rendererAlive, bool opaque)
    : serial_(++g_serial), texture_(texture), width_(width), height_(height), opaque_(opaque),
      rendererAlive_(std::move(rendererAlive)), content_{0, 0, width, height} {}

Texture::~Texture() {
    // Commands recorded this frame still point at it: draw them while it exists.
    if (recordedBy_ && !rendererAlive_.expired()) recordedBy_->FlushIfUsing(*this);
    // SDL frees a renderer's textures with it; destroying one afterwards would be a double free.
    if (texture_ && !rendererAlive_.expired()) SDL_DestroyTexture(texture_);
    if (twin_ && !rendererAlive_.expired()) SDL_DestroyTexture(twin_);
    // Unlike the textures, this surface does not belong to the renderer, so it is freed whether or
    // not the renderer is still there.
    if (pixels_) SDL_FreeSurface(pixels_);
}

SDL_Texture* Texture::sdl() const {
    // Tested first because Materialise uses owner_, a plain pointer that is good only while the
    // token lives.
    if (rendererAlive_.expired()) return nullptr;
    if (!texture_ && load_) Materialise();
    return texture_;
}

void Texture::Materialise() const {
    // The loader is taken out before it runs, so there is one attempt: after a failure sdl()
    // returns null without decoding again on each draw.
    auto load = std::move(load_);
    load_ = nullptr;
    SDL_Surface* surface = load();
    if (!surface) return;  // the loader logged why
    SDL_Texture* t = SDL_CreateTextureFromSurface(owner_->sdl(), surface);
    if (!t) {
        spdlog::error("render: cannot create a {}x{} texture: {}", surface->w, surface->h, SDL_GetError());
        SDL_FreeSurface(surface);
        return;
    }
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    texture_ = t;
    // The decoded surface may differ from the size promised to Deferred; from here on the real one
    // holds.
    width_ = surface->w;
    height_ = surface->h;
    Analyse(surface, *owner_);
    SDL_FreeSurface(surface);
}

unsigned long long Texture::uploadedBytes() { return g_uploaded; }

void Texture::Analyse(SDL_Surface* surface, const Renderer& renderer) const {
    g_uploaded += static_cast<unsigned long long>(surface->pitch) * static_cast<unsigned long long>(surface->h);
    // If the conversion fails, pixels_ stays null, which readers already have to expect for large
    // textures.
    if (renderer.software() && surface->w <= kKeepPixelsSide && surface->h <= kKeepPixelsSide)
        pixels_ = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
    opaque_ = IsOpaque(surface);
    content_ = opaque_ ? TexelRect{0, 0, surface->w, surface->h} : ContentRect(surface);
    if (!opaque_) visible_ = VisibleRects(surface);  // an opaque picture is drawn whole anyway
}

std::shared_ptr<Texture> Texture::Deferred(Renderer& renderer, int width, int height,
                                           std::function<SDL_Surface*()> load) {
    // Until the first use the texture reports itself as not opaque and its content as the full
    // declared size, which is the careful answer for a picture not yet seen.
    auto tex = std::make_shared<Texture>(nullptr, width, height, renderer.aliveToken(), false);
    tex->load_ = std::move(load);
    tex->owner_ = &renderer;
    return tex;
}

// The surface is only read; the caller keeps it and must free it, also when null comes back.
std::shared_ptr<Texture> Texture::FromSurface(Renderer& renderer, SDL_Surface* surface) {
    if (!surface) return nullptr;
    SDL_Texture* t = SDL_CreateTextureFromSurface(renderer.sdl(), surface);
    if (!t) {
        spdlog::error("render: cannot create a {}x{} texture: {}", surface->w, surface->h, SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    auto tex = std::make_shared<Texture>(t, surface->w, surface->h, renderer.aliveToken());
    tex->Analyse(surface, renderer);
    return tex;
}

std::shared_ptr<Texture> Texture::White(Renderer& renderer) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return nullptr;
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 255, 255, 255, 255));
    auto t = FromSurface(renderer, s);
    SDL_FreeSurface(s);
    return t;
}

}  // namespace engine
