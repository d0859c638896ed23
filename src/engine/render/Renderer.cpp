/*
 * Records a frame as a list of commands in canvas pixels, then replays that list through an SDL
 * renderer into a window or an in-memory surface. The Draw functions turn sprites, text, lines and
 * tiles into rectangle copies or triangles and append them with the clip in force. Flush passes
 * the commands not yet played to Replay, and Render, Present and CaptureFrame go through it.
 * RenderChanged hashes the recorded list and skips drawing when the hash matches the last one.
 * With the software renderer, further paths keep scaled, turned or tinted copies of textures,
 * because plain blits are far cheaper there. Commands refer to textures by pointer until Clear
 * starts the next frame.
 */
#include "engine/render/Renderer.h"

#include <SDL2/SDL_image.h>
#include <spdlog/spdlog.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/Blend.h"
#include "engine/render/Font.h"
#include "engine/render/RenderLayer.h"
#include "engine/render/RenderList.h"
#include "engine/render/WorldRenderer.h"

namespace engine {

namespace {
// Not owned. Init sets it, and the destructor resets it only if it still names the dying renderer,
// so a newer current renderer is left alone.
Renderer* g_current = nullptr;
// Goes up on each Init. Two renderers made one after the other thus have different generation_
// values even if they land at the same address.
unsigned g_generation = 0;

// Clamps before scaling, so a colour above 1 saturates instead of wrapping round in the byte. The
// result is rounded: 0.5 becomes 127.5 and then 128.
SDL_Color ToSdl(const glm::vec4& c) {
    auto b = [](float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); };
    return {b(c.r), b(c.g), b(c.b), b(c.a)};
}

SDL_Vertex Vert(glm::vec2 p, SDL_Color c, glm::vec2 uv) { return {{p.x, p.y}, c, {uv.x, uv.y}}; }

// Two triangles sharing the 0-2 diagonal, so the four corners must run round the quad in order.
// DrawQuadsAsCopies compares incoming indices with this pattern, so a changed order here also
// changes what it recognises.
constexpr int kQuadIndices[6] = {0, 1, 2, 0, 2, 3};

// The quad's 0 -> 1 edge runs along x and its 0 -> 3 edge along y (corners or uvs alike).
bool Straight(const std::array<glm::vec2, 4>& q) {
    // The same absolute tolerance serves canvas pixels and uvs. On a texture 100 texels wide,
    // 0.001 in uv is a tenth of a texel.
    constexpr float kEps = 1e-3f;
    auto same = [](float a, float b) { return std::abs(a - b) <= kEps; };
    // Directions are not compared, so mirrored or upside-down quads pass and callers that care
    // look at the signs. A quad turned by 90 degrees fails, since its 0 -> 1 edge then runs along
    // y.
    return same(q[0].y, q[1].y) && same(q[2].y, q[3].y) && same(q[0].x, q[3].x) && same(q[1].x, q[2].x);
}

// Before any GL is loaded: is there a GPU the GL driver could use? Mesa's own switch to software
// GL, or a desktop video driver with no render node we may open, says no.
bool GpuLikely() {
    // Unset, empty, "0" and "false" all leave the answer to the checks below; other values force
    // software.
    if (const char* s = std::getenv("LIBGL_ALWAYS_SOFTWARE"); s && *s && std::strcmp(s, "0") != 0 &&
                                                               std::strcmp(s, "false") != 0)
        return false;
    // SDL returns null while no video driver is running. The empty name then falls under the
    // drivers not listed below, which are assumed to have a GPU.
    const char* driver = SDL_GetCurrentVideoDriver();
    const std::string_view d = driver ? driver : "";
    // The offscreen driver's GL goes through EGL, to a render node or else to a CPU rasteriser.
    if (d != "x11" && d != "wayland" && d != "kmsdrm" && d != "offscreen") return true;
    // With the error code, a missing /dev/dri gives an empty loop instead of an exception, and the
    // answer is then no.
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator("/dev/dri", ec)) {
        // rfind from position 0 is a starts-with test. Both read and write permission are
        // required, because a node that exists but cannot be opened is of no use to the driver.
        if (e.path().filename().string().rfind("renderD", 0) == 0 && access(e.path().c_str(), R_OK | W_OK) == 0)
            return true;
    }
    return false;
}

// After an OpenGL renderer is made: does its driver rasterise on the CPU (an X server without
// direct rendering, a virtual machine)?
bool GlIsEmulated(SDL_Renderer* r) {
    SDL_RendererInfo info;
    // The prefix test takes in the OpenGL ES drivers as well. Drivers of other kinds are not asked
    // for a GL string.
    if (SDL_GetRendererInfo(r, &info) != 0 || std::string_view(info.name).rfind("opengl", 0) != 0) return false;
    using GetString = const unsigned char* (*)(unsigned);
    // glGetString needs a current GL context, which exists here because SDL has just created the
    // renderer. That is why this test cannot be moved before the creation, as GpuLikely is.
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    constexpr unsigned kGlRenderer = 0x1F01;
    const unsigned char* name = getString ? getString(kGlRenderer) : nullptr;
    return name && Renderer::IsSoftwareGlName(reinterpret_cast<const char*>(name));
}

// `src` (ARGB8888) sampled at texel coordinates (tx, ty) (texel centres at whole numbers),
// bilinear on premultiplied colour, transparent outside.
Uint32 Bilinear(const SDL_Surface* src, float tx, float ty) {
    const int sw = src->w, sh = src->h;
    auto texel = [&](int x, int y) -> glm::vec4 {
        if (x < 0 || y < 0 || x >= sw || y >= sh) return glm::vec4(0.f);
        // The pitch is in bytes and may exceed the row's width, so it is divided by 4 to step in
        // pixels.
        const Uint32 p = static_cast<const Uint32*>(src->pixels)[y * (src->pitch / 4) + x];
        const float a = static_cast<float>(p >> 24);
        // Colour is weighted by alpha, so it spans 0..65025 while alpha stays 0..255. Dividing by
        // the blended alpha at the end brings colour back to 0..255.
        return {static_cast<float>((p >> 16) & 0xFF) * a, static_cast<float>((p >> 8) & 0xFF) * a,
                static_cast<float>(p & 0xFF) * a, a};
    };
    // floor rather than a cast, so that -0.3 gives texel -1 with weight 0.7 for texel 0.
    // Truncation would give 0 and a negative weight.
    const float fx = std::floor(tx), fy = std::floor(ty);
    const int x0 = static_cast<int>(fx), y0 = static_cast<int>(fy);
    // From -1 to size - 1 at least one of the two neighbours lies inside; beyond that the result
    // is transparent without reading any texel.
    if (x0 < -1 || y0 < -1 || x0 >= sw || y0 >= sh) return 0;
    const float u = tx - fx, v = ty - fy;
    // Halfway between opaque red and a transparent texel, alpha is 127.5 and red 32512.5. Their
    // quotient is 255, so the edge fades without darkening.
    const glm::vec4 c = (texel(x0, y0) * (1.f - u) + texel(x0 + 1, y0) * u) * (1.f - v) +
                        (texel(x0, y0 + 1) * (1.f - u) + texel(x0 + 1, y0 + 1) * u) * v;
    // Such an alpha rounds to zero anyway, and leaving here keeps the division below away from
    // zero.
    if (c.a < 0.5f) return 0;
    auto ch = [&](float premultiplied) {
        return static_cast<Uint32>(std::clamp(std::lround(premultiplied / c.a), 0L, 255L));
    };
    return static_cast<Uint32>(std::lround(c.a)) << 24 | ch(c.r) << 16 | ch(c.g) << 8 | ch(c.b);
}

// `src` (ARGB8888) drawn with its x axis along the unit vector ax and y along ay (canvas px, y
// down), about its centre, into a surface just large enough.
SDL_Surface* TurnedCopy(const SDL_Surface* src, glm::vec2 ax, glm::vec2 ay) {
    // The caller owns the returned surface; null means SDL could not create one.
    const int sw = src->w, sh = src->h;
    const float hw = static_cast<float>(sw) * 0.5f, hh = static_cast<float>(sh) * 0.5f;
    // The bounding box of the turned rectangle, plus a pixel on each side for the blended edge. A
    // 100x50 source turned by 90 degrees gives 52x102.
    const int w = static_cast<int>(std::ceil(std::abs(ax.x) * sw + std::abs(ay.x) * sh)) + 2;
    const int h = static_cast<int>(std::ceil(std::abs(ax.y) * sw + std::abs(ay.y) * sh)) + 2;
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!out) return nullptr;
    for (int j = 0; j < h; ++j) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(out->pixels) + j * out->pitch);
        for (int i = 0; i < w; ++i) {
            const glm::vec2 d{static_cast<float>(i) + 0.5f - static_cast<float>(w) * 0.5f,
                              static_cast<float>(j) + 0.5f - static_cast<float>(h) * 0.5f};
            // Maps backwards from the output pixel to the source. ax and ay are perpendicular unit
            // vectors, so two dot products undo the turn. Unturned and 10 texels wide, w is 12 and
            // i = 1 gives -4.5 + 5 - 0.5 = 0, the first texel.
            row[i] = Bilinear(src, d.x * ax.x + d.y * ax.y + hw - 0.5f, d.x * ay.x + d.y * ay.y + hh - 0.5f);
        }
    }
    return out;
}
}  // namespace

// True means the command is dealt with, even if none of it was visible; false leaves it to SDL.
// surface_ is set for the offscreen renderer alone, so a window does not take this path.
bool Renderer::BlendDirect(const Command& c) {
    // The offscreen target is a plain surface at canvas scale: an untinted, unscaled blend of a
    // kept small texture goes straight into it, four pixels at a time.
    const SDL_Surface* px = c.texture->pixels();
    if (!surface_ || !px || c.mode != SDL_BLENDMODE_BLEND || c.src.w != c.dst.w || c.src.h != c.dst.h ||
        c.color.r != 255 || c.color.g != 255 || c.color.b != 255 || c.color.a != 255 ||
        surface_->format->format != SDL_PIXELFORMAT_ARGB8888)
        return false;
    SDL_Rect area{0, 0, surface_->w, surface_->h}, target;
    // An empty intersection means the clip hides the whole target, so there is nothing left to
    // draw.
    if (c.clipped && !SDL_IntersectRect(&area, &c.clip, &area)) return true;
    if (!SDL_IntersectRect(&area, &c.dst, &target)) return true;
    SDL_RenderFlush(renderer_);  // what SDL still queues lies under this
    // Moves the source by as much as the target was cut. With src.x 0 and dst.x -10, target.x is 0
    // and reading starts at texel 10. The next line rejects a source that would run outside the
    // kept pixels.
    const int sx = c.src.x + target.x - c.dst.x, sy = c.src.y + target.y - c.dst.y;
    if (sx < 0 || sy < 0 || sx + target.w > px->w || sy + target.h > px->h) return false;
    for (int y = 0; y < target.h; ++y) {
        auto* d = reinterpret_cast<std::uint32_t*>(static_cast<Uint8*>(surface_->pixels) + (target.y + y) * surface_->pitch) + target.x;
        const auto* s = reinterpret_cast<const std::uint32_t*>(static_cast<const Uint8*>(px->pixels) + (sy + y) * px->pitch) + sx;
        BlendOver(d, s, target.w);
    }
    return true;
}

