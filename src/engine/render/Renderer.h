#pragma once
#include <SDL2/SDL.h>

#include <array>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"

namespace engine {

class Scene;
class RenderLayer;
class Font;
class WorldRenderer;


// Owns an SDL_Renderer drawing the 720x1280 canvas, either into a resizable window (letterboxed,
// kept at 9:16) or into an offscreen software surface for headless runs and screenshots.
// Colours are RGBA in 0..1. Quad corners go bottom-left, bottom-right, top-right, top-left in
// world space (y up) and top-left, top-right, bottom-right, bottom-left on the canvas (y down);
// uvs are (0,0) at the texture's top-left.
class Renderer {
public:
    static constexpr int kCanvasWidth = 720;
    static constexpr int kCanvasHeight = 1280;

    // Which SDL renderer draws the window. Auto takes the GPU when there is one and SDL's own
    // software renderer when OpenGL would only be emulated on the CPU: its blits cost a fraction of
    // a software GL's rasteriser, and no GL driver is loaded.
    enum class Backend { Auto, Gpu, Software };
    struct WindowOptions {
        std::string title = "Vexar Raid";
        int width = 450;   // window pixels; the canvas is letterboxed into it
        int height = 800;
        bool vsync = true;
        bool keepAspect = true;  // snap resized windows back to 9:16
        Backend backend = Backend::Auto;
        std::string_view iconSvg;  // the window's icon as SVG text; empty: the system's default
    };

    // Null (with a log line) when SDL cannot create it. Accelerated, falling back to software.
    static std::unique_ptr<Renderer> CreateWindowed(const WindowOptions& options);
    // Whether a GL_RENDERER string names a rasteriser that runs on the CPU.
    static bool IsSoftwareGlName(std::string_view glRenderer);
    // The name of the SDL renderer in use ("opengl", "software", ...).
    std::string backendName() const;
    static std::unique_ptr<Renderer> CreateWindowed() { return CreateWindowed(WindowOptions{}); }
    // Software renderer on a 720x1280 surface; needs no video driver.
    static std::unique_ptr<Renderer> CreateOffscreen();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // The renderer textures are loaded for (the latest created, unless set otherwise).
    static Renderer* current();
    static void SetCurrent(Renderer* renderer);
    // Changes whenever a renderer is created, so caches of textures can tell they are stale.
    unsigned generation() const { return generation_; }
    // Expires when this renderer is destroyed (textures check it before freeing themselves).
    std::weak_ptr<void> aliveToken() const { return alive_; }
    // SDL's software renderer draws (headless, or a window without a GPU).
    bool software() const { return software_; }

    SDL_Renderer* sdl() const { return renderer_; }
    SDL_Window* window() const { return window_; }
    bool offscreen() const { return window_ == nullptr; }
    Camera& camera() { return camera_; }
    const Camera& camera() const { return camera_; }
    glm::vec2 ScreenToCanvas(glm::vec2 windowPx) const { return camera_.ScreenToCanvas(windowPx); }
    // Canvas px -> texture px factor of the output (window pixels per canvas px; 1 offscreen).
    float outputScale() const;

    // Window resize / display changes; keeps the 9:16 aspect and the camera viewport.
    void HandleEvent(const SDL_Event& event);

    // Overlays drawn after the world, by order(); the renderer does not own them.
    void AddLayer(RenderLayer* layer);
    void RemoveLayer(RenderLayer* layer);

    glm::vec4 clearColor{0.04f, 0.03f, 0.10f, 1.f};
    // Clears, then draws background quads, world renderers sorted by (sortingLayer,
    // sortingOrder, enable order), then the overlay layers. Pass null to draw the layers only.
    void Render(Scene* scene);
    void Render(Scene& scene) { Render(&scene); }
    // Records the frame like Render, but draws it only when it differs from the last one drawn
    // (or after Invalidate); false when the target already shows exactly this frame.
    bool RenderChanged(Scene* scene);
    // The next RenderChanged draws whatever it records (window exposed, resized, lost contents).
    void Invalidate() { lastSignature_ = 0; }
    // Starts a frame: every draw after it is recorded and drawn at the latest by Flush.
    void Clear();
    // Draws the commands recorded and not yet drawn; CaptureFrame and Present do it first.
    void Flush();
    // Shows the frame (windowed); performs a requested screenshot first.
    void Present();

