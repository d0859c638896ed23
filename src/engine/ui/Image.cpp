/*
 * Turns a sprite, a tint and the element's rect into canvas-space geometry. Draw settles the
 * colour, picks the normal or grey sprite and hands both to the routine for the chosen shape. The
 * routines build their points in local px with y up and send them through the RectTransform's
 * canvasMap, while texture v runs down from the top edge. The grey sprite is cached between draws
 * and looked up again when the sprite pointer changes.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>
#include <glm/trigonometric.hpp>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/render/Renderer.h"
#include "engine/resources/Resources.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {
constexpr float kGreyDim = 0.8f;

SDL_Vertex Vertex(glm::vec2 pos, glm::vec2 uv, const glm::vec4& c) {
    // Clamping comes first because converting an out-of-range float to Uint8 is undefined. Adding
    // 0.5 rounds to nearest, so 0.5 becomes 128.
    auto b = [](float v) { return static_cast<Uint8>(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f); };
    SDL_Vertex v;
    v.position = {pos.x, pos.y};
    v.color = {b(c.r), b(c.g), b(c.b), b(c.a)};
    v.tex_coord = {uv.x, uv.y};
    return v;
}

// uv of a local point inside rect r for a sprite's uvRect (v0 at the top).
glm::vec2 UvAt(const LocalRect& r, const glm::vec4& uvRect, glm::vec2 p) {
    // A rect with no width or height yields fraction 0 instead of dividing by zero.
    float fx = r.width > 0.f ? (p.x - r.x) / r.width : 0.f;
    float fy = r.height > 0.f ? (r.y + r.height - p.y) / r.height : 0.f;
    return {uvRect.x + (uvRect.z - uvRect.x) * fx, uvRect.y + (uvRect.w - uvRect.y) * fy};
}

const Texture* TextureOf(const Sprite* s) { return s && s->texture ? s->texture.get() : nullptr; }
}  // namespace

void Image::SetFillAmount(float f) { fillAmount = std::clamp(f, 0.f, 1.f); }

void Image::SetNativeSize() {
    if (sprite) rectTransform().SetSize(sprite->size);
}

const Sprite* Image::DrawSprite() {
    if (!sprite) return nullptr;
    if (!(grey_ || transitionGrey) || sprite->name.empty() || sprite->missing) return sprite.get();
    // The lookup runs once per source sprite. A null result is remembered as well, and the
    // coloured sprite is then drawn until another sprite is set.
    if (greySource_ != sprite) {
        greySource_ = sprite;
        greySprite_ = Resources::LoadGreySprite(sprite->name);
    }
    return greySprite_ ? greySprite_.get() : sprite.get();
}

void Image::Draw(Renderer& renderer, float groupAlpha) {
    glm::vec4 c = DrawColor(groupAlpha);
    if (grey_ || transitionGrey) {
        c.r *= kGreyDim;
        c.g *= kGreyDim;
        c.b *= kGreyDim;
        // The grey copy is loaded by name, so without a name the tint itself loses its colour.
        // Pure red dims to 0.8 and ends as 0.24 in all three channels.
        if (!sprite || sprite->name.empty()) {  // flat colour: desaturate it directly
            float l = 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
            c = {l, l, l, c.a};
        }
    }
    // Leaving before DrawSprite spares a fully transparent image the grey lookup.
    if (c.a <= 0.f) return;
    const Sprite* s = DrawSprite();
    switch (type) {
        case Type::Simple: DrawSimple(renderer, s, c); break;
        case Type::Sliced:
            // DrawSliced dereferences the sprite unchecked, so this test must stay ahead of it.
            if (s && s->hasBorder())
                DrawSliced(renderer, s, c);
            else
                DrawSimple(renderer, s, c);
            break;
        case Type::Filled:
            if (fillMethod == FillMethod::Radial360)
                DrawRadial(renderer, s, c);
            else
                DrawFilled(renderer, s, c);
            break;
    }
}

namespace {
// Shrinks one side around the rect's centre until the sprite's proportions fit. A 200x100 sprite
// in a 100x100 rect gets height 50 and moves up by 25. A missing sprite or an empty side returns
// the rect unchanged, which keeps the divisions valid.
LocalRect FitAspect(LocalRect r, const Sprite* s) {
    if (!s || s->size.x <= 0.f || s->size.y <= 0.f || r.width <= 0.f || r.height <= 0.f) return r;
    float spriteAspect = s->size.x / s->size.y;
    float rectAspect = r.width / r.height;
    glm::vec2 c = r.center();
    if (spriteAspect > rectAspect)
        r.height = r.width / spriteAspect;
    else
        r.width = r.height * spriteAspect;
    r.x = c.x - r.width * 0.5f;
    r.y = c.y - r.height * 0.5f;
    return r;
}
}  // namespace

void Image::DrawSimple(Renderer& r, const Sprite* s, const glm::vec4& color) {
    RectTransform& rt = rectTransform();
    LocalRect lr = rt.localRect();
    if (preserveAspect) lr = FitAspect(lr, s);
    auto map = rt.canvasMap();
    // Corners and uvs must list the same order: top-left, top-right, bottom-right, bottom-left.
    std::array<glm::vec2, 4> corners = {map({lr.x, lr.y + lr.height}), map({lr.x + lr.width, lr.y + lr.height}),
                                        map({lr.x + lr.width, lr.y}), map({lr.x, lr.y})};
    glm::vec4 uv = s ? s->uvRect : glm::vec4(0.f, 0.f, 1.f, 1.f);
    r.DrawQuadCanvas(TextureOf(s), corners, {glm::vec2{uv.x, uv.y}, {uv.z, uv.y}, {uv.z, uv.w}, {uv.x, uv.w}}, color);
}

// Builds a 4x4 vertex grid whose nine cells are the corners, edges and middle. Needs a non-null
// sprite.
void Image::DrawSliced(Renderer& r, const Sprite* s, const glm::vec4& color) {
    RectTransform& rt = rectTransform();
    LocalRect lr = rt.localRect();
    // border: left, bottom, right, top (px of the sprite); shrunk to fit a small rect.
    float l = s->border.x, b = s->border.y, rr = s->border.z, t = s->border.w;
    // Borders wider than the rect would cross over. With 30 + 30 in a 40 px rect, k is 2/3, so
    // each becomes 20 and the middle column vanishes.
    if (l + rr > lr.width && l + rr > 0.f) {
        float k = lr.width / (l + rr);
        l *= k;
        rr *= k;
    }
    if (b + t > lr.height && b + t > 0.f) {
        float k = lr.height / (b + t);
        b *= k;
        t *= k;
    }
    const glm::vec4 uv = s->uvRect;
    const glm::vec2 sz = glm::max(s->size, glm::vec2(1.f));
    const float xs[4] = {lr.x, lr.x + l, lr.x + lr.width - rr, lr.x + lr.width};
    const float ys[4] = {lr.y + lr.height, lr.y + lr.height - t, lr.y + b, lr.y};  // top to bottom
    // The uvs use the unshrunk border, so a squeezed corner shows its whole artwork scaled down
    // instead of a cropped piece.
    const float us[4] = {uv.x, uv.x + (uv.z - uv.x) * s->border.x / sz.x, uv.z - (uv.z - uv.x) * s->border.z / sz.x, uv.z};
    const float vs[4] = {uv.y, uv.y + (uv.w - uv.y) * s->border.w / sz.y, uv.w - (uv.w - uv.y) * s->border.y / sz.y, uv.w};
    auto map = rt.canvasMap();
    SDL_Vertex verts[16];
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i) verts[j * 4 + i] = Vertex(map({xs[i], ys[j]}), {us[i], vs[j]}, color);
    int idx[54];
    int n = 0;
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            // Vertex a is the cell's top-left, a + 1 its top-right, a + 4 its bottom-left and a +
            // 5 its bottom-right. Nine cells of two triangles fill the 54 indices exactly.
            int a = j * 4 + i;
            idx[n++] = a;
            idx[n++] = a + 1;
            idx[n++] = a + 5;
            idx[n++] = a;
            idx[n++] = a + 5;
            idx[n++] = a + 4;
        }
    r.DrawGeometry(TextureOf(s), std::span<const SDL_Vertex>(verts, 16), std::span<const int>(idx, 54));
}

// Cuts the rect down but takes the uvs relative to the full one, so the picture is cropped, not
// squashed. With width 200, fill 0.25 and origin 1, the part is 50 wide, starts 150 in and covers
// the last quarter of the sprite.
void Image::DrawFilled(Renderer& r, const Sprite* s, const glm::vec4& color) {
    float f = std::clamp(fillAmount, 0.f, 1.f);
    if (f <= 0.f) return;
    RectTransform& rt = rectTransform();
    LocalRect full = rt.localRect();
    if (preserveAspect) full = FitAspect(full, s);
    LocalRect part = full;
    if (fillMethod == FillMethod::Horizontal) {
        part.width = full.width * f;
        if (fillOrigin == 1) part.x = full.x + full.width - part.width;
    } else {
        part.height = full.height * f;
        if (fillOrigin == 1) part.y = full.y + full.height - part.height;
    }
    glm::vec4 uvr = s ? s->uvRect : glm::vec4(0.f, 0.f, 1.f, 1.f);
    auto map = rt.canvasMap();
    glm::vec2 tl{part.x, part.y + part.height}, tr{part.x + part.width, part.y + part.height},
        br{part.x + part.width, part.y}, bl{part.x, part.y};
    r.DrawQuadCanvas(TextureOf(s), {map(tl), map(tr), map(br), map(bl)},
                     {UvAt(full, uvr, tl), UvAt(full, uvr, tr), UvAt(full, uvr, br), UvAt(full, uvr, bl)}, color);
}

// Draws a triangle fan from the rect's centre to points on its outline, one at each end of the
// sweep and one at each corner passed.
void Image::DrawRadial(Renderer& r, const Sprite* s, const glm::vec4& color) {
    float f = std::clamp(fillAmount, 0.f, 1.f);
    if (f <= 0.f) return;
    RectTransform& rt = rectTransform();
    LocalRect lr = rt.localRect();
    if (preserveAspect) lr = FitAspect(lr, s);
    const glm::vec2 c = lr.center();
    const float hw = lr.width * 0.5f, hh = lr.height * 0.5f;
    if (hw <= 0.f || hh <= 0.f) return;
    // Angles in degrees, clockwise from straight up.
    static constexpr float kOriginAngle[4] = {180.f, 90.f, 0.f, 270.f};
    const float start = kOriginAngle[std::clamp(fillOrigin, 0, 3)];
    const float sweep = f * 360.f * (fillClockwise ? 1.f : -1.f);
    // Angle from straight up to the top-right corner: 45 for a square, about 63.4 for a rect twice
    // as wide as high. The other three follow by symmetry.
    const float corner = glm::degrees(std::atan2(hw, hh));
    const float corners[4] = {corner, 180.f - corner, 180.f + corner, 360.f - corner};

    std::vector<float> angles;
    angles.push_back(start);
    // Corner directions strictly inside the sweep keep the outline on the rect's edges.
    for (int turn = -1; turn <= 2; ++turn)
        for (float ca : corners) {
            // Corners are tried at several whole turns because the sweep can run past 0 or 360.
            // Half a clockwise fill from 270 ends at 450, where a square's top-right corner counts
            // as 405.
            float a = ca + 360.f * static_cast<float>(turn);
            float rel = (a - start) * (fillClockwise ? 1.f : -1.f);
            if (rel > 0.f && rel < std::abs(sweep)) angles.push_back(a);
        }
    // The start angle stays first and the end is appended afterwards, so just the corners are
    // sorted, in sweep direction. Out of order, the fan would fold over itself.
    std::sort(angles.begin() + 1, angles.end(), [this](float x, float y) { return fillClockwise ? x < y : x > y; });
    angles.push_back(start + sweep);

    auto edge = [&](float deg) {
        float rad = glm::radians(deg);
        glm::vec2 d{std::sin(rad), std::cos(rad)};
        // Extends the direction to whichever side it meets first. With half sizes 100 and 50 at 45
        // degrees, ty is the smaller, giving the point (50, 50) from the centre. The huge fallback
        // removes a side the ray runs parallel to.
        float tx = std::abs(d.x) > 1e-6f ? hw / std::abs(d.x) : 1e30f;
        float ty = std::abs(d.y) > 1e-6f ? hh / std::abs(d.y) : 1e30f;
        return c + d * std::min(tx, ty);
    };
    glm::vec4 uvr = s ? s->uvRect : glm::vec4(0.f, 0.f, 1.f, 1.f);
    auto map = rt.canvasMap();
    std::vector<SDL_Vertex> verts;
    std::vector<int> idx;
    verts.push_back(Vertex(map(c), UvAt(lr, uvr, c), color));
    for (float a : angles) {
        glm::vec2 p = edge(a);
        verts.push_back(Vertex(map(p), UvAt(lr, uvr, p), color));
    }
    // Vertex 0 is the centre; each neighbouring pair of outline points closes one triangle with
    // it.
    for (int i = 1; i + 1 < static_cast<int>(verts.size()); ++i) {
        idx.push_back(0);
        idx.push_back(i);
        idx.push_back(i + 1);
    }
    r.DrawGeometry(TextureOf(s), verts, idx);
}

}  // namespace engine