// Replaces filtered triangles by a blit of a copy turned beforehand and kept in turned_. It
// accepts just a whole texture shown at its own size, possibly flipped. False means nothing was
// recorded and the caller should use triangles.
bool Renderer::TryCopyTurned(const Texture* texture, const std::array<glm::vec2, 4>& c,
                             const std::array<glm::vec2, 4>& uv, SDL_Color col, BlendMode blend) {
    if (!software_ || !texture || !texture->pixels()) return false;
    constexpr float kEps = 1e-3f;
    auto same = [](float a, float b) { return std::abs(a - b) <= kEps; };
    // The whole texture, its axes straight: u runs along the corner 0 -> 1 edge, v along 0 -> 3.
    if (!Straight(uv)) return false;
    // A value of -1 is a full-width or full-height flip. It is accepted here and folded into the
    // axes further down.
    const float du = uv[1].x - uv[0].x, dv = uv[3].y - uv[0].y;
    if (!same(std::abs(du), 1.f) || !same(std::abs(dv), 1.f)) return false;
    // A rectangle of the texture's own size.
    const glm::vec2 e1 = c[1] - c[0], e2 = c[3] - c[0];
    // Half a pixel of difference per side is tolerated, since the kept copy has the texture's
    // exact size and cannot be scaled.
    const float w = std::hypot(e1.x, e1.y), h = std::hypot(e2.x, e2.y);
    if (std::abs(w - static_cast<float>(texture->width())) > 0.5f ||
        std::abs(h - static_cast<float>(texture->height())) > 0.5f)
        return false;
    const glm::vec2 far = c[0] + e1 + e2;
    // The corner opposite 0 must complete the parallelogram, and the next test demands a right
    // angle between its sides. A skewed quad fails one of them, because a turn alone cannot
    // reproduce it.
    if (std::abs(far.x - c[2].x) > 0.05f || std::abs(far.y - c[2].y) > 0.05f) return false;
    if (std::abs(e1.x * e2.x + e1.y * e2.y) > 1e-3f * w * h) return false;
    // Canvas directions of growing texel x and y.
    const glm::vec2 ax = (du > 0.f ? e1 : -e1) / w, ay = (dv > 0.f ? e2 : -e2) / h;
    // With y pointing down, unmirrored axes have a positive cross product: x (1, 0) and y (0, 1)
    // give 1. Flipping one axis makes it negative.
    const bool mirrored = ax.x * ay.y - ax.y * ay.x < 0.f;
    constexpr int kSteps = 180;
    const double turns = std::atan2(static_cast<double>(ax.y), static_cast<double>(ax.x)) / (2.0 * 3.14159265358979323846);
    // Snaps the angle to steps of two degrees, so few copies are needed. The second modulo handles
    // negative turns: -90 degrees is -45 steps, which becomes 135.
    const int step = static_cast<int>(((std::lround(turns * kSteps) % kSteps) + kSteps) % kSteps);
    // The step is at most 179 and fills bits 1 to 8, the mirror flag is bit 0 and the serial
    // starts at bit 9. Raising kSteps above 256 would run into the serial.
    const unsigned long long key = texture->serial() << 9 | static_cast<unsigned long long>(step) << 1 | (mirrored ? 1u : 0u);
    auto it = turned_.find(key);
    if (it == turned_.end()) {
        const double a = 2.0 * 3.14159265358979323846 * step / kSteps;
        const glm::vec2 qx{static_cast<float>(std::cos(a)), static_cast<float>(std::sin(a))};
        // The perpendicular of qx, on the side that the mirror flag asks for.
        const glm::vec2 qy = mirrored ? glm::vec2{qx.y, -qx.x} : glm::vec2{-qx.y, qx.x};
        SDL_Surface* s = TurnedCopy(texture->pixels(), qx, qy);
        if (!s) return false;
        // Kept copies are bounded; past the budget they are all made again as needed.
        constexpr long long kBudgetPixels = 4LL << 20;
        const long long pixels = static_cast<long long>(s->w) * s->h;
        // The store is emptied before the new copy goes in, so one copy is kept even if it exceeds
        // the budget by itself.
        if (turnedPixels_ + pixels > kBudgetPixels) {
            turned_.clear();
            turnedPixels_ = 0;
        }
        auto made = Texture::FromSurface(*this, s);
        SDL_FreeSurface(s);
        if (!made) return false;
        turnedPixels_ += pixels;
        it = turned_.emplace(key, std::move(made)).first;
    }
    const Texture& t = *it->second;
    // The kept copy is larger than the quad, so the two are matched at their centres, which the
    // turn does not move. Rounding to whole pixels shifts the image by at most half a pixel per
    // axis.
    const glm::vec2 centre = (c[0] + c[2]) * 0.5f;
    const SDL_Rect src{0, 0, t.width(), t.height()};
    const SDL_Rect dst{static_cast<int>(std::lround(centre.x - static_cast<float>(t.width()) * 0.5f)),
                       static_cast<int>(std::lround(centre.y - static_cast<float>(t.height()) * 0.5f)), t.width(),
                       t.height()};
    Copy(t, src, dst, col, blend);
    return true;
}

// Looks for the names anywhere in the string, since drivers add version and hardware details
// around them. The match is case-sensitive.
bool Renderer::IsSoftwareGlName(std::string_view glRenderer) {
    for (std::string_view cpu : {"llvmpipe", "softpipe", "Software Rasterizer", "swrast", "SWR "})
        if (glRenderer.find(cpu) != std::string_view::npos) return true;
    return false;
}

std::string Renderer::backendName() const {
    SDL_RendererInfo info;
    return SDL_GetRendererInfo(renderer_, &info) == 0 ? info.name : "";
}

Renderer* Renderer::current() { return g_current; }
void Renderer::SetCurrent(Renderer* renderer) { g_current = renderer; }

namespace {
// Large enough for a task switcher, small enough for the window property (4 bytes a pixel).
constexpr int kWindowIconSide = 128;

// SDL reads the SVG text in place, so it must stay valid until the image is loaded.
// SDL_SetWindowIcon takes its own copy of the pixels, so the surface can go afterwards. A failure
// is logged and leaves the window without this icon.
void SetWindowIcon(SDL_Window* w, std::string_view svg) {
    SDL_RWops* rw = SDL_RWFromConstMem(svg.data(), static_cast<int>(svg.size()));
    SDL_Surface* icon = rw ? IMG_LoadSizedSVG_RW(rw, kWindowIconSide, kWindowIconSide) : nullptr;
    if (rw) SDL_RWclose(rw);
    if (!icon) {
        spdlog::warn("render: the window's icon does not render: {}", IMG_GetError());
        return;
    }
    SDL_SetWindowIcon(w, icon);
    SDL_FreeSurface(icon);
}
}  // namespace

// Returns null if no renderer can be made, after closing the window again. The accelerated
// renderer is tried first unless software was asked for or no GPU seems usable, and software is
// the fallback.
std::unique_ptr<Renderer> Renderer::CreateWindowed(const WindowOptions& options) {
    if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        spdlog::error("render: cannot start the video subsystem: {}", SDL_GetError());
        return nullptr;
    }
    // SDL looks at this hint when a texture is created, so it must be set before the first one.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    SDL_Window* w = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                     options.width, options.height,
                                     SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!w) {
        spdlog::error("render: cannot open a window: {}", SDL_GetError());
        return nullptr;
    }
    // Keeps the 9:16 shape that HandleEvent restores for ordinary windows.
    SDL_SetWindowMinimumSize(w, 180, 320);
    if (!options.iconSvg.empty()) SetWindowIcon(w, options.iconSvg);
    // A renderer named in SDL's own hint is the user's choice and wins over ours.
    const bool sdlHint = SDL_GetHint(SDL_HINT_RENDER_DRIVER) != nullptr;
    // GpuLikely is consulted for Auto alone and before GL is loaded, which spares the start of a
    // GL stack that would be given up again.
    bool software = !sdlHint && (options.backend == Backend::Software ||
                                 (options.backend == Backend::Auto && !GpuLikely()));
    SDL_Renderer* r = nullptr;
    if (!software) {
        Uint32 flags = SDL_RENDERER_ACCELERATED;
        if (options.vsync) flags |= SDL_RENDERER_PRESENTVSYNC;
        r = SDL_CreateRenderer(w, -1, flags);
        if (!r) {
            spdlog::warn("render: no accelerated renderer ({}), using software", SDL_GetError());
            software = true;
        } else if (!sdlHint && options.backend == Backend::Auto && GlIsEmulated(r)) {
            spdlog::info("render: OpenGL runs on the CPU here; drawing with the software renderer");
            // SDL allows one renderer per window, so this one must be gone before the software
            // renderer is created below.
            SDL_DestroyRenderer(r);
            r = nullptr;
            software = true;
        }
    }
    if (software) {
        // Straight to the window through shared memory, not through a GL texture.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        r = SDL_CreateRenderer(w, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!r) {
        spdlog::error("render: cannot create a renderer: {}", SDL_GetError());
        SDL_DestroyWindow(w);
        return nullptr;
    }
    std::unique_ptr<Renderer> out(new Renderer());
    out->keepAspect_ = options.keepAspect;
    // From Init on, the object owns the window and the renderer, and its destructor releases them
    // on an early return.
    if (!out->Init(w, r, nullptr)) return nullptr;
    return out;
}

// The surface has exactly the canvas size, so canvas coordinates are surface coordinates, which
// BlendDirect relies on. SDL's software renderer does not own its surface, so it is handed to Init
// along with the renderer.
std::unique_ptr<Renderer> Renderer::CreateOffscreen() {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, kCanvasWidth, kCanvasHeight, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) {
        spdlog::error("render: cannot create the offscreen surface: {}", SDL_GetError());
        return nullptr;
    }
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(s);
    if (!r) {
        spdlog::error("render: cannot create the software renderer: {}", SDL_GetError());
        SDL_FreeSurface(s);
        return nullptr;
    }
    std::unique_ptr<Renderer> out(new Renderer());
    if (!out->Init(nullptr, r, s)) return nullptr;
    return out;
}

// Takes ownership of all three handles. The window is null for an offscreen renderer and the
// surface is null for a windowed one; other methods tell the two modes apart by that.
bool Renderer::Init(SDL_Window* window, SDL_Renderer* renderer, SDL_Surface* surface) {
    window_ = window;
    renderer_ = renderer;
    surface_ = surface;
    alive_ = std::make_shared<int>(0);
    generation_ = ++g_generation;
    if (SDL_RenderSetLogicalSize(renderer_, kCanvasWidth, kCanvasHeight) != 0)
        spdlog::warn("render: logical size not set: {}", SDL_GetError());
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_RendererInfo info;
    // Asked of SDL instead of taken from the chosen options, because SDL's own driver hint may
    // have picked software as well.
    software_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    // The index reserve matches the vertex reserve: 1024 vertices are 256 quads, and 256 times 6
    // is 1536.
    vertexScratch_.reserve(1024);
    indexScratch_.reserve(1536);
    drawList_.reserve(256);
    UpdateViewport();
    g_current = this;
    return true;
}

Renderer::~Renderer() {
    if (g_current == this) g_current = nullptr;
    alive_.reset();  // textures still held elsewhere must not free themselves after this
    // The surface is a view of the texture's memory, so it goes before the texture. Both go before
    // the renderer, whose destruction would free the texture too.
    for (StretchTarget& t : stretch_) {
        if (t.pixels) SDL_FreeSurface(t.pixels);  // its pixels belong to the texture
        if (t.texture && renderer_) SDL_DestroyTexture(t.texture);
    }
    if (renderer_) SDL_DestroyRenderer(renderer_);
    // Freed after the renderer that draws into it, as the window is below.
    if (surface_) SDL_FreeSurface(surface_);
    if (window_) SDL_DestroyWindow(window_);
}

// Output pixels per canvas pixel, taking the tighter axis because the canvas is letterboxed. This
// uses the output size, which on a high-DPI display can be larger than the window size used by
// UpdateViewport.
float Renderer::outputScale() const {
    if (!window_) return 1.f;
    int ow = 0, oh = 0;
    SDL_GetRendererOutputSize(renderer_, &ow, &oh);
    return std::min(ow / static_cast<float>(kCanvasWidth), oh / static_cast<float>(kCanvasHeight));
}

void Renderer::UpdateViewport() {
    if (!window_) {
        camera_.viewport = {0.f, 0.f, float(kCanvasWidth), float(kCanvasHeight)};
        fullCanvas_ = true;
        return;
    }
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    // Compares the two aspect ratios by cross-multiplying integers, so the test is exact; long
    // long keeps the products from overflowing. True means the canvas fills the window without
    // bars.
    fullCanvas_ = static_cast<long long>(w) * kCanvasHeight == static_cast<long long>(h) * kCanvasWidth;
    float scale = std::min(w / float(kCanvasWidth), h / float(kCanvasHeight));
    float vw = kCanvasWidth * scale, vh = kCanvasHeight * scale;
    // Centres the canvas. In a window twice as wide as the canvas and just as high, scale is 1 and
    // a bar of half a canvas width remains on either side.
    camera_.viewport = {(w - vw) * 0.5f, (h - vh) * 0.5f, vw, vh};
}