    // Writes the current frame as a 720x1280 PNG; call after Render and before Present.
    bool SaveScreenshot(const std::string& path);
    // Saves at the next Present (for callers that do not own the frame loop).
    void RequestScreenshot(std::string path) { pendingScreenshot_ = std::move(path); }
    // The current frame as a 720x1280 RGBA32 surface (caller frees with SDL_FreeSurface).
    SDL_Surface* CaptureFrame();

    // Primitives. A null texture draws a flat colour.
    void DrawQuad(const Texture* texture, const std::array<glm::vec2, 4>& worldCorners,
                  const std::array<glm::vec2, 4>& uvs, const glm::vec4& color,
                  BlendMode blend = BlendMode::Alpha);
    void DrawQuadCanvas(const Texture* texture, const std::array<glm::vec2, 4>& canvasCorners,
                        const std::array<glm::vec2, 4>& uvs, const glm::vec4& color,
                        BlendMode blend = BlendMode::Alpha);
    // Per-corner colours (gradients along lines).
    void DrawQuadCanvasGradient(const Texture* texture, const std::array<glm::vec2, 4>& canvasCorners,
                                const std::array<glm::vec2, 4>& uvs, const std::array<glm::vec4, 4>& colors,
                                BlendMode blend = BlendMode::Alpha);
    // Fills the quad with the texture repeated: uv spans [uvMin, uvMax] in texture units, so
    // (0.25,0)-(1.25,1) shows the texture scrolled by a quarter with wrap.
    void DrawQuadTiledCanvas(const Texture* texture, const std::array<glm::vec2, 4>& canvasCorners,
                             glm::vec2 uvMin, glm::vec2 uvMax, const glm::vec4& color,
                             BlendMode blend = BlendMode::Alpha);
    // Triangles in canvas px (SDL_Vertex positions/uvs as given).
    void DrawGeometry(const Texture* texture, std::span<const SDL_Vertex> vertices,
                      std::span<const int> indices, BlendMode blend = BlendMode::Alpha);
    void DrawRectCanvas(const CanvasRect& rect, const glm::vec4& color);
    // A sprite into a canvas rect; 9-sliced when `sliced` and the sprite has a border.
    void DrawSpriteCanvas(const Sprite& sprite, const CanvasRect& rect, const glm::vec4& color,
                          bool sliced = false, BlendMode blend = BlendMode::Alpha);
    void DrawLine(glm::vec2 canvasA, glm::vec2 canvasB, const glm::vec4& color, float widthPx = 1.f);
    void DrawLineWorld(glm::vec2 worldA, glm::vec2 worldB, const glm::vec4& color, float widthPx = 1.f);
    // Text at a canvas point: align (0,0) puts the top-left there, (0.5,0.5) the centre.
    // wrapWidth > 0 wraps lines at that many px. Returns the drawn size in canvas px.
    glm::vec2 DrawText(Font& font, std::string_view utf8, glm::vec2 canvasPos, const glm::vec4& color,
                       glm::vec2 align = {0.f, 0.f}, float scale = 1.f, int wrapWidth = 0);

    // The same with an outline `outlineWidth` px (at scale 1) wide in `outlineColor` all round,
    // composed once into one cached texture; `color`'s alpha fades text and outline together.
    glm::vec2 DrawTextOutlined(Font& font, std::string_view utf8, glm::vec2 canvasPos, const glm::vec4& color,
                               const glm::vec4& outlineColor, float outlineWidth, glm::vec2 align = {0.f, 0.f},
                               float scale = 1.f, int wrapWidth = 0);

    // Nested clip rects in canvas px; each is intersected with the one outside it.
    void PushClip(const CanvasRect& rect);
    void PopClip();

