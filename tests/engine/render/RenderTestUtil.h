/*
 * Shared helpers for the render tests: they select a video driver that needs no display, make flat
 * sprites and read single pixels back from a captured frame. The driver has to be chosen before a
 * renderer is created, because SDL reads the variable when video starts.
 */
#pragma once
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"

namespace rendertest {

// The last argument, 0, keeps a driver already set in the environment.
inline void UseHeadlessDrivers() { setenv("SDL_VIDEODRIVER", "offscreen", 0); }

// A flat-coloured sprite of w x h canvas px.
inline std::shared_ptr<engine::Sprite> SolidSprite(engine::Renderer& r, int w, int h, SDL_Color c) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, c.r, c.g, c.b, c.a));
    auto sprite = engine::Sprite::FromTexture(engine::Texture::FromSurface(r, s), "solid");
    SDL_FreeSurface(s);
    return sprite;
}

// Owns a captured frame and reads pixels from it.
class Frame {
public:
    // Takes over the captured surface and frees it in the destructor, hence no copying. Check ok()
    // before reading, since the other methods dereference the surface.
    explicit Frame(engine::Renderer& r) : s_(r.CaptureFrame()) {}
    ~Frame() { SDL_FreeSurface(s_); }
    Frame(const Frame&) = delete;
    Frame& operator=(const Frame&) = delete;
    bool ok() const { return s_ != nullptr; }
    int width() const { return s_->w; }
    int height() const { return s_->h; }
    SDL_Color At(int x, int y) const {
        // Rows are pitch bytes apart, which may be more than width * 4.
        const auto* p = static_cast<const Uint8*>(s_->pixels) + y * s_->pitch + x * 4;
        return {p[0], p[1], p[2], p[3]};
    }
    // Count of pixels in row y whose red channel is above the threshold.
    int RedRun(int y, int threshold = 128) const {
        int n = 0;
        for (int x = 0; x < s_->w; ++x) n += At(x, y).r > threshold ? 1 : 0;
        return n;
    }

private:
    SDL_Surface* s_;
};

// Alpha is not compared.
inline bool IsColor(SDL_Color got, SDL_Color want, int tol = 8) {
    return std::abs(got.r - want.r) <= tol && std::abs(got.g - want.g) <= tol && std::abs(got.b - want.b) <= tol;
}

constexpr SDL_Color kRed{255, 0, 0, 255};
constexpr SDL_Color kBlue{0, 0, 255, 255};
constexpr SDL_Color kGreen{0, 255, 0, 255};

}  // namespace rendertest
