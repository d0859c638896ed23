// svgsheet: rasterises SVG sprites with SDL2_image (the same rasteriser the game uses) and lays
// them out on a dark contact sheet, so the art can be judged exactly as it will be drawn.
//
//   svgsheet [--scale S] [--vtile] [--cols N] out.png a.svg b.svg ...
//
// --scale S  rasterise every sprite at S times its own width/height
// --vtile    draw each sprite twice, one above the other (checks vertical seams of tiles)
// --cols N   number of columns (default: chosen from the sprite sizes)
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Pairs a command-line path with its rendered image. The surface stays null until main loads it,
// and remains null if loading fails; main frees it after drawing.
struct Sprite {
  std::string path;
  SDL_Surface* surface = nullptr;
};

// Returns a surface the caller must free, or null after printing the reason. At scale 1 the first
// rendering is returned as is. Otherwise that rendering only supplies the natural size, and the
// SVG is rasterised again at the target size, so edges stay sharp instead of being stretched
// pixels.
SDL_Surface* LoadSvg(const std::string& path, double scale) {
  SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
  if (rw == nullptr) {
    std::fprintf(stderr, "svgsheet: cannot open %s: %s\n", path.c_str(), SDL_GetError());
    return nullptr;
  }
  SDL_Surface* natural = IMG_LoadSVG_RW(rw);
  if (natural == nullptr || scale == 1.0) {
    SDL_RWclose(rw);
    if (natural == nullptr) {
      std::fprintf(stderr, "svgsheet: %s is not a readable SVG: %s\n", path.c_str(), IMG_GetError());
    }
    return natural;
  }
  // Adding 0.5 rounds to the nearest pixel: 33 wide at scale 1.5 gives 49.5, then 50. The minimum
  // of 1 keeps a tiny scale from asking for a zero size.
  const int w = std::max(1, static_cast<int>(natural->w * scale + 0.5));
  const int h = std::max(1, static_cast<int>(natural->h * scale + 0.5));
  SDL_FreeSurface(natural);
  // The first load has consumed the stream, so it must be rewound before the second parse.
  SDL_RWseek(rw, 0, RW_SEEK_SET);
  SDL_Surface* sized = IMG_LoadSizedSVG_RW(rw, w, h);
  SDL_RWclose(rw);
  if (sized == nullptr) {
    std::fprintf(stderr, "svgsheet: %s failed at %dx%d: %s\n", path.c_str(), w, h, IMG_GetError());
  }
  return sized;
}

// Dark blue-violet checkerboard: dark like the play field, checked so transparency shows.
void FillBackground(SDL_Surface* sheet) {
  const Uint32 a = SDL_MapRGBA(sheet->format, 18, 14, 40, 255);
  const Uint32 b = SDL_MapRGBA(sheet->format, 26, 22, 54, 255);
  const int cell = 16;
  for (int y = 0; y < sheet->h; y += cell) {
    for (int x = 0; x < sheet->w; x += cell) {
      SDL_Rect r{x, y, cell, cell};
      // The parity of column plus row alternates the colours. Squares overhanging the right or
      // bottom edge are clipped by SDL.
      SDL_FillRect(sheet, &r, ((x / cell + y / cell) % 2 == 0) ? a : b);
    }
  }
}