    int drawCallCount() const { return drawCalls_; }  // since the last Clear
    // Canvas px the frame recorded since the last Clear covers, copied (opaque) and blended
    // (every other draw, a triangle draw by its bounding box); none under a layer hiding the
    // canvas, none outside it.
    struct DrawArea {
        long long opaque = 0, blended = 0;
    };
    DrawArea drawArea() const;
    // SDL draw calls of the last flush, after merging runs of the same texture and state.
    int batchCount() const { return batches_; }
    // Before a recorded texture is destroyed: draws what still needs it.
    void FlushIfUsing(const Texture& texture);

private:
    Renderer() = default;
    bool Init(SDL_Window* window, SDL_Renderer* renderer, SDL_Surface* surface);
    void UpdateViewport();
    void ApplyClip();
    // Software renderer only: an unrotated, unmirrored textured quad as a blit (far cheaper than
    // rasterising two triangles). False when the quad does not qualify.
    bool TryCopy(const Texture* texture, const std::array<glm::vec2, 4>& canvasCorners,
                 const std::array<glm::vec2, 4>& uvs, SDL_Color color, BlendMode blend);
    // Software renderer only: a small sprite turned (or mirrored) at its own size, as a blit of a
    // copy turned once for that angle (in 2 degree steps) and kept; SDL would rasterise each
    // half of the quad into a scratch surface of its own on every draw.
    bool TryCopyTurned(const Texture* texture, const std::array<glm::vec2, 4>& canvasCorners,
                       const std::array<glm::vec2, 4>& uvs, SDL_Color color, BlendMode blend);
    bool TryCopyTiled(const Texture* texture, const std::array<glm::vec2, 4>& canvasCorners, glm::vec2 uvMin,
                      glm::vec2 uvMax, const float* us, int nu, const float* vs, int nv, SDL_Color color,
                      BlendMode blend);
    void DrawTiledPieces(const Texture* texture, const std::array<glm::vec2, 4>& canvasCorners, glm::vec2 uvMin,
                         glm::vec2 uvMax, const float* us, int nu, const float* vs, int nv, SDL_Color color,
                         BlendMode blend);
    void Copy(const Texture& texture, const SDL_Rect& src, const SDL_Rect& dst, SDL_Color color, BlendMode blend);
    struct Command;
    // Draws a recorded copy itself when it can (offscreen, unscaled, untinted); false leaves it to SDL.
    bool BlendDirect(const Command& c);
    // Software window scaled from the canvas: the copy of a texture at the size the window shows
    // it (made by one filtered stretch), so that draws of it are blits instead of SDL's filtered
    // stretch through scratch surfaces on every draw. MakeWindowCopy makes or remakes it for a
    // command (before the frame's drawing starts); WindowCopy gives it with the command's source
    // rect in its texels, or null.
    // `baked`: the copy holds the command's tint, so it is drawn untinted.
    void MakeWindowCopy(const Command& c);
    SDL_Texture* WindowCopy(const Command& c, SDL_Rect& src, bool& baked);
    // Notes the tint a command draws its texture in this frame; the tint its window copy should hold.
    void NoteTint(const Command& c) const;
    std::uint32_t WantedTint(const Texture& texture) const;
    // The window rect SDL blits a canvas rect into (scaled, then truncated), and the canvas rect
    // (fractional) that SDL turns into exactly `out`.
    SDL_Rect WindowRect(const SDL_Rect& canvas) const;
    SDL_FRect CanvasRectFor(const SDL_Rect& out) const;
    // A draw the software window would stretch: stretched here (SDL's own filter) into one kept
    // streaming texture and blitted from it, where SDL would stretch it through scratch surfaces
    // made and freed on every draw. False leaves it to SDL.
    bool StretchCopy(const Command& c, const SDL_Rect& out);
    // A turned quad the same way: sampled here into a kept texture, where SDL would rasterise its
    // triangles through scratch surfaces.
    bool TurnedStretch(const Command& c);
    struct StretchTarget;
    // The kept texture for `blend`, at least w x h and locked; null when it cannot be had.
    StretchTarget* LockStretch(SDL_BlendMode blend, int w, int h, Uint32*& pixels, int& pitch);
    // Applies the tint to its w x h pixels, unlocks it and blits them to the window rect `out`.
    void DrawStretched(StretchTarget& target, Uint32* pixels, int pitch, const SDL_Rect& out, SDL_Color tint);
    // Draws a run of quads (four corners each, indices 0 1 2 0 2 3 from their first) of one colour
    // each as copies where they are straight; the rest as triangles. False when the geometry is not
    // such a run.
    bool DrawQuadsAsCopies(const Texture* texture, std::span<const SDL_Vertex> vertices, std::span<const int> indices,
                           BlendMode blend);
    void RecordGeometry(const Texture* texture, std::span<const SDL_Vertex> vertices, std::span<const int> indices,
                        BlendMode blend);
    void Record(Scene* scene);
    unsigned long long Signature() const;
    void Replay(size_t from);
    // The quad covers the whole canvas with opaque pixels: nothing drawn before it shows.
    bool CoversCanvas(const Texture* texture, const std::array<glm::vec2, 4>& canvasCorners, SDL_Color color,
                      BlendMode blend) const;
    void MarkCover(size_t firstCommand);