// Events for other windows are ignored, and so are all of them when offscreen.
void Renderer::HandleEvent(const SDL_Event& event) {
    if (!window_ || event.type != SDL_WINDOWEVENT || event.window.windowID != SDL_GetWindowID(window_)) return;
    Invalidate();  // exposed, resized or moved between displays: the shown frame may be gone
    if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED && keepAspect_) {
        Uint32 flags = SDL_GetWindowFlags(window_);
        // The size of a maximised or fullscreen window belongs to the desktop, so it is not
        // corrected and bars appear instead.
        if (!(flags & (SDL_WINDOW_MAXIMIZED | SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP))) {
            int w = event.window.data1, h = event.window.data2;
            // The height is kept and the width follows: 1280 high asks for 720 wide. Setting the
            // size raises another event, but by then the width matches, so the exchange ends; one
            // pixel of slack absorbs rounding.
            int wantW = static_cast<int>(std::lround(h * 9.0 / 16.0));
            if (std::abs(wantW - w) > 1) SDL_SetWindowSize(window_, wantW, h);
        }
    }
    UpdateViewport();
}

// Null and repeated layers are ignored. The pointer is kept without ownership, so a layer must be
// removed before it is destroyed.
void Renderer::AddLayer(RenderLayer* layer) {
    if (!layer || std::find(layers_.begin(), layers_.end(), layer) != layers_.end()) return;
    layers_.push_back(layer);
}

void Renderer::RemoveLayer(RenderLayer* layer) {
    auto it = std::find(layers_.begin(), layers_.end(), layer);
    if (it != layers_.end()) layers_.erase(it);
}

// Starts a new recording. clearPending_ says that the target still has to be cleared, while
// frameCleared_ remembers that this frame began with a clear, in case it has to be drawn a second
// time.
void Renderer::Clear() {
    clips_.clear();
    clipOn_ = false;
    commands_.clear();
    vertices_.clear();
    indices_.clear();
    flushed_ = 0;
    clearSdl_ = ToSdl(clearColor);
    clearPending_ = true;
    frameCleared_ = true;
    replayable_ = true;
    stale_ = false;
    drawCalls_ = 0;
}

// Builds the command list without drawing it: world renderers first, then the layers over them. A
// null scene still records the layers.
void Renderer::Record(Scene* scene) {
    UpdateViewport();
    Clear();
    // Works on a copy, so sorting leaves the scene's own order alone, and a renderer enabled
    // during drawing joins in the next frame.
    drawList_.clear();
    if (scene) {
        if (auto* list = scene->GetSystem<RenderList>()) drawList_.assign(list->renderers().begin(), list->renderers().end());
    }
    // Backgrounds come first, then sorting layer, then order within it. The draw sequence breaks
    // ties, which std::sort needs because it does not keep equal elements in place; without it
    // overlapping sprites could swap.
    std::sort(drawList_.begin(), drawList_.end(), [](const WorldRenderer* a, const WorldRenderer* b) {
        if (a->isBackground() != b->isBackground()) return a->isBackground();
        if (a->sortingLayer != b->sortingLayer) return a->sortingLayer < b->sortingLayer;
        if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
        return a->drawSequence() < b->drawSequence();
    });
    for (WorldRenderer* r : drawList_)
        if (r->alive()) r->Draw(*this);
    // Insertion sort: stable, no allocation, and the list is tiny.
    for (size_t i = 1; i < layers_.size(); ++i)
        for (size_t j = i; j > 0 && layers_[j]->order() < layers_[j - 1]->order(); --j) std::swap(layers_[j], layers_[j - 1]);
    // By index, because an iterator would not survive a layer being added from within a Draw call.
    for (size_t i = 0; i < layers_.size(); ++i) layers_[i]->Draw(*this);
    while (!clips_.empty()) PopClip();
}

// Draws unconditionally. Signature does not return zero, so storing zero here makes the following
// RenderChanged draw as well.
void Renderer::Render(Scene* scene) {
    Record(scene);
    lastSignature_ = 0;
    Flush();
}

// Returns false when the recorded frame equals the last one drawn, in which case the caller need
// not present. A waiting screenshot forces the drawing.
bool Renderer::RenderChanged(Scene* scene) {
    Record(scene);
    const unsigned long long sig = Signature();
    // Drawn in part already (a texture of the frame went away mid-frame): finish and show it.
    if (flushed_ == 0 && sig == lastSignature_ && pendingScreenshot_.empty()) {
        // The commands count as played, so a later Flush does nothing offscreen, where the surface
        // still holds the picture. For a window stale_ is set, and that Flush then draws the whole
        // frame.
        flushed_ = commands_.size();
        clearPending_ = false;
        stale_ = window_ != nullptr;  // a window's back buffer holds no frame after a present
        return false;
    }
    lastSignature_ = sig;
    Flush();
    return true;
}

void Renderer::Flush() {
    if (stale_) {
        // The target lost the frame that was skipped: draw it whole again.
        stale_ = false;
        // A command has lost its texture, so playing the list again would not give the same
        // picture.
        if (!replayable_) return;
        flushed_ = 0;
        // Restores the clear as well, since the redraw starts from the first command.
        clearPending_ = frameCleared_;
    }
    // A frame without commands still has to clear the target, hence the second condition.
    if (flushed_ < commands_.size() || clearPending_) Replay(flushed_);
}

void Renderer::FlushIfUsing(const Texture& texture) {
    bool used = false;
    for (size_t i = 0; i < commands_.size(); ++i)
        if (commands_[i].texture == &texture) {
            if (i >= flushed_ && !stale_) Flush();
            used = true;
            break;
        }
    if (!used) return;
    // Drawn now; the frame can no longer be drawn again from its commands.
    for (Command& c : commands_)
        if (c.texture == &texture) c.texture = nullptr;
    replayable_ = false;
    // This frame was skipped and can no longer be repeated. Forgetting its signature makes the
    // next RenderChanged draw, even if the same commands come again.
    if (stale_) lastSignature_ = 0;
}

namespace {
// Depends on the order of the values, so the same commands in another order give another hash. The
// shift folds the well-mixed high half into the low one.
inline void Mix(unsigned long long& h, unsigned long long v) {
    h ^= v;
    h *= 0xff51afd7ed558ccdULL;
    h ^= h >> 32;
}
void MixBytes(unsigned long long& h, const void* data, size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        unsigned long long w;
        std::memcpy(&w, p + i, 8);
        Mix(h, w);
    }
    // The last zero to seven bytes, padded with zeros. Mixing in the length distinguishes inputs
    // that differ just in how many trailing zeros they have.
    unsigned long long tail = 0;
    std::memcpy(&tail, p + i, n - i);
    Mix(h, tail ^ (static_cast<unsigned long long>(n) << 56));
}
unsigned long long RectKey(const SDL_Rect& r) {
    // The casts to 16 bits keep a negative coordinate inside its own field: -10 becomes 65526
    // instead of setting the bits above it.
    return (static_cast<unsigned long long>(static_cast<Uint16>(r.x)) << 48) ^
           (static_cast<unsigned long long>(static_cast<Uint16>(r.y)) << 32) ^
           (static_cast<unsigned long long>(static_cast<Uint16>(r.w)) << 16) ^ static_cast<Uint16>(r.h);
}
}  // namespace

// Hashes what determines the picture: clear colour, output size and the commands from the last
// full cover on. Any new command field that affects drawing should be mixed in here, or
// RenderChanged may skip a frame that differs.
unsigned long long Renderer::Signature() const {
    unsigned long long h = 0x9E3779B97F4A7C15ULL;
    Mix(h, (static_cast<unsigned long long>(clearSdl_.r) << 24) | (clearSdl_.g << 16) | (clearSdl_.b << 8) | clearSdl_.a);
    Mix(h, frameCleared_ ? 1 : 2);
    int ow = 0, oh = 0;
    if (window_) SDL_GetRendererOutputSize(renderer_, &ow, &oh);
    // A resized window needs a new drawing although the commands in canvas pixels are the same.
    Mix(h, (static_cast<unsigned long long>(ow) << 32) | static_cast<unsigned>(oh));
    // What lies under the last layer hiding the whole canvas is never drawn: it changes nothing.
    size_t first = 0;
    for (size_t i = commands_.size(); i > 0; --i)
        if (commands_[i - 1].cover) {
            first = i - 1;
            break;
        }
    for (size_t i = first; i < commands_.size(); ++i) {
        const Command& c = commands_[i];
        Mix(h, (c.copy ? 1ULL : 0ULL) | (c.cover ? 2ULL : 0ULL) | (c.clipped ? 4ULL : 0ULL) |
                   (static_cast<unsigned long long>(c.mode) << 8));
        // The serial and not the pointer, since a new texture can be given the address of a
        // destroyed one.
        Mix(h, c.texture ? c.texture->serial() : 0ULL);
        if (c.clipped) Mix(h, RectKey(c.clip));
        if (c.copy) {
            Mix(h, RectKey(c.src));
            Mix(h, RectKey(c.dst));
            Mix(h, (static_cast<unsigned long long>(c.color.r) << 24) | (c.color.g << 16) | (c.color.b << 8) | c.color.a);
        } else {
            Mix(h, (static_cast<unsigned long long>(c.vcount) << 32) | static_cast<unsigned>(c.icount));
            // Hashing raw bytes works because SDL_Vertex has no padding: 8 bytes of position, 4 of
            // colour and 8 of uv. A quad's 80 bytes are ten full words.
            if (c.vcount > 0) MixBytes(h, vertices_.data() + c.vbegin, static_cast<size_t>(c.vcount) * sizeof(SDL_Vertex));
            if (c.icount > 0) MixBytes(h, indices_.data() + c.ibegin, static_cast<size_t>(c.icount) * sizeof(int));
        }
    }
    // Zero is reserved to mean that no frame is known.
    return h ? h : 1;
}

// Measures how many canvas pixels the frame touches, counted again for overlapping draws.
// Triangles count by their bounding box, so a thin slanted quad is overestimated. Unblended copies
// go to opaque, everything else to blended.
Renderer::DrawArea Renderer::drawArea() const {
    DrawArea area;
    size_t first = 0;
    for (size_t i = commands_.size(); i > 0; --i)
        if (commands_[i - 1].cover) {
            first = i - 1;
            break;
        }
    const SDL_Rect canvas{0, 0, kCanvasWidth, kCanvasHeight};
    for (size_t i = first; i < commands_.size(); ++i) {
        const Command& c = commands_[i];
        SDL_Rect r = c.dst;
        if (!c.copy) {
            glm::vec2 lo{1e9f, 1e9f}, hi{-1e9f, -1e9f};
            for (int k = 0; k < c.vcount; ++k) {
                const SDL_FPoint& p = vertices_[static_cast<size_t>(c.vbegin + k)].position;
                lo = glm::min(lo, glm::vec2{p.x, p.y});
                hi = glm::max(hi, glm::vec2{p.x, p.y});
            }
            // Grows the bounds outward to whole pixels. From 10.4 to 20.2 the box starts at 10 and
            // is ceil(10.2) = 11 wide, reaching 21.
            r = {static_cast<int>(std::floor(lo.x)), static_cast<int>(std::floor(lo.y)),
                 static_cast<int>(std::ceil(hi.x - std::floor(lo.x))),
                 static_cast<int>(std::ceil(hi.y - std::floor(lo.y)))};
        }
        SDL_Rect shown;
        if (c.clipped && !SDL_IntersectRect(&r, &c.clip, &r)) continue;
        if (!SDL_IntersectRect(&r, &canvas, &shown)) continue;
        const long long px = static_cast<long long>(shown.w) * shown.h;
        (c.copy && c.mode == SDL_BLENDMODE_NONE ? area.opaque : area.blended) += px;
    }
    return area;
}

