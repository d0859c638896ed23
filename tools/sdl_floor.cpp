// sdl_floor: the least a plain SDL2 program pays for a picture like the game's in play, the floor
// the side-by-side script compares the game with. A 450x800 window drawn by SDL's software
// renderer (straight to the window, as the game's is) 60 times a second: an opaque background,
// N sprites of 32 px blended and moving, and one see-through full-window layer blended on top.
// With -a, the sprites together cover as many window px as given (the px a frame of the game
// blends) and no layer is drawn (the game's star layers are among its draws).
//   sdl_floor [-n SPRITES] [-s SECONDS] [-a BLENDED_PX]     (default 305 sprites, until closed)
#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 450, kHeight = 800, kSprite = 32;

// An ARGB8888 texture from a pixel function.
template <typename F>
SDL_Texture* Make(SDL_Renderer* r, int w, int h, F pixel) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) return nullptr;
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < w; ++x) row[x] = pixel(x, y);
    }
    SDL_Texture* t = SDL_CreateTextureFromSurface(r, s);
    SDL_FreeSurface(s);
    return t;
}

bool ReadInt(const char* text, long lo, long hi, long& out) {
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (!end || *end || end == text || v < lo || v > hi) return false;
    out = v;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    long sprites = 305, seconds = -1, blended = -1;
    for (int i = 1; i < argc; ++i) {
        const bool more = i + 1 < argc;
        if (std::strcmp(argv[i], "-n") == 0 && more && ReadInt(argv[i + 1], 0, 100000, sprites)) {
            ++i;
        } else if (std::strcmp(argv[i], "-s") == 0 && more && ReadInt(argv[i + 1], 0, 86400, seconds)) {
            ++i;
        } else if (std::strcmp(argv[i], "-a") == 0 && more && ReadInt(argv[i + 1], 0, 100000000, blended)) {
            ++i;
        } else {
            std::fprintf(stderr,
                         "usage: sdl_floor [-n SPRITES (0 to 100000)] [-s SECONDS (0 to 86400)] [-a BLENDED_PX "
                         "(0 to 100000000)]\n");
            return 2;
        }
    }
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER) != 0) {
        std::fprintf(stderr, "sdl_floor: cannot start SDL: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* w = SDL_CreateWindow("sdl_floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kWidth, kHeight, 0);
    SDL_Renderer* r = w ? SDL_CreateRenderer(w, -1, SDL_RENDERER_SOFTWARE) : nullptr;
    if (!r) {
        std::fprintf(stderr, "sdl_floor: cannot open the window: %s\n", SDL_GetError());
        SDL_Quit();
        return 1;
    }
    SDL_Texture* back = Make(r, kWidth, kHeight, [](int x, int y) {
        return 0xff000000u | static_cast<Uint32>(20 + y * 60 / kHeight) << 16 | static_cast<Uint32>(10 + x * 30 / kWidth) << 8 | 70u;
    });
    // The side of a sprite: 32 px, or what shares the blended px out among the sprites.
    const int side =
        blended < 0 || sprites == 0
            ? kSprite
            : std::clamp(static_cast<int>(std::lround(std::sqrt(static_cast<double>(blended) / sprites))), 1, kHeight);
    const float half = static_cast<float>(side) * 0.5f;
    SDL_Texture* sprite = Make(r, side, side, [half](int x, int y) {
        const float dx = static_cast<float>(x) + 0.5f - half, dy = static_cast<float>(y) + 0.5f - half;
        const float d = std::sqrt(dx * dx + dy * dy);
        const Uint32 a = d < half - 2.f ? 255u : d < half ? static_cast<Uint32>((half - d) * 127.f) : 0u;
        return a << 24 | 0xff8040u;
    });
    // Stars: a pixel in 200 visible, the rest fully see-through.
    SDL_Texture* layer = Make(r, kWidth, kHeight, [](int x, int y) {
        const unsigned hsh = static_cast<unsigned>(x) * 73856093u ^ static_cast<unsigned>(y) * 19349663u;
        return hsh % 200u == 0 ? 0xc0ffffffu : 0x00000000u;
    });
    if (!back || !sprite || !layer) {
        std::fprintf(stderr, "sdl_floor: cannot make the textures: %s\n", SDL_GetError());
        SDL_Quit();
        return 1;
    }
    SDL_SetTextureBlendMode(back, SDL_BLENDMODE_NONE);
    SDL_SetTextureBlendMode(sprite, SDL_BLENDMODE_BLEND);
    SDL_SetTextureBlendMode(layer, SDL_BLENDMODE_BLEND);
    struct Mover {
        float x, y, vx, vy;
    };
    std::vector<Mover> movers(static_cast<size_t>(sprites));
    unsigned seed = 7;
    auto rnd = [&seed](float lo, float hi) {
        seed = seed * 1103515245u + 12345u;
        return lo + (hi - lo) * static_cast<float>((seed >> 8) & 0xffff) / 65535.f;
    };
    const float spanX = static_cast<float>(std::max(0, kWidth - side)),
                spanY = static_cast<float>(std::max(0, kHeight - side));
    for (Mover& m : movers) m = {rnd(0.f, spanX), rnd(0.f, spanY), rnd(-90.f, 90.f), rnd(-90.f, 90.f)};
    const Uint64 freq = SDL_GetPerformanceFrequency(), start = SDL_GetPerformanceCounter();
    Uint64 next = start;
    const Uint64 period = freq / 60;
    for (bool quit = false; !quit;) {
        SDL_Event e;
        while (SDL_PollEvent(&e))
            if (e.type == SDL_QUIT) quit = true;
        const Uint64 now = SDL_GetPerformanceCounter();
        if (seconds >= 0 && now - start >= static_cast<Uint64>(seconds) * freq) break;
        constexpr float dt = 1.f / 60.f;
        for (Mover& m : movers) {
            m.x += m.vx * dt, m.y += m.vy * dt;
            if (m.x < 0.f || m.x > spanX) m.vx = -m.vx;
            if (m.y < 0.f || m.y > spanY) m.vy = -m.vy;
        }
        SDL_RenderCopy(r, back, nullptr, nullptr);
        for (const Mover& m : movers) {
            const SDL_Rect d{static_cast<int>(m.x), static_cast<int>(m.y), side, side};
            SDL_RenderCopy(r, sprite, nullptr, &d);
        }
        if (blended < 0) SDL_RenderCopy(r, layer, nullptr, nullptr);
        SDL_RenderPresent(r);
        // Paced to 60 frames a second as the game is, the wait ended early by input.
        next += period;
        const Uint64 after = SDL_GetPerformanceCounter();
        if (next > after) SDL_WaitEventTimeout(nullptr, static_cast<int>((next - after) * 1000 / freq));
        else next = after;
    }
    SDL_DestroyRenderer(r);
    SDL_DestroyWindow(w);
    SDL_Quit();
    return 0;
}