// Returns the exit code for a bad command line, 2; failures while loading or writing give 1.
int Usage() {
  std::fprintf(stderr, "usage: svgsheet [--scale S] [--vtile] [--cols N] out.png file.svg...\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  double scale = 1.0;
  bool vtile = false;
  int cols = 0;
  std::string out;
  std::vector<Sprite> sprites;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--scale" && i + 1 < argc) {
      scale = std::atof(argv[++i]);
      // atof yields 0 for text that is not a number, so this range check rejects that too.
      if (scale <= 0.0 || scale > 16.0) {
        std::fprintf(stderr, "svgsheet: --scale must be in (0, 16], got %s\n", argv[i]);
        return 2;
      }
    } else if (arg == "--cols" && i + 1 < argc) {
      cols = std::atoi(argv[++i]);
      if (cols <= 0) {
        std::fprintf(stderr, "svgsheet: --cols must be a positive number, got %s\n", argv[i]);
        return 2;
      }
    } else if (arg == "--vtile") {
      vtile = true;
    } else if (out.empty()) {
      out = arg;
    } else {
      sprites.push_back({arg, nullptr});
    }
  }
  if (out.empty() || sprites.empty()) {
    return Usage();
  }

  if (SDL_Init(0) != 0) {
    std::fprintf(stderr, "svgsheet: SDL_Init failed: %s\n", SDL_GetError());
    return 1;
  }
  IMG_Init(IMG_INIT_PNG);

  int failures = 0;
  int cellW = 0;
  int cellH = 0;
  for (Sprite& s : sprites) {
    s.surface = LoadSvg(s.path, scale);
    // A failed sprite does not stop the run, but it makes the final exit code 1.
    if (s.surface == nullptr) {
      ++failures;
      continue;
    }
    std::printf("%-60s %4dx%-4d\n", s.path.c_str(), s.surface->w, s.surface->h);
    cellW = std::max(cellW, s.surface->w);
    cellH = std::max(cellH, s.surface->h * (vtile ? 2 : 1));
  }
  if (cellW == 0) {
    std::fprintf(stderr, "svgsheet: nothing could be loaded\n");
    return 1;
  }

  const int pad = 12;
  cellW += pad;
  cellH += pad;
  const int count = static_cast<int>(sprites.size());
  if (cols == 0) {
    // Aims for a sheet about 2400 pixels wide. With a widest sprite of 64, cellW is 76 and 31
    // columns fit, cut to the sprite count if lower. Cells wider than 2400 still get one column.
    cols = std::clamp(2400 / cellW, 1, count);
  }
  // Rounds up so a partly filled last row counts: 7 sprites in 3 columns need 3 rows.
  const int rows = (count + cols - 1) / cols;
  // Each cell already includes one pad, so the extra pad supplies the margin on the opposite
  // edges.
  SDL_Surface* sheet = SDL_CreateRGBSurfaceWithFormat(0, cols * cellW + pad, rows * cellH + pad, 32,
                                                      SDL_PIXELFORMAT_RGBA32);
  if (sheet == nullptr) {
    std::fprintf(stderr, "svgsheet: cannot create a %dx%d sheet: %s\n", cols * cellW, rows * cellH,
                 SDL_GetError());
    return 1;
  }
  FillBackground(sheet);

  for (int i = 0; i < count; ++i) {
    SDL_Surface* s = sprites[static_cast<size_t>(i)].surface;
    // The index still advances, so a failed sprite leaves an empty cell and the others keep their
    // command-line positions.
    if (s == nullptr) {
      continue;
    }
    SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_BLEND);
    // Centres the sprite across the cell: one 40 wide among sprites up to 64 shifts by 12.
    // Vertically, sprites align to the top.
    const int x0 = pad + (i % cols) * cellW + (cellW - pad - s->w) / 2;
    const int y0 = pad + (i / cols) * cellH;
    for (int t = 0; t < (vtile ? 2 : 1); ++t) {
      // The second copy starts exactly one sprite height lower, with no gap, so the seam is
      // visible. The rectangle is rebuilt each pass because SDL_BlitSurface writes the clipped
      // result back into it.
      SDL_Rect dst{x0, y0 + t * s->h, s->w, s->h};
      SDL_BlitSurface(s, nullptr, sheet, &dst);
    }
    SDL_FreeSurface(s);
  }

  int rc = failures == 0 ? 0 : 1;
  if (IMG_SavePNG(sheet, out.c_str()) != 0) {
    std::fprintf(stderr, "svgsheet: cannot write %s: %s\n", out.c_str(), IMG_GetError());
    rc = 1;
  }
  SDL_FreeSurface(sheet);
  IMG_Quit();
  SDL_Quit();
  return rc;
}