// Plays the commands from index `from` to the end. It starts above zero when part of the frame is
// already on the target, and what was drawn then stays.
void Renderer::Replay(size_t from) {
    const size_t end = commands_.size();
    size_t start = from;
    bool clear = clearPending_;
    // Start at the last layer that hides the whole canvas; what lies under it is never seen.
    for (size_t i = end; i > from; --i)
        if (commands_[i - 1].cover) {
            start = i - 1;
            // With bars beside the canvas the clear is still needed, because the covering draw
            // does not reach them.
            if (fullCanvas_) clear = false;
            break;
        }
    // A frame played in several parts adds up its batches, so the counter restarts just with the
    // first command.
    if (from == 0) batches_ = 0;
    clearPending_ = false;
    // Numbers the replays. The tint and window-copy records on the textures compare against it to
    // tell whether something happened in the replay just before.
    ++replays_;
    windowCopies_ = false;
    if (window_ && software_) {
        SDL_RenderGetScale(renderer_, &outScaleX_, &outScaleY_);
        // At scale 1 a canvas pixel is a window pixel, and prescaled copies would gain nothing.
        windowCopies_ = outScaleX_ != 1.f || outScaleY_ != 1.f;
        if (windowCopies_) {
            // Two passes, because a texture may be drawn several times in a frame: its tints must
            // be known for the whole frame before a copy is made. The copies are made ahead of the
            // drawing because making one switches the render target.
            for (size_t i = start; i < end; ++i)
                if (commands_[i].copy && commands_[i].texture) NoteTint(commands_[i]);
            for (size_t i = start; i < end; ++i)
                if (commands_[i].copy && commands_[i].texture) MakeWindowCopy(commands_[i]);
        }
    }
    if (clear) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        SDL_SetRenderDrawColor(renderer_, clearSdl_.r, clearSdl_.g, clearSdl_.b, clearSdl_.a);
        SDL_RenderClear(renderer_);
    }
    // SDL still has the clip of an earlier replay, so the first command sets it regardless; after
    // that just changes are passed on.
    bool clipKnown = false, clipOn = false;
    SDL_Rect clip{0, 0, 0, 0};
    auto sameClip = [](const Command& a, const Command& b) {
        return a.clipped == b.clipped && (!a.clipped || SDL_RectEquals(&a.clip, &b.clip));
    };
    for (size_t i = start; i < end;) {
        const Command& c = commands_[i];
        if (!clipKnown || clipOn != c.clipped || (c.clipped && !SDL_RectEquals(&clip, &c.clip))) {
            SDL_RenderSetClipRect(renderer_, c.clipped ? &c.clip : nullptr);
            clipKnown = true;
            clipOn = c.clipped;
            clip = c.clip;
        }
        SDL_Texture* t = c.texture ? c.texture->sdl() : nullptr;
        if (c.copy) {
            ++i;
            // The texture is gone or could not be made, so there is nothing to copy.
            if (!t) continue;
            if (BlendDirect(c)) {
                ++batches_;
                continue;
            }
            SDL_Rect src = c.src;
            bool twin = false, baked = false;
            if (windowCopies_)
                if (SDL_Texture* w = WindowCopy(c, src, baked)) t = w, twin = true;
            // What SDL would still stretch: the window copy drawn at its own size, centred on the
            // rect it may miss by a pixel or a few, or the stretch done here.
            SDL_FRect exact;
            bool atExact = false;
            if (window_ && software_) {
                // SDL would blit without filtering only if the source had exactly this size.
                const SDL_Rect out = WindowRect(c.dst);
                if (out.w != src.w || out.h != src.h) {
                    // A copy slightly smaller than its place is drawn unscaled in the middle: 98
                    // pixels in a space of 100 start one pixel in. That avoids a rescale for a
                    // difference hardly seen.
                    if (twin && src.w <= out.w && src.h <= out.h) {
                        exact = CanvasRectFor({out.x + (out.w - src.w) / 2, out.y + (out.h - src.h) / 2, src.w, src.h});
                        atExact = true;
                    } else if (!twin && StretchCopy(c, out)) {
                        ++batches_;
                        continue;
                    }
                }
            }
            SDL_SetTextureBlendMode(t, c.mode);
            const bool tinted =
                !baked && (c.color.r != 255 || c.color.g != 255 || c.color.b != 255 || c.color.a != 255);
            if (tinted) {
                SDL_SetTextureColorMod(t, c.color.r, c.color.g, c.color.b);
                SDL_SetTextureAlphaMod(t, c.color.a);
            }
            if (atExact)
                SDL_RenderCopyF(renderer_, t, &src, &exact);
            else
                SDL_RenderCopy(renderer_, t, &src, &c.dst);
            // Put back to white, because an untinted copy of the same texture sets no modulation
            // and would inherit this one.
            if (tinted) {
                SDL_SetTextureColorMod(t, 255, 255, 255);
                SDL_SetTextureAlphaMod(t, 255);
            }
            ++batches_;
            continue;
        }
        // If the stretch is not possible, control goes on to the triangle path below with the same
        // command.
        if (c.turned && window_ && software_ && TurnedStretch(c)) {
            ++batches_;
            ++i;
            continue;
        }
        // A run of triangles on the same texture, blend and clip goes to SDL as one batch.
        size_t j = i + 1;
        while (j < end && !commands_[j].copy && !commands_[j].turned && commands_[j].texture == c.texture &&
               commands_[j].mode == c.mode && sameClip(commands_[j], c))
            ++j;
        if (t) SDL_SetTextureBlendMode(t, c.mode);
        else SDL_SetRenderDrawBlendMode(renderer_, c.mode);
        const int* idx = indices_.data() + c.ibegin;
        int icount = c.icount;
        if (j > i + 1) {
            batchIndices_.clear();
            for (size_t k = i; k < j; ++k) {
                const Command& d = commands_[k];
                // Indices count from their own command's first vertex, so they are shifted to the
                // first vertex of the run. With commands at vertices 40 and 44, index 2 of the
                // second becomes 6.
                const int offset = d.vbegin - c.vbegin;
                for (int n = 0; n < d.icount; ++n) batchIndices_.push_back(indices_[static_cast<size_t>(d.ibegin + n)] + offset);
            }
            idx = batchIndices_.data();
            icount = static_cast<int>(batchIndices_.size());
        }
        const Command& last = commands_[j - 1];
        // Commands append their vertices in order, so the run's vertices are one contiguous block
        // from the first command's start to the last one's end.
        SDL_RenderGeometry(renderer_, t, vertices_.data() + c.vbegin, last.vbegin + last.vcount - c.vbegin, idx, icount);
        ++batches_;
        i = j;
    }
    flushed_ = end;
}

namespace {
// A window-size copy at k window px per texel serves a draw whose window rect it fills to within
// a pixel (8% for large ones: a sprite squashed in its animation): a nearest-texel blit that close
// to 1:1 looks like the filtered one.
constexpr long long kMaxWindowCopyPixels = 4096LL * 4096LL;
// Compares the size the copy would have with the size SDL will draw, truncated as SDL does it. At
// k 1.5, 100 texels give 150; 101 canvas px at scale 1.5 need 151, which is within the limit. For
// 500 window px the tolerance is 40.
bool Serves(float k, int srcTexels, int canvasPx, float outScale) {
    const int out = static_cast<int>(static_cast<float>(canvasPx) * outScale);
    const long long have = std::lround(static_cast<float>(srcTexels) * k);
    return k > 0.f && std::abs(have - out) <= std::max(1L, std::lround(0.08f * static_cast<float>(out)));
}
}  // namespace

namespace {
// Red is in the top byte and alpha in the lowest; MakeWindowCopy takes the tint apart in the same
// order.
std::uint32_t PackTint(SDL_Color c) {
    return static_cast<std::uint32_t>(c.r) << 24 | static_cast<std::uint32_t>(c.g) << 16 |
           static_cast<std::uint32_t>(c.b) << 8 | c.a;
}
}  // namespace

// Called once per copy before the frame is drawn. The first call in a replay moves the previous
// replay's tint to lastTint_, or a mixed marker if the texture was not drawn then. A second,
// different tint in the same replay also marks it mixed.
void Renderer::NoteTint(const Command& c) const {
    const Texture& t = *c.texture;
    const std::uint32_t tint = PackTint(c.color);
    if (t.tintReplay_ != replays_) {
        t.lastTint_ = t.tintReplay_ + 1 == replays_ ? t.frameTint_ : Texture::kMixedTint;
        t.frameTint_ = tint;
        t.tintReplay_ = replays_;
    } else if (t.frameTint_ != tint) {
        t.frameTint_ = Texture::kMixedTint;
    }
}

std::uint32_t Renderer::WantedTint(const Texture& t) const {
    // A tint is baked in once every draw of two frames running asks it; a texture whose tint
    // keeps changing (a fade) gets a few copies, then an untinted one for good.
    constexpr int kTintRemakes = 4;
    if (t.frameTint_ == Texture::kMixedTint || t.frameTint_ != t.lastTint_ || t.tintRemakes_ >= kTintRemakes)
        return Texture::kWhiteTint;
    return static_cast<std::uint32_t>(t.frameTint_);
}

