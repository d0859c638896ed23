#include "engine/render/Texture.h"

#include <SDL2/SDL.h>
#include <spdlog/spdlog.h>

#include "engine/render/Renderer.h"

namespace engine {

Texture::Texture(SDL_Texture* texture, int width, int height, std::weak_ptr<void> rendererAlive)
    : texture_(texture), width_(width), height_(height), rendererAlive_(std::move(rendererAlive)) {}

Texture::~Texture() {
    // SDL frees a renderer's textures with it; destroying one afterwards would be a double free.
    if (texture_ && !rendererAlive_.expired()) SDL_DestroyTexture(texture_);
}

SDL_Texture* Texture::sdl() const { return rendererAlive_.expired() ? nullptr : texture_; }

std::shared_ptr<Texture> Texture::FromSurface(Renderer& renderer, SDL_Surface* surface) {
    if (!surface) return nullptr;
    SDL_Texture* t = SDL_CreateTextureFromSurface(renderer.sdl(), surface);
    if (!t) {
        spdlog::error("render: cannot create a {}x{} texture: {}", surface->w, surface->h, SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    return std::make_shared<Texture>(t, surface->w, surface->h, renderer.aliveToken());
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