    // One recorded draw: triangles (indices relative to vbegin) or, in software, a blit.
    struct Command {
        bool copy = false;
        bool cover = false;  // this command starts a group that hides everything before it
        bool turned = false;  // a turned quad of its own (drawn by TurnedStretch where it can)
        SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
        const Texture* texture = nullptr;
        bool clipped = false;
        SDL_Rect clip{0, 0, 0, 0};
        int vbegin = 0, vcount = 0, ibegin = 0, icount = 0;
        SDL_Rect src{0, 0, 0, 0}, dst{0, 0, 0, 0};
        SDL_Color color{255, 255, 255, 255};
    };
    std::vector<Command> commands_;
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
    std::vector<int> batchIndices_;
    size_t flushed_ = 0;        // commands already drawn
    bool clearPending_ = false;  // Clear recorded and not drawn yet
    SDL_Color clearSdl_{0, 0, 0, 255};
    bool clipOn_ = false;
    SDL_Rect clipRect_{0, 0, 0, 0};
    unsigned long long lastSignature_ = 0;
    bool stale_ = false;  // the target does not hold the recorded frame (a skipped draw)
    bool frameCleared_ = false;  // the recorded frame starts with a Clear
    bool replayable_ = true;     // every texture of the recorded frame still exists
    bool fullCanvas_ = true;     // the canvas fills the whole target (no letterbox bars)
    int batches_ = 0;
    bool windowCopies_ = false;  // this replay draws from window-size copies
    float outScaleX_ = 1.f, outScaleY_ = 1.f;  // canvas px -> window px
    unsigned long long replays_ = 0;

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Surface* surface_ = nullptr;  // offscreen target
    bool keepAspect_ = true;
    bool software_ = false;  // blits beat triangles there
    unsigned generation_ = 0;
    std::shared_ptr<int> alive_;
    Camera camera_;
    std::vector<RenderLayer*> layers_;
    std::vector<WorldRenderer*> drawList_;
    std::vector<CanvasRect> clips_;
    std::vector<SDL_Vertex> vertexScratch_;
    std::vector<int> indexScratch_;
    std::string pendingScreenshot_;
    int drawCalls_ = 0;
    std::unordered_map<unsigned long long, std::shared_ptr<Texture>> turned_;  // by source, angle step, mirror
    // StretchCopy's targets, grown as needed: one for each blend mode, as SDL makes a surface's
    // blit anew (allocating) whenever that changes. The tint is applied to the stretched pixels.
    struct StretchTarget {
        SDL_Texture* texture = nullptr;
        SDL_Surface* pixels = nullptr;  // the texture's pixels, as a surface for SDL's stretch
        int w = 0, h = 0;
    };
    std::array<StretchTarget, 5> stretch_{};
    long long turnedPixels_ = 0;
};

}  // namespace engine