// Keeps one copy of a texture (its twin_) scaled to window size, so that drawing it becomes a
// plain blit. Returning without making one is normal: the draw then goes through StretchCopy or
// SDL.
void Renderer::MakeWindowCopy(const Command& c) {
    const Texture& tex = *c.texture;
    if (c.src.w <= 0 || c.src.h <= 0 || tex.width() <= 0 || tex.height() <= 0) return;
    // Source and window size already agree under SDL's truncation, so a copy would not differ in
    // size.
    if (static_cast<int>(static_cast<float>(c.dst.w) * outScaleX_) == c.src.w &&
        static_cast<int>(static_cast<float>(c.dst.h) * outScaleY_) == c.src.h)
        return;  // SDL blits it as it is
    const std::uint32_t tint = WantedTint(tex);
    float kx = 0.f, ky = 0.f;
    if (tex.twin_ && Serves(tex.twinKx_, c.src.w, c.dst.w, outScaleX_) &&
        Serves(tex.twinKy_, c.src.h, c.dst.h, outScaleY_)) {
        // The present copy fits in size and tint, so nothing is to be done.
        if (tex.twinTint_ == tint) return;
        kx = tex.twinKx_;  // the same size in another tint
        ky = tex.twinKy_;
        ++tex.tintRemakes_;
    } else {
        // Window pixels per texel. 200 texels shown on 100 canvas px at scale 1.5 give 0.75, so a
        // texture 400 wide gets a copy 300 wide.
        kx = static_cast<float>(c.dst.w) * outScaleX_ / static_cast<float>(c.src.w);
        ky = static_cast<float>(c.dst.h) * outScaleY_ / static_cast<float>(c.src.h);
        // A copy drawn last frame stays (the texture is shown at two sizes); a size asked for in two
        // frames running is made, one that changes every frame (a sprite growing) is left to SDL.
        if (tex.twin_ && tex.twinUsed_ + 1 >= replays_) return;
        // A small texture shown at ever new sizes (a flickering flame) is stretched on each draw
        // instead (StretchCopy), which makes nothing.
        constexpr int kRemakesBeforeStretching = 2;
        if (tex.twin_ && tex.pixels() && tex.twinRemakes_ >= kRemakesBeforeStretching) return;
        // The first request for a size is just noted. The copy is made when a later replay asks
        // for about the same size, so a one-off size costs nothing.
        if (!Serves(tex.missKx_, c.src.w, c.dst.w, outScaleX_) || !Serves(tex.missKy_, c.src.h, c.dst.h, outScaleY_)) {
            tex.missKx_ = kx;
            tex.missKy_ = ky;
            return;
        }
    }
    // The whole texture is scaled, not just the part drawn now, so other parts of a sprite sheet
    // shown at the same scale can use this copy too.
    const int w = std::max(1, static_cast<int>(std::lround(static_cast<float>(tex.width()) * kx)));
    const int h = std::max(1, static_cast<int>(std::lround(static_cast<float>(tex.height()) * ky)));
    if (static_cast<long long>(w) * h > kMaxWindowCopyPixels) return;
    SDL_Texture* orig = tex.sdl();
    if (!orig) return;
    SDL_Texture* made = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!made) return;
    if (SDL_SetRenderTarget(renderer_, made) != 0) {
        SDL_DestroyTexture(made);
        return;
    }
    // Blending is off so that the clear and the copy replace the pixels of the fresh target, alpha
    // included, instead of mixing with what it held.
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
    SDL_RenderClear(renderer_);
    // Copied unblended, the tint lands in the pixels as SDL's blit would apply it to them.
    SDL_SetTextureBlendMode(orig, SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(orig, static_cast<Uint8>(tint >> 24), static_cast<Uint8>(tint >> 16),
                           static_cast<Uint8>(tint >> 8));
    SDL_SetTextureAlphaMod(orig, static_cast<Uint8>(tint));
    SDL_RenderCopy(renderer_, orig, nullptr, nullptr);
    // The original goes back to white for draws that use it directly.
    SDL_SetTextureColorMod(orig, 255, 255, 255);
    SDL_SetTextureAlphaMod(orig, 255);
    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_SetTextureBlendMode(made, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(made, SDL_ScaleModeNearest);
    if (tex.twin_) {
        // The old copy is destroyed only now, so a failure further up leaves it in use.
        SDL_DestroyTexture(tex.twin_);
        ++tex.twinRemakes_;
    }
    tex.twin_ = made;
    tex.twinTint_ = tint;
    // The factors are recomputed from the rounded size, because WindowCopy derives the size from
    // them. 33 texels at 0.5 give 17 pixels, so the stored factor is about 0.515.
    tex.twinKx_ = static_cast<float>(w) / static_cast<float>(tex.width());
    tex.twinKy_ = static_cast<float>(h) / static_cast<float>(tex.height());
    tex.twinUsed_ = replays_;
}

// Finds the part of the scaled copy that stands for the command's source rectangle. src is
// rewritten just when a texture is returned, and that texture remains the property of c.texture.
SDL_Texture* Renderer::WindowCopy(const Command& c, SDL_Rect& src, bool& baked) {
    const Texture& tex = *c.texture;
    if (!tex.twin_ || c.src.w <= 0 || c.src.h <= 0) return nullptr;
    baked = tex.twinTint_ != Texture::kWhiteTint;
    if (baked && tex.twinTint_ != PackTint(c.color)) return nullptr;
    if (!Serves(tex.twinKx_, c.src.w, c.dst.w, outScaleX_) || !Serves(tex.twinKy_, c.src.h, c.dst.h, outScaleY_))
        return nullptr;
    const int w = static_cast<int>(std::lround(static_cast<float>(tex.width()) * tex.twinKx_));
    const int h = static_cast<int>(std::lround(static_cast<float>(tex.height()) * tex.twinKy_));
    auto at = [](int v, float k, int limit) { return std::clamp(static_cast<int>(std::lround(static_cast<float>(v) * k)), 0, limit); };
    // The two edges are scaled separately instead of start and width, so neighbouring parts of a
    // sheet share an edge. At 0.75, texels 50 to 150 become 38 to 113.
    int x0 = at(c.src.x, tex.twinKx_, w), x1 = at(c.src.x + c.src.w, tex.twinKx_, w);
    int y0 = at(c.src.y, tex.twinKy_, h), y1 = at(c.src.y + c.src.h, tex.twinKy_, h);
    // SDL blits unscaled only when the source is exactly as large as the window rect it makes of
    // the canvas rect (scaled, then truncated); a texel of difference is taken from the edge.
    auto fit = [](int& a0, int& a1, int canvasSize, float scale, int limit) {
        const int out = static_cast<int>(static_cast<float>(canvasSize) * scale);
        if (out > limit) return;
        a1 = a0 + out;
        // If the piece would run past the copy, it is moved back so that it keeps its width. The
        // check above ensures that it fits.
        if (a1 > limit) a0 -= a1 - limit, a1 = limit;
    };
    fit(x0, x1, c.dst.w, outScaleX_, w);
    fit(y0, y1, c.dst.h, outScaleY_, h);
    if (x1 <= x0 || y1 <= y0) return nullptr;
    src = {x0, y0, x1 - x0, y1 - y0};
    // Tells MakeWindowCopy that this copy is in use, so that a second size of the same texture
    // does not replace it.
    tex.twinUsed_ = replays_;
    return tex.twin_;
}

// The rectangle SDL will actually fill, with the same truncation for position and size. 33 canvas
// px at scale 1.5 are 49, not 50.
SDL_Rect Renderer::WindowRect(const SDL_Rect& r) const {
    auto at = [](int v, float k) { return static_cast<int>(static_cast<float>(v) * k); };
    return {at(r.x, outScaleX_), at(r.y, outScaleY_), at(r.w, outScaleX_), at(r.h, outScaleY_)};
}

SDL_FRect Renderer::CanvasRectFor(const SDL_Rect& out) const {
    // Half a pixel inside, so that SDL's truncation toward zero lands on the whole pixel.
    auto at = [](int v, float k) { return v == 0 ? 0.f : (static_cast<float>(v) + (v > 0 ? 0.5f : -0.5f)) / k; };
    // At scale 1.5, window x 30 becomes 30.5 / 1.5 = 20.33; SDL multiplies that back to 30.5 and
    // cuts it to 30.
    return {at(out.x, outScaleX_), at(out.y, outScaleY_), at(out.w, outScaleX_), at(out.h, outScaleY_)};
}

namespace {
// Larger results are refused by LockStretch and stay with SDL, which also bounds the memory of the
// scratch textures.
constexpr int kMaxStretchSide = 1024;
}  // namespace

// On success the returned target is locked and the caller has to unlock it; DrawStretched does so.
// Null means nothing is locked. The contents are left over from earlier use, so the caller must
// write each pixel it shows.
Renderer::StretchTarget* Renderer::LockStretch(SDL_BlendMode blend, int w, int h, Uint32*& pixels, int& pitch) {
    if (w <= 0 || h <= 0 || w > kMaxStretchSide || h > kMaxStretchSide) return nullptr;
    constexpr SDL_BlendMode kModes[] = {SDL_BLENDMODE_NONE, SDL_BLENDMODE_BLEND, SDL_BLENDMODE_ADD, SDL_BLENDMODE_MOD,
                                        SDL_BLENDMODE_MUL};
    const auto* mode = std::find(std::begin(kModes), std::end(kModes), blend);
    if (mode == std::end(kModes)) return nullptr;
    static_assert(std::size(kModes) == std::tuple_size_v<decltype(stretch_)>);
    // There is one target per blend mode. The mode is set when the texture is made, so
    // DrawStretched need not set it.
    StretchTarget& st = stretch_[static_cast<size_t>(mode - kModes)];
    void* locked = nullptr;
    if (w > st.w || h > st.h) {
        // Grown in powers of two, so that a sprite growing frame by frame makes it anew only a few times.
        auto grow = [](int have, int need) {
            // Starts at 64 and doubles: a need of 150 goes 64, 128, 256. Each axis begins from its
            // present size, so growing one does not shrink the other.
            int side = std::max(have, 64);
            while (side < need) side *= 2;
            return std::min(side, kMaxStretchSide);
        };
        const int gw = grow(st.w, w), gh = grow(st.h, h);
        SDL_Texture* made = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, gw, gh);
        if (!made) return nullptr;
        SDL_Surface* view = nullptr;
        // This lock serves just to learn the pitch and obtain memory for the view; the pixel
        // address is renewed on each later lock.
        if (SDL_LockTexture(made, nullptr, &locked, &pitch) == 0) {
            view = SDL_CreateRGBSurfaceWithFormatFrom(locked, gw, gh, 32, pitch, SDL_PIXELFORMAT_ARGB8888);
            SDL_UnlockTexture(made);
        }
        if (!view) {
            SDL_DestroyTexture(made);
            return nullptr;
        }
        // The old pair is released once the new one is complete, so a failed growth leaves a
        // usable target.
        if (st.pixels) SDL_FreeSurface(st.pixels);
        if (st.texture) SDL_DestroyTexture(st.texture);
        SDL_SetTextureBlendMode(made, blend);
        st = {made, view, gw, gh};
    }
    // Locking draws first whatever SDL still queues from the texture's last use.
    if (SDL_LockTexture(st.texture, nullptr, &locked, &pitch) != 0) return nullptr;
    // The view was made for one pitch, and writing through it with another would shear the image.
    if (pitch != st.pixels->pitch) {
        SDL_UnlockTexture(st.texture);
        return nullptr;
    }
    st.pixels->pixels = locked;
    pixels = static_cast<Uint32*>(locked);
    return &st;
}

// Ends what LockStretch began: tints the pixels if needed, unlocks the texture and queues the
// draw. The pixels pointer must not be used afterwards.
void Renderer::DrawStretched(StretchTarget& st, Uint32* pixels, int pitch, const SDL_Rect& out, SDL_Color tint) {
    if (PackTint(tint) != Texture::kWhiteTint) {
        // The tint as SDL's modulating blit applies it, so that the plain blitter draws it.
        const Uint32 mr = tint.r, mg = tint.g, mb = tint.b, ma = tint.a;
        for (int y = 0; y < out.h; ++y) {
            Uint32* row = pixels + y * (pitch / 4);
            for (int x = 0; x < out.w; ++x) {
                const Uint32 p = row[x];
                // Each channel is multiplied by its own tint and rounded down: alpha 200 under
                // tint alpha 128 gives 25600 / 255 = 100. Colour is not multiplied by alpha, since
                // the pixels are not premultiplied.
                row[x] = ((p >> 24) * ma / 255) << 24 | ((p >> 16 & 0xFF) * mr / 255) << 16 |
                         ((p >> 8 & 0xFF) * mg / 255) << 8 | (p & 0xFF) * mb / 255;
            }
        }
    }
    SDL_UnlockTexture(st.texture);
    // The target is usually larger than this picture, so just its top-left part is drawn.
    const SDL_Rect from{0, 0, out.w, out.h};
    const SDL_FRect at = CanvasRectFor(out);
    SDL_RenderCopyF(renderer_, st.texture, &from, &at);
}

// Filters the kept pixels straight to window size for this one draw, keeping no copy. False leaves
// the draw to SDL. The bounds are checked first because the stretch reads the surface's memory
// directly.
bool Renderer::StretchCopy(const Command& c, const SDL_Rect& out) {
    const SDL_Surface* px = c.texture->pixels();
    if (!px || c.src.x < 0 || c.src.y < 0 || c.src.w <= 0 || c.src.h <= 0 || c.src.x + c.src.w > px->w ||
        c.src.y + c.src.h > px->h)
        return false;
    Uint32* pixels = nullptr;
    int pitch = 0;
    StretchTarget* st = LockStretch(c.mode, out.w, out.h, pixels, pitch);
    if (!st) return false;
    SDL_Rect from = c.src, to{0, 0, out.w, out.h};
    // The cast is needed for SDL's signature; the source is read and not changed.
    if (SDL_SoftStretchLinear(const_cast<SDL_Surface*>(px), &from, st->pixels, &to) != 0) {
        SDL_UnlockTexture(st->texture);
        return false;
    }
    DrawStretched(*st, pixels, pitch, out, c.color);
    return true;
}

// Draws a turned quad by filling its bounding box pixel by pixel in window coordinates. It needs
// kept pixels and exactly four vertices; otherwise false sends the command to the triangle path.
bool Renderer::TurnedStretch(const Command& c) {
    const SDL_Surface* px = c.texture ? c.texture->pixels() : nullptr;
    if (!px || c.vcount != 4) return false;
    const SDL_Vertex* v = vertices_.data() + c.vbegin;
    std::array<glm::vec2, 4> p;
    glm::vec2 lo{1e9f, 1e9f}, hi{-1e9f, -1e9f};
    for (size_t k = 0; k < 4; ++k) {
        p[k] = {v[k].position.x * outScaleX_, v[k].position.y * outScaleY_};
        lo = glm::min(lo, p[k]);
        hi = glm::max(hi, p[k]);
    }
    const SDL_Rect out{static_cast<int>(std::floor(lo.x)), static_cast<int>(std::floor(lo.y)), 0, 0};
    const SDL_Rect box{out.x, out.y, static_cast<int>(std::ceil(hi.x)) - out.x,
                       static_cast<int>(std::ceil(hi.y)) - out.y};
    const glm::vec2 e1 = p[1] - p[0], e2 = p[3] - p[0];
    // The signed area spanned by the two edges. Near zero the quad has collapsed to a line, and
    // the division by it below would blow up.
    const float det = e1.x * e2.y - e1.y * e2.x;
    if (box.w <= 0 || box.h <= 0 || std::abs(det) < 1e-6f) return true;  // covers no pixel
    Uint32* pixels = nullptr;
    int pitch = 0;
    StretchTarget* st = LockStretch(c.mode, box.w, box.h, pixels, pitch);
    if (!st) return false;
    // Each pixel centre mapped back onto the quad (corner 0 plus s along 0->1 and t along 0->3),
    // then into texels by the same affine map of the uvs.
    const glm::vec2 uv0{v[0].tex_coord.x, v[0].tex_coord.y};
    const glm::vec2 du = glm::vec2{v[1].tex_coord.x, v[1].tex_coord.y} - uv0;
    const glm::vec2 dv = glm::vec2{v[3].tex_coord.x, v[3].tex_coord.y} - uv0;
    const glm::vec2 size{static_cast<float>(px->w), static_cast<float>(px->h)};
    for (int j = 0; j < box.h; ++j) {
        Uint32* row = pixels + j * (pitch / 4);
        for (int i = 0; i < box.w; ++i) {
            const glm::vec2 d =
                glm::vec2{static_cast<float>(box.x + i) + 0.5f, static_cast<float>(box.y + j) + 0.5f} - p[0];
            // Solves d = s * e1 + t * e2. With e1 (10, 0), e2 (0, 20) and d (5, 5), det is 200, s
            // is 100 / 200 = 0.5 and t is 50 / 200 = 0.25.
            const float s = (d.x * e2.y - d.y * e2.x) / det, t = (e1.x * d.y - e1.y * d.x) / det;
            if (s < 0.f || s > 1.f || t < 0.f || t > 1.f) {
                // The box is larger than the quad, and pixels outside it still hold an earlier
                // picture, so they must be written as transparent.
                row[i] = 0;
                continue;
            }
            // The half is taken off because Bilinear places texel centres at whole numbers.
            const glm::vec2 texel = (uv0 + du * s + dv * t) * size - 0.5f;
            row[i] = Bilinear(px, texel.x, texel.y);
        }
    }
    DrawStretched(*st, pixels, pitch, box, c.color);
    return true;
}

