#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/render/RenderTypes.h"

struct SDL_Texture;
struct SDL_Surface;

namespace engine {

class Renderer;

// A GPU texture of one renderer. Safe to outlive its renderer (it then becomes invalid and its
// destructor does nothing).
class Texture {
public:
    Texture(SDL_Texture* texture, int width, int height, std::weak_ptr<void> rendererAlive, bool opaque = false);
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    // Uploads a surface (any format) to the renderer; null with a log line on failure.
    static std::shared_ptr<Texture> FromSurface(Renderer& renderer, SDL_Surface* surface);
    // A texture of width x height made from `load` the first time it is used (drawn, or sdl()
    // asked): large images that a run may never show cost no memory until then. A load that
    // fails leaves the texture invalid, with a log line.
    static std::shared_ptr<Texture> Deferred(Renderer& renderer, int width, int height,
                                             std::function<SDL_Surface*()> load);
    // A 1x1 white texture, handy for flat-coloured quads.
    static std::shared_ptr<Texture> White(Renderer& renderer);

    // Null once the owning renderer is gone.
    SDL_Texture* sdl() const;
    bool valid() const { return sdl() != nullptr; }
    int width() const { return width_; }
    int height() const { return height_; }
    // Every pixel fully opaque (known from the uploaded surface): alpha blending it is a copy.
    bool opaque() const { return opaque_; }
    bool loaded() const { return texture_ != nullptr; }
    // For a large texture that is mostly see-through (a star layer): texel rects holding every
    // visible pixel with a one-texel margin, so drawing only them looks the same. Empty otherwise.
    const std::vector<TexelRect>& visibleRects() const { return visible_; }
    void SetVisibleRects(std::vector<TexelRect> rects) { visible_ = std::move(rects); }
    // For a small see-through texture: the texel rect outside which every pixel is fully
    // transparent (empty when nothing shows). The whole texture otherwise.
    const TexelRect& content() const { return content_; }
    // For a small texture of the software renderer: its pixels (ARGB8888), kept for drawing
    // turned copies. Null otherwise.
    const SDL_Surface* pixels() const { return pixels_; }
    static constexpr int kKeepPixelsSide = 128;
    // Pixel bytes handed to the renderer so far in this run (rasters uploaded, text drawn).
    static unsigned long long uploadedBytes();
    // Unique for the program's run: two textures never share one, even at the same address.
    unsigned long long serial() const { return serial_; }

private:
    friend class Renderer;
    unsigned long long serial_;
    // The renderer holding draw commands that use this texture this frame (flushed before it goes).
    mutable Renderer* recordedBy_ = nullptr;
    void Materialise() const;
    mutable SDL_Texture* texture_;
    mutable int width_;
    mutable int height_;
    mutable bool opaque_;
    mutable std::function<SDL_Surface*()> load_;
    Renderer* owner_ = nullptr;  // for a deferred texture; valid while rendererAlive_ is
    std::weak_ptr<void> rendererAlive_;
    mutable std::vector<TexelRect> visible_;
    mutable TexelRect content_{0, 0, 0, 0};
    mutable SDL_Surface* pixels_ = nullptr;
    // The software window's copy at the size the window shows it (texel -> window pixel factors
    // twinK_), so that its draws are plain blits; missK_ is a size asked for once and not made yet.
    mutable SDL_Texture* twin_ = nullptr;
    mutable float twinKx_ = 0.f, twinKy_ = 0.f, missKx_ = 0.f, missKy_ = 0.f;
    mutable unsigned long long twinUsed_ = 0;  // the renderer's replay count when last drawn from
    mutable int twinRemakes_ = 0;              // copies made again at another size or tint
    // The tint (packed RGBA, white for none) baked into the window copy, so that its draws in
    // that tint are plain blits (SDL's modulating blitter costs several times its plain one); and
    // the one tint this frame's draws and the last frame's asked (kMixedTint when they differed).
    static constexpr std::uint32_t kWhiteTint = 0xFFFFFFFFu;
    static constexpr std::uint64_t kMixedTint = 1ULL << 32;
    mutable std::uint32_t twinTint_ = kWhiteTint;
    mutable std::uint64_t frameTint_ = kMixedTint, lastTint_ = kMixedTint;
    mutable unsigned long long tintReplay_ = 0;  // the replay frameTint_ belongs to
    mutable int tintRemakes_ = 0;
    void Analyse(SDL_Surface* surface, const Renderer& renderer) const;
};

}  // namespace engine
