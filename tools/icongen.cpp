// icongen: renders the application's SVG icon as PNGs for the hicolor icon theme, with SDL2_image
// (the rasteriser the game draws its sprites with).
//
//   icongen icon.svg outdir name size...
//
// writes outdir/SIZExSIZE/apps/name.png for each size.
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

// Handles the sizes in argument order and stops at the first failure, leaving PNGs already written
// in place. Exits with 2 for bad arguments, 1 when SDL, rendering or writing fails, and 0
// otherwise.
int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: icongen icon.svg outdir name size...\n");
        return 2;
    }
    const std::string svg = argv[1];
    const std::filesystem::path out = argv[2];
    const std::string name = argv[3];
    // No subsystem is requested, so no display is needed: surfaces live in plain memory.
    if (SDL_Init(0) != 0) {
        std::fprintf(stderr, "icongen: SDL_Init failed: %s\n", SDL_GetError());
        return 1;
    }
    int rc = 0;
    for (int i = 4; i < argc && rc == 0; ++i) {
        // atoi gives 0 for text such as "abc", so the lower bound rejects that too.
        const int size = std::atoi(argv[i]);
        if (size < 1 || size > 4096) {
            std::fprintf(stderr, "icongen: size \"%s\": expected a whole number from 1 to 4096\n", argv[i]);
            rc = 2;
            break;
        }
        // Reopened for each size because loading reads the stream to its end; the loader leaves
        // closing it to the caller.
        SDL_RWops* rw = SDL_RWFromFile(svg.c_str(), "rb");
        SDL_Surface* s = rw ? IMG_LoadSizedSVG_RW(rw, size, size) : nullptr;
        if (rw) SDL_RWclose(rw);
        // Scaling keeps the drawing's proportions: a 2:1 SVG at 64 yields 64x32 and is refused.
        if (s == nullptr || s->w != size || s->h != size) {
            std::fprintf(stderr, "icongen: %s does not render at %dx%d: %s\n", svg.c_str(), size, size,
                         s ? "wrong size" : IMG_GetError());
            rc = 1;
        } else {
            const std::string dim = std::to_string(size) + "x" + std::to_string(size);
            const std::filesystem::path dir = out / dim / "apps";
            std::error_code ec;
            std::filesystem::create_directories(dir, ec);
            const std::string png = (dir / (name + ".png")).string();
            // A failed directory skips the save, and ec then supplies the message.
            if (ec || IMG_SavePNG(s, png.c_str()) != 0) {
                std::fprintf(stderr, "icongen: cannot write %s: %s\n", png.c_str(),
                             ec ? ec.message().c_str() : IMG_GetError());
                rc = 1;
            }
        }
        // Outside both branches, since a wrong-sized surface must be freed too.
        if (s) SDL_FreeSurface(s);
    }
    SDL_Quit();
    return rc;
}