// Tells whether a draw hides everything beneath it, which lets Replay and Signature ignore earlier
// commands. A wrong yes would make those vanish, so blending, see-through pixels, an active clip
// or a slanted quad all mean no.
bool Renderer::CoversCanvas(const Texture* texture, const std::array<glm::vec2, 4>& c, SDL_Color col,
                            BlendMode blend) const {
    if (blend != BlendMode::Alpha || col.a != 255 || clipOn_) return false;
    // A texture without an SDL texture draws nothing and so hides nothing.
    if (texture && (!texture->opaque() || !texture->sdl())) return false;
    if (!Straight(c)) return false;
    const float x0 = std::min(c[0].x, c[1].x), x1 = std::max(c[0].x, c[1].x);
    // min and max because world quads reach the canvas with their bottom row first, so corner 0
    // may be the lower one.
    const float y0 = std::min(c[0].y, c[3].y), y1 = std::max(c[0].y, c[3].y);
    return x0 <= 0.f && y0 <= 0.f && x1 >= float(kCanvasWidth) && y1 >= float(kCanvasHeight);
}

// first is the command count taken before drawing; if nothing was added there is nothing to mark.
// A tiled cover may consist of several commands: the mark goes on the first, and the rest follow
// it in the replay.
void Renderer::MarkCover(size_t first) {
    if (first < commands_.size()) commands_[first].cover = true;
}

// The screenshot is read before presenting, because the back buffer's contents are undefined
// afterwards.
void Renderer::Present() {
    Flush();
    if (!pendingScreenshot_.empty()) {
        SaveScreenshot(pendingScreenshot_);
        pendingScreenshot_.clear();
    }
    SDL_RenderPresent(renderer_);
}

// Returns the frame at canvas size in RGBA32, or null on failure; the caller frees it. A larger or
// smaller window is rescaled at the end.
SDL_Surface* Renderer::CaptureFrame() {
    Flush();
    // With a logical size, a null rect reads the letterboxed viewport in output pixels.
    SDL_Rect vp;
    SDL_RenderGetViewport(renderer_, &vp);
    float sx = 1.f, sy = 1.f;
    SDL_RenderGetScale(renderer_, &sx, &sy);
    // The viewport is in canvas units, so the render scale turns it into the output pixels that
    // will be read.
    int w = std::max(1, static_cast<int>(std::floor(vp.w * sx + 0.5f)));
    int h = std::max(1, static_cast<int>(std::floor(vp.h * sy + 0.5f)));
    SDL_Surface* raw = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!raw) return nullptr;
    SDL_Rect saved;
    // The clip is saved and put back, so a capture in the middle of a frame does not disturb later
    // drawing.
    SDL_bool clipped = SDL_RenderIsClipEnabled(renderer_);
    SDL_RenderGetClipRect(renderer_, &saved);
    SDL_RenderSetClipRect(renderer_, nullptr);
    int rc = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, raw->pixels, raw->pitch);
    if (clipped) SDL_RenderSetClipRect(renderer_, &saved);
    if (rc != 0) {
        spdlog::error("render: cannot read the frame: {}", SDL_GetError());
        SDL_FreeSurface(raw);
        return nullptr;
    }
    if (w == kCanvasWidth && h == kCanvasHeight) return raw;
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, kCanvasWidth, kCanvasHeight, 32, SDL_PIXELFORMAT_RGBA32);
    if (out) {
        // Without blending the pixels are carried over unchanged, alpha included, instead of being
        // mixed into the empty surface.
        SDL_SetSurfaceBlendMode(raw, SDL_BLENDMODE_NONE);
        SDL_BlitScaled(raw, nullptr, out, nullptr);
    }
    SDL_FreeSurface(raw);
    return out;
}

bool Renderer::SaveScreenshot(const std::string& path) {
    SDL_Surface* frame = CaptureFrame();
    if (!frame) return false;
    bool ok = IMG_SavePNG(frame, path.c_str()) == 0;
    if (!ok) spdlog::error("render: cannot write screenshot {}: {}", path, IMG_GetError());
    SDL_FreeSurface(frame);
    return ok;
}

// The quads may become many copies, yet the call counts as one, so the figure does not depend on
// the back end.
void Renderer::DrawGeometry(const Texture* texture, std::span<const SDL_Vertex> vertices,
                            std::span<const int> indices, BlendMode blend) {
    const int calls = drawCalls_;
    if (DrawQuadsAsCopies(texture, vertices, indices, blend)) {
        drawCalls_ = calls + 1;  // one call of ours, whatever it became
        return;
    }
    RecordGeometry(texture, vertices, indices, blend);
}

// False means nothing was recorded and the caller records the triangles itself. On success each
// quad has become a copy or a triangle command of its own.
bool Renderer::DrawQuadsAsCopies(const Texture* texture, std::span<const SDL_Vertex> v, std::span<const int> idx,
                                 BlendMode blend) {
    // The software window: SDL would turn each straight quad into a stretched copy of its own.
    if (!software_ || !window_ || !texture || !texture->pixels() || v.empty() || v.size() % 4 != 0 ||
        idx.size() != v.size() / 4 * 6)
        return false;
    auto same = [](const SDL_Color& a, const SDL_Color& b) {
        return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
    };
    // The whole input is verified before the first quad is recorded, since a refusal halfway would
    // make the caller draw the earlier quads twice. One colour per quad is required because a copy
    // carries a single tint.
    for (size_t q = 0; q < v.size() / 4; ++q)
        for (size_t k = 0; k < 6; ++k) {
            if (idx[q * 6 + k] != static_cast<int>(q * 4) + kQuadIndices[k]) return false;
            if (k < 4 && !same(v[q * 4 + k].color, v[q * 4].color)) return false;
        }
    for (size_t b = 0; b < v.size(); b += 4) {
        const SDL_Color col = v[b].color;
        if (col.a == 0 && blend == BlendMode::Alpha) continue;
        std::array<glm::vec2, 4> c, uv;
        for (size_t k = 0; k < 4; ++k) {
            c[k] = {v[b + k].position.x, v[b + k].position.y};
            uv[k] = {v[b + k].tex_coord.x, v[b + k].tex_coord.y};
        }
        if (TryCopy(texture, c, uv, col, blend)) continue;
        const size_t before = commands_.size();
        RecordGeometry(texture, v.subspan(b, 4), kQuadIndices, blend);
        // The size check is needed because RecordGeometry may add nothing, and the flag would then
        // land on an unrelated command. The flag lets Replay try TurnedStretch and keeps the quad
        // out of batches.
        if (commands_.size() > before) commands_.back().turned = true;
    }
    return true;
}

void Renderer::RecordGeometry(const Texture* texture, std::span<const SDL_Vertex> vertices,
                              std::span<const int> indices, BlendMode blend) {
    if (vertices.empty()) return;
    // A texture that could not be made (or whose renderer is gone) draws nothing, not a flat quad.
    if (texture && !texture->sdl()) return;
    Command c;
    c.texture = texture;
    // One vertex with alpha below 255 is enough to need blending, since alpha is interpolated
    // across the triangle.
    bool opaque = c.texture == nullptr || c.texture->opaque();
    for (size_t i = 0; opaque && i < vertices.size(); ++i) opaque = vertices[i].color.a == 255;
    // Opaque pixels blended over anything are a plain copy, which every back end fills faster.
    c.mode = blend == BlendMode::Additive ? SDL_BLENDMODE_ADD : opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
    c.clipped = clipOn_;
    c.clip = clipRect_;
    // Offsets into the shared arrays are stored, not pointers, because the arrays may move as they
    // grow.
    c.vbegin = static_cast<int>(vertices_.size());
    c.vcount = static_cast<int>(vertices.size());
    vertices_.insert(vertices_.end(), vertices.begin(), vertices.end());
    c.ibegin = static_cast<int>(indices_.size());
    if (indices.empty()) {
        // Without indices, the vertices are taken in order, three to a triangle.
        for (int i = 0; i < c.vcount; ++i) indices_.push_back(i);
    } else {
        indices_.insert(indices_.end(), indices.begin(), indices.end());
    }
    c.icount = static_cast<int>(indices_.size()) - c.ibegin;
    if (c.texture) c.texture->recordedBy_ = this;
    commands_.push_back(c);
    ++drawCalls_;
}

// Appends a rectangle copy. The caller has made sure that src lies within the texture; dst may
// reach beyond the canvas.
void Renderer::Copy(const Texture& texture, const SDL_Rect& srcIn, const SDL_Rect& dstIn, SDL_Color col,
                    BlendMode blend) {
    SDL_Rect src = srcIn, dst = dstIn;
    // Unscaled, the fully transparent border of a sprite changes no pixel: leave it out.
    const TexelRect& texels = texture.content();
    const SDL_Rect content{texels.x, texels.y, texels.w, texels.h};
    // A 64 wide sprite whose visible texels span 10 to 50, drawn at x 100, is trimmed to 40 wide
    // at x 110. When scaled, the trimmed edge could fall between pixels and the image would shift,
    // so trimming is left out.
    if (src.w == dst.w && src.h == dst.h &&
        (content.x > src.x || content.y > src.y || content.x + content.w < src.x + src.w ||
         content.y + content.h < src.y + src.h)) {
        SDL_Rect kept;
        // The requested part is transparent throughout.
        if (!SDL_IntersectRect(&src, &content, &kept)) return;
        dst = {dst.x + kept.x - src.x, dst.y + kept.y - src.y, kept.w, kept.h};
        src = kept;
    }
    Command c;
    c.copy = true;
    c.texture = &texture;
    // Blending an opaque, untinted texture is a plain copy, which the software blitter does at memcpy speed.
    c.mode = blend == BlendMode::Additive                       ? SDL_BLENDMODE_ADD
             : (col.a == 255 && texture.opaque()) ? SDL_BLENDMODE_NONE
                                                                : SDL_BLENDMODE_BLEND;
    c.clipped = clipOn_;
    c.clip = clipRect_;
    c.src = src;
    c.dst = dst;
    c.color = col;
    texture.recordedBy_ = this;
    commands_.push_back(c);
    ++drawCalls_;
}

// Turns an upright textured quad into a rectangle copy. True means it is handled, even if it
// covers no pixel; false means nothing was recorded and another path should draw it.
bool Renderer::TryCopy(const Texture* texture, const std::array<glm::vec2, 4>& c, const std::array<glm::vec2, 4>& uv,
                       SDL_Color col, BlendMode blend) {
    if (!software_ || !texture) return false;
    SDL_Texture* t = texture->sdl();
    if (!t) return false;
    constexpr float kEps = 1e-3f;
    if (!Straight(c)) return false;
    if (!Straight(uv)) return false;
    // World quads come bottom row first with their uvs likewise; only a mirrored image (corners
    // and uvs running opposite ways) needs the triangles.
    float x0 = c[0].x, x1 = c[1].x, y0 = c[0].y, y1 = c[3].y;
    float u0 = uv[0].x, u1 = uv[1].x, v0 = uv[0].y, v1 = uv[3].y;
    // Both spans must run the same way: a quad from y 200 up to 100 with v from 1 to 0 gives
    // (-100) * (-1) > 0 and passes. A zero span is refused too.
    if ((x1 - x0) * (u1 - u0) <= 0.f || (y1 - y0) * (v1 - v0) <= 0.f) return false;
    // Corner and uv are swapped together, so each texel edge stays with its canvas edge.
    if (x1 < x0) std::swap(x0, x1), std::swap(u0, u1);
    if (y1 < y0) std::swap(y0, y1), std::swap(v0, v1);
    if (u0 < -kEps || v0 < -kEps || u1 > 1.f + kEps || v1 > 1.f + kEps) return false;
    // Whole texels only: a blit cannot start inside one.
    const float tw = static_cast<float>(texture->width()), th = static_cast<float>(texture->height());
    // The edges in texels; each must be within 0.02 of a whole number to pass.
    const float sx0 = u0 * tw, sx1 = u1 * tw, sy0 = v0 * th, sy1 = v1 * th;
    constexpr float kTexelEps = 0.02f;
    for (float v : {sx0, sx1, sy0, sy1})
        if (std::abs(v - std::round(v)) > kTexelEps) return false;
    SDL_Rect src{static_cast<int>(std::lround(sx0)), static_cast<int>(std::lround(sy0)), 0, 0};
    src.w = static_cast<int>(std::lround(sx1)) - src.x;
    src.h = static_cast<int>(std::lround(sy1)) - src.y;
    // Both edges are rounded and the size is their difference, so quads that share an edge still
    // meet. From 10.4 to 20.6 becomes 10 to 21, width 11.
    SDL_Rect dst{static_cast<int>(std::lround(x0)), static_cast<int>(std::lround(y0)), 0, 0};
    dst.w = static_cast<int>(std::lround(x1)) - dst.x;
    dst.h = static_cast<int>(std::lround(y1)) - dst.y;
    if (src.w <= 0 || src.h <= 0 || dst.w <= 0 || dst.h <= 0) return true;  // nothing covers a pixel
    Copy(*texture, src, dst, col, blend);
    return true;
}

// The blitting form of DrawTiledPieces. us and vs are the rising cut positions from
// DrawQuadTiledCanvas, both ends included. It needs an upright, unmirrored quad; once past those
// tests it returns true even if no piece covers a pixel.
bool Renderer::TryCopyTiled(const Texture* texture, const std::array<glm::vec2, 4>& c, glm::vec2 uvMin, glm::vec2 uvMax,
                            const float* us, int nu, const float* vs, int nv, SDL_Color col, BlendMode blend) {
    if (!software_ || !texture || uvMax.x <= uvMin.x || uvMax.y <= uvMin.y) return false;
    SDL_Texture* t = texture->sdl();
    if (!t || texture->width() <= 0 || texture->height() <= 0) return false;
    if (!Straight(c)) return false;
    if (c[1].x <= c[0].x || c[3].y <= c[0].y) return false;
    // Each piece is cut at whole texels, and its edges on the canvas come from those same texel
    // boundaries, so neighbouring pieces meet without gaps or overlap.
    const int tw = texture->width(), th = texture->height();
    const glm::vec2 span = uvMax - uvMin;
    const glm::vec2 origin = c[0], extent{c[1].x - c[0].x, c[3].y - c[0].y};
    auto texel = [](float f, int n) { return static_cast<int>(std::lround(f * static_cast<float>(n))); };
    auto edge = [](float o, float e, float u, float lo, float sp) { return static_cast<int>(std::lround(o + e * (u - lo) / sp)); };
    for (int j = 0; j + 1 < nv; ++j) {
        // The middle of the piece names the texture repeat it lies in: between 1 and 2 it is 1.5,
        // so repeat 1. Taking the floor of an end could pick the wrong repeat when that end sits
        // on the boundary.
        float cellV = std::floor((vs[j] + vs[j + 1]) * 0.5f);
        int ty0 = texel(vs[j] - cellV, th), ty1 = texel(vs[j + 1] - cellV, th);
        if (ty1 <= ty0) continue;
        // Maps a position in uv linearly to the canvas. On a quad 200 px long showing uv 0 to 2
        // from position 0, texel 25 of 50 in repeat 1 is at 1.5 and lands on 150.
        int y0 = edge(origin.y, extent.y, cellV + static_cast<float>(ty0) / static_cast<float>(th), uvMin.y, span.y);
        int y1 = edge(origin.y, extent.y, cellV + static_cast<float>(ty1) / static_cast<float>(th), uvMin.y, span.y);
        if (y1 <= y0) continue;
        for (int i = 0; i + 1 < nu; ++i) {
            float cellU = std::floor((us[i] + us[i + 1]) * 0.5f);
            int tx0 = texel(us[i] - cellU, tw), tx1 = texel(us[i + 1] - cellU, tw);
            if (tx1 <= tx0) continue;
            int x0 = edge(origin.x, extent.x, cellU + static_cast<float>(tx0) / static_cast<float>(tw), uvMin.x, span.x);
            int x1 = edge(origin.x, extent.x, cellU + static_cast<float>(tx1) / static_cast<float>(tw), uvMin.x, span.x);
            // At small scales a piece can round to no width; its neighbours then meet at the same
            // edge.
            if (x1 <= x0) continue;
            const std::vector<TexelRect>& visible = texture->visibleRects();
            if (visible.empty()) {
                Copy(*texture, SDL_Rect{tx0, ty0, tx1 - tx0, ty1 - ty0}, SDL_Rect{x0, y0, x1 - x0, y1 - y0}, col, blend);
                continue;
            }
            // Only the parts that hold visible texels; their edges come from the same texel
            // boundaries as the whole piece's.
            for (const TexelRect& r : visible) {
                const int sx0 = std::max(tx0, r.x), sx1 = std::min(tx1, r.x + r.w);
                const int sy0 = std::max(ty0, r.y), sy1 = std::min(ty1, r.y + r.h);
                if (sx1 <= sx0 || sy1 <= sy0) continue;
                const int X0 = edge(origin.x, extent.x, cellU + static_cast<float>(sx0) / static_cast<float>(tw), uvMin.x, span.x);
                const int X1 = edge(origin.x, extent.x, cellU + static_cast<float>(sx1) / static_cast<float>(tw), uvMin.x, span.x);
                const int Y0 = edge(origin.y, extent.y, cellV + static_cast<float>(sy0) / static_cast<float>(th), uvMin.y, span.y);
                const int Y1 = edge(origin.y, extent.y, cellV + static_cast<float>(sy1) / static_cast<float>(th), uvMin.y, span.y);
                if (X1 <= X0 || Y1 <= Y0) continue;
                Copy(*texture, SDL_Rect{sx0, sy0, sx1 - sx0, sy1 - sy0}, SDL_Rect{X0, Y0, X1 - X0, Y1 - Y0}, col, blend);
            }
        }
    }
    return true;
}

// Tries the cheapest form first: a copy, then a turned copy, and triangles if neither fits. The
// command count is taken before, so that MarkCover finds what this call added.
void Renderer::DrawQuadCanvas(const Texture* texture, const std::array<glm::vec2, 4>& c,
                              const std::array<glm::vec2, 4>& uv, const glm::vec4& color, BlendMode blend) {
    SDL_Color col = ToSdl(color);
    if (col.a == 0 && blend == BlendMode::Alpha) return;
    const size_t first = commands_.size();
    const bool covers = CoversCanvas(texture, c, col, blend);
    if (!TryCopy(texture, c, uv, col, blend) && !TryCopyTurned(texture, c, uv, col, blend)) {
        SDL_Vertex v[4] = {Vert(c[0], col, uv[0]), Vert(c[1], col, uv[1]), Vert(c[2], col, uv[2]), Vert(c[3], col, uv[3])};
        DrawGeometry(texture, v, kQuadIndices, blend);
    }
    if (covers) MarkCover(first);
}

void Renderer::DrawQuadCanvasGradient(const Texture* texture, const std::array<glm::vec2, 4>& c,
                              const std::array<glm::vec2, 4>& uv, const std::array<glm::vec4, 4>& colors,
                              BlendMode blend) {
    SDL_Vertex v[4];
    // Four colours cannot be expressed as one tinted copy, so this goes to DrawGeometry directly,
    // which still finds copies for quads whose corners share a colour.
    for (int i = 0; i < 4; ++i) v[i] = Vert(c[size_t(i)], ToSdl(colors[size_t(i)]), uv[size_t(i)]);
    DrawGeometry(texture, v, kQuadIndices, blend);
}

// The camera maps corners one by one, so a turned view gives a turned quad without special
// handling.
void Renderer::DrawQuad(const Texture* texture, const std::array<glm::vec2, 4>& w,
                        const std::array<glm::vec2, 4>& uv, const glm::vec4& color, BlendMode blend) {
    std::array<glm::vec2, 4> c;
    for (size_t i = 0; i < 4; ++i) c[i] = camera_.WorldToCanvas(w[i]);
    DrawQuadCanvas(texture, c, uv, color, blend);
}

void Renderer::DrawQuadTiledCanvas(const Texture* texture, const std::array<glm::vec2, 4>& c, glm::vec2 uvMin,
                                   glm::vec2 uvMax, const glm::vec4& color, BlendMode blend) {
    SDL_Color col = ToSdl(color);
    if (col.a == 0 && blend == BlendMode::Alpha) return;
    const glm::vec2 span = uvMax - uvMin;
    // With no extent in uv, the divisions by span later on would have nothing to work with.
    if (std::abs(span.x) < 1e-6f || std::abs(span.y) < 1e-6f) return;
    // Texture coordinates outside 0..1 do not wrap on every SDL back end, so the quad is cut
    // at whole-texture boundaries and each piece samples inside 0..1.
    auto cuts = [](float a, float b, float* out, int maxCuts) {
        // From 0.25 to 2.5 the cuts are 0.25, 1, 2 and 2.5. Starting at floor(a) + 1 avoids
        // repeating a whole-numbered start, and the small margin avoids a sliver when the end is a
        // whole number.
        int n = 0;
        out[n++] = a;
        float k = std::floor(a) + 1.f;
        while (k < b - 1e-5f && n < maxCuts - 1) out[n++] = k++;
        out[n++] = b;
        return n;
    };
    constexpr int kMax = 34;
    float us[kMax], vs[kMax];
    // The cuts rise even if the uvs run backwards. span keeps its sign, so DrawTiledPieces still
    // places the pieces mirrored.
    int nu = cuts(std::min(uvMin.x, uvMax.x), std::max(uvMin.x, uvMax.x), us, kMax);
    int nv = cuts(std::min(uvMin.y, uvMax.y), std::max(uvMin.y, uvMax.y), vs, kMax);
    const size_t first = commands_.size();
    const bool covers = CoversCanvas(texture, c, col, blend);
    DrawTiledPieces(texture, c, uvMin, uvMax, us, nu, vs, nv, col, blend);
    if (covers) MarkCover(first);
}

void Renderer::DrawTiledPieces(const Texture* texture, const std::array<glm::vec2, 4>& c, glm::vec2 uvMin,
                               glm::vec2 uvMax, const float* us, int nu, const float* vs, int nv, SDL_Color col,
                               BlendMode blend) {
    const glm::vec2 span = uvMax - uvMin;
    // A point on the quad, interpolated along the top and bottom edges and then between them, so
    // turned or skewed quads work as well.
    auto at = [&](float s, float t) {
        glm::vec2 top = c[0] + (c[1] - c[0]) * s;
        glm::vec2 bottom = c[3] + (c[2] - c[3]) * s;
        return top + (bottom - top) * t;
    };
    if (TryCopyTiled(texture, c, uvMin, uvMax, us, nu, vs, nv, col, blend)) return;
    vertexScratch_.clear();
    indexScratch_.clear();
    for (int j = 0; j + 1 < nv; ++j) {
        float cellV = std::floor((vs[j] + vs[j + 1]) * 0.5f);
        for (int i = 0; i + 1 < nu; ++i) {
            float cellU = std::floor((us[i] + us[i + 1]) * 0.5f);
            // The piece's place on the quad as a fraction of the whole. With uvs running from 2 to
            // 0, the cut at 0 gives -2 / -2 = 1, the far end.
            float s0 = (us[i] - uvMin.x) / span.x, s1 = (us[i + 1] - uvMin.x) / span.x;
            float t0 = (vs[j] - uvMin.y) / span.y, t1 = (vs[j + 1] - uvMin.y) / span.y;
            glm::vec2 uv0{us[i] - cellU, vs[j] - cellV}, uv1{us[i + 1] - cellU, vs[j + 1] - cellV};
            auto piece = [&](float a0, float a1, float b0, float b1, glm::vec2 p0, glm::vec2 p1) {
                int base = static_cast<int>(vertexScratch_.size());
                vertexScratch_.push_back(Vert(at(a0, b0), col, {p0.x, p0.y}));
                vertexScratch_.push_back(Vert(at(a1, b0), col, {p1.x, p0.y}));
                vertexScratch_.push_back(Vert(at(a1, b1), col, {p1.x, p1.y}));
                vertexScratch_.push_back(Vert(at(a0, b1), col, {p0.x, p1.y}));
                for (int k : kQuadIndices) indexScratch_.push_back(base + k);
            };
            const std::vector<TexelRect>* visible = texture ? &texture->visibleRects() : nullptr;
            if (!visible || visible->empty()) {
                piece(s0, s1, t0, t1, uv0, uv1);
                continue;
            }
            // A mostly see-through texture: only the parts with visible texels, at the same
            // places on the quad (the mapping from uv to the quad is affine).
            const float tw = static_cast<float>(texture->width()), th = static_cast<float>(texture->height());
            for (const TexelRect& r : *visible) {
                const float pu0 = std::max(uv0.x, static_cast<float>(r.x) / tw);
                const float pu1 = std::min(uv1.x, static_cast<float>(r.x + r.w) / tw);
                const float pv0 = std::max(uv0.y, static_cast<float>(r.y) / th);
                const float pv1 = std::min(uv1.y, static_cast<float>(r.y + r.h) / th);
                if (pu1 <= pu0 || pv1 <= pv0) continue;
                // uv positions inside the repeat get cellU and cellV added back before being
                // placed on the quad, since the quad spans several repeats.
                piece((pu0 + cellU - uvMin.x) / span.x, (pu1 + cellU - uvMin.x) / span.x, (pv0 + cellV - uvMin.y) / span.y,
                      (pv1 + cellV - uvMin.y) / span.y, {pu0, pv0}, {pu1, pv1});
            }
        }
    }
    // All pieces go out as one call, so the tiling costs a single command unless DrawGeometry
    // splits it into copies.
    DrawGeometry(texture, vertexScratch_, indexScratch_, blend);
}

// Without a texture the uvs have no effect; the colour alone fills the rectangle.
void Renderer::DrawRectCanvas(const CanvasRect& r, const glm::vec4& color) {
    DrawQuadCanvas(nullptr, {glm::vec2{r.x, r.y}, {r.x + r.w, r.y}, {r.x + r.w, r.y + r.h}, {r.x, r.y + r.h}},
                   {glm::vec2{0, 0}, {1, 0}, {1, 1}, {0, 1}}, color);
}

// Draws the sprite stretched as one quad, or, if it has borders and sliced is set, as nine parts
// whose corners keep their size. A sprite without a size cannot be sliced, because the borders are
// divided by it.
void Renderer::DrawSpriteCanvas(const Sprite& sprite, const CanvasRect& r, const glm::vec4& color, bool sliced,
                                BlendMode blend) {
    const Texture* tex = sprite.texture.get();
    const glm::vec4& uvr = sprite.uvRect;
    if (!sliced || !sprite.hasBorder() || sprite.size.x <= 0.f || sprite.size.y <= 0.f) {
        DrawQuadCanvas(tex, {glm::vec2{r.x, r.y}, {r.x + r.w, r.y}, {r.x + r.w, r.y + r.h}, {r.x, r.y + r.h}},
                       {glm::vec2{uvr.x, uvr.y}, {uvr.z, uvr.y}, {uvr.z, uvr.w}, {uvr.x, uvr.w}}, color, blend);
        return;
    }
    // Borders keep their px size; if the rect is too small they shrink in proportion.
    float l = sprite.border.x, b = sprite.border.y, rt = sprite.border.z, t = sprite.border.w;
    // Two borders of 30 in a rectangle 40 wide get the factor 40 / 60, so each becomes 20 and the
    // middle vanishes. The axes shrink independently.
    float fx = (l + rt) > std::abs(r.w) ? std::abs(r.w) / (l + rt) : 1.f;
    float fy = (t + b) > std::abs(r.h) ? std::abs(r.h) / (t + b) : 1.f;
    float xs[4] = {r.x, r.x + l * fx, r.x + r.w - rt * fx, r.x + r.w};
    float ys[4] = {r.y, r.y + t * fy, r.y + r.h - b * fy, r.y + r.h};
    float du = uvr.z - uvr.x, dv = uvr.w - uvr.y;
    // The texture cuts use the full border even when it is drawn smaller, so a corner is squeezed
    // and not cropped.
    float us[4] = {uvr.x, uvr.x + du * l / sprite.size.x, uvr.z - du * rt / sprite.size.x, uvr.z};
    float vs[4] = {uvr.y, uvr.y + dv * t / sprite.size.y, uvr.w - dv * b / sprite.size.y, uvr.w};
    SDL_Color col = ToSdl(color);
    SDL_Vertex v[16];
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i) v[j * 4 + i] = Vert({xs[i], ys[j]}, col, {us[i], vs[j]});
    int idx[54];
    int n = 0;
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            int a = j * 4 + i;
            // The grid has four vertices per row, so a + 4 is the vertex below a, and a + 5 the
            // one below and to the right.
            int q[6] = {a, a + 1, a + 5, a, a + 5, a + 4};
            for (int k : q) idx[n++] = k;
        }
    DrawGeometry(tex, v, idx, blend);
}

// Draws the line as a quad with square ends exactly at a and b. n is perpendicular to it and half
// the width long, so the width is spread to both sides. A line without length has no direction and
// is left out before the division.
void Renderer::DrawLine(glm::vec2 a, glm::vec2 b, const glm::vec4& color, float widthPx) {
    glm::vec2 d = b - a;
    float len = std::sqrt(d.x * d.x + d.y * d.y);
    if (len < 1e-6f) return;
    glm::vec2 n = glm::vec2(-d.y, d.x) / len * (widthPx * 0.5f);
    DrawQuadCanvas(nullptr, {a + n, b + n, b - n, a - n}, {glm::vec2{0, 0}, {1, 0}, {1, 1}, {0, 1}}, color);
}

// The ends are in world units but the width is in canvas pixels, so zooming does not thicken the
// line.
void Renderer::DrawLineWorld(glm::vec2 a, glm::vec2 b, const glm::vec4& color, float widthPx) {
    DrawLine(camera_.WorldToCanvas(a), camera_.WorldToCanvas(b), color, widthPx);
}

// Returns the size drawn, or zero if the font gave no texture. pos is the point that align refers
// to: (0, 0) puts the top-left corner there, (0.5, 0.5) the centre.
glm::vec2 Renderer::DrawText(Font& font, std::string_view utf8, glm::vec2 pos, const glm::vec4& color, glm::vec2 align,
                             float scale, int wrapWidth) {
    // In software, a texture already in the text's colour blits without the slow tinting path.
    SDL_Color col = ToSdl(color);
    // In software the colour becomes part of what is asked of the font, so text that changes
    // colour asks for a new rendering for each colour. Invisible text is asked for in white to
    // avoid that.
    uint32_t rgba = software_ && col.a != 0 ? (uint32_t{col.r} << 24 | uint32_t{col.g} << 16 | uint32_t{col.b} << 8 | col.a)
                              : Font::kWhite;
    Font::Rendered r = font.Render(*this, utf8, wrapWidth, rgba);
    if (!r.texture) return {0.f, 0.f};
    glm::vec2 size = glm::vec2(r.width, r.height) * scale;
    glm::vec2 tl = pos - size * align;
    // Colour and alpha are already in the pixels in the first case, and tinting again would apply
    // them twice.
    glm::vec4 tint = rgba != Font::kWhite ? glm::vec4(1.f) : color;
    DrawQuadCanvas(r.texture, {tl, {tl.x + size.x, tl.y}, tl + size, {tl.x, tl.y + size.y}},
                   {glm::vec2{0, 0}, {1, 0}, {1, 1}, {0, 1}}, tint);
    return size;
}

// Outline and letters come as one texture from the font. The returned size and the alignment
// ignore the outline, so switching it on does not move the text. A width that rounds to zero is
// drawn as plain text.
glm::vec2 Renderer::DrawTextOutlined(Font& font, std::string_view utf8, glm::vec2 pos, const glm::vec4& color,
                                     const glm::vec4& outlineColor, float outlineWidth, glm::vec2 align, float scale,
                                     int wrapWidth) {
    const int m = static_cast<int>(std::lround(outlineWidth));
    if (m <= 0) return DrawText(font, utf8, pos, color, align, scale, wrapWidth);
    auto rgba = [](SDL_Color c) { return uint32_t{c.r} << 24 | uint32_t{c.g} << 16 | uint32_t{c.b} << 8 | c.a; };
    SDL_Color text = ToSdl(color);
    // The letters are rendered opaque, and color.a is applied when the quad is drawn. Text and
    // outline then fade together, and the outline does not show through the letters.
    text.a = 255;
    Font::Rendered r = font.RenderOutlined(*this, utf8, wrapWidth, rgba(text), rgba(ToSdl(outlineColor)), m);
    if (!r.texture) return {0.f, 0.f};
    const glm::vec2 full = glm::vec2(r.width, r.height) * scale;
    // The texture has m pixels of outline on every side. With m 3 and scale 1, a texture of 106x36
    // holds text of 100x30, and the quad starts 3 pixels left of and above the text.
    const glm::vec2 size = full - glm::vec2(2.f * static_cast<float>(m) * scale);
    const glm::vec2 tl = pos - size * align - glm::vec2(static_cast<float>(m) * scale);
    DrawQuadCanvas(r.texture, {tl, {tl.x + full.x, tl.y}, tl + full, {tl.x, tl.y + full.y}},
                   {glm::vec2{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {1.f, 1.f, 1.f, color.a});
    return size;
}

// Clips nest: the new one is cut to the one in force, so an inner clip cannot draw outside an
// outer one. Commands take the clip when they are recorded. Record removes clips left over at the
// end of the frame.
void Renderer::PushClip(const CanvasRect& rect) {
    CanvasRect r = rect;
    if (!clips_.empty()) {
        const CanvasRect& o = clips_.back();
        float x0 = std::max(r.x, o.x), y0 = std::max(r.y, o.y);
        float x1 = std::min(r.x + r.w, o.x + o.w), y1 = std::min(r.y + r.h, o.y + o.h);
        // Rectangles that do not meet would give a negative size; it is held at zero, and
        // ApplyClip turns that into a clip that shows nothing.
        r = {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
    }
    clips_.push_back(r);
    ApplyClip();
}

// One call too many is harmless; the clip just stays off.
void Renderer::PopClip() {
    if (!clips_.empty()) clips_.pop_back();
    ApplyClip();
}

void Renderer::ApplyClip() {
    if (clips_.empty()) {
        clipOn_ = false;
        return;
    }
    const CanvasRect& c = clips_.back();
    // Rounded outward, so partly covered pixels stay visible. From 10.4 with width 5.2 the clip
    // runs from 10 to 16.
    int x0 = static_cast<int>(std::floor(c.x)), y0 = static_cast<int>(std::floor(c.y));
    int x1 = static_cast<int>(std::ceil(c.x + c.w)), y1 = static_cast<int>(std::ceil(c.y + c.h));
    // An empty SDL clip rect means "no clipping", so an empty clip becomes one off-canvas pixel.
    clipRect_ = (x1 > x0 && y1 > y0) ? SDL_Rect{x0, y0, x1 - x0, y1 - y0} : SDL_Rect{-10, -10, 1, 1};
    clipOn_ = true;
}

}  // namespace engine
