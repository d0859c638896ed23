#pragma once
#include <cstdint>
#include <filesystem>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Prefab.h"
#include "engine/render/Sprite.h"

namespace engine {

// Assets by path without extension, relative to the assets root ("Sprites/coin", "Maps/Map3",
// "Tut"). A missing or broken asset logs one line naming the file and never throws.
// Sprites need Renderer::current(); text, JSON and bytes load without one.
class Resources {
public:
    static void SetRoot(const std::filesystem::path& assetsDir);
    static const std::filesystem::path& root();
    // The first existing of: ../assets, ../../assets, ./assets next to the executable, and the
    // source tree's assets; empty if none.
    static std::filesystem::path FindDefaultRoot(const char* argv0);

    // Tries <path>.svg then <path>.png (then the same name in a subfolder of the path's folder).
    // SVGs are rasterised once at their declared width/height times the scale (0: the global
    // rasterScale). Cached by path and scale. Never null: a missing sprite is a magenta stand-in.
    static SpritePtr LoadSprite(std::string_view path, float scale = 0.f);
    // Same image in greyscale (disabled buttons), cached separately.
    static SpritePtr LoadGreySprite(std::string_view path, float scale = 0.f);
    // Same shape in plain white (an outline drawn in any tint), edged crisply where the
    // image starts to show (a soft glow is inside it).
    static SpritePtr LoadSilhouetteSprite(std::string_view path, float scale = 0.f);
    static SpritePtr MissingSprite();
    // Texture px per canvas px for sprites (the window's output scale, for sharpness).
    static void SetRasterScale(float scale);
    static float rasterScale();

    // <path>.txt
    static std::optional<std::string> LoadText(std::string_view path, std::string* error = nullptr);
    // <path>.json; a syntax error names the file, line and column.
    static std::optional<nlohmann::json> LoadJson(std::string_view path, std::string* error = nullptr);
    // Exact file name relative to the root (extension included).
    static std::optional<std::vector<uint8_t>> LoadBytes(std::string_view file, std::string* error = nullptr);
    // Full path of a file under the root if it exists.
    static std::optional<std::filesystem::path> Resolve(std::string_view file);

    static void RegisterPrefab(std::string path, Prefab prefab);
    static const Prefab* GetPrefab(std::string_view path);  // null (with a log line) if unknown
    static bool HasPrefab(std::string_view path);
    static std::vector<std::string> PrefabPaths();  // every registered path, sorted
    static void ClearPrefabs();

    // Limits of an image and a sound the game will use.
    static constexpr int kMaxSpriteSide = 4096;  // px at raster scale 1
    static constexpr double kMaxSoundSeconds = 600.0;
    // Whether an image file decodes to a usable sprite, and why not (empty, not an image, size).
    // Needs no renderer.
    static bool CheckSpriteFile(const std::filesystem::path& file, std::string* error);
    // Whether a sound file decodes (WAV) and has a sane length.
    static bool CheckSoundFile(const std::filesystem::path& file, std::string* error);
    // Rasterised SVGs are kept in this folder across runs, keyed by the SVG's bytes and the scale,
    // so that later starts skip the rasteriser; empty turns it off (the default). A damaged
    // entry is noticed, logged and rebuilt.
    static void SetSpriteCacheDir(const std::filesystem::path& dir);
    static const std::filesystem::path& spriteCacheDir();
    // Rasterises into the cache SVG sprites already handed out but not yet drawn, oldest first,
    // until about `budgetMs` has passed (one raster may run over): spare frame time spent so that
    // the screen or level showing them later finds them rasterised. Pictures over 512x512 px are
    // handed to a thread of their own instead. Returns how many it made or handed on.
    static int RasteriseAhead(double budgetMs);
    static void WaitForLargeRasters();  // until that thread has done all it was given
    static size_t rasteriseAheadCount();  // sprites still waiting for it
    // A read-only cache built with the package (at raster scale 1), read when the player's own
    // cache has no entry; empty turns it off (the default).
    static void SetShippedSpriteCacheDir(const std::filesystem::path& dir);
    static const std::filesystem::path& shippedSpriteCacheDir();
    // $VEXAR_RASTER_CACHE when set (empty: none), else the root's RasterCache folder (installed),
    // else raster-cache next to the program (the build tree); empty when none exists.
    static std::filesystem::path FindShippedSpriteCache(const char* argv0);
    // Rasterises every SVG under the root at `scale` into `dir` (entries as the cache keeps them);
    // returns how many, and each file that could not be used in `faults`.
    static int BuildSpriteCache(const std::filesystem::path& dir, float scale, std::vector<std::string>* faults);
    // $XDG_CACHE_HOME/vexar-raid, else ~/.cache/vexar-raid; empty when neither is known.
    static std::filesystem::path DefaultSpriteCacheDir();

    // Drops cached sprites (textures are per renderer; they are also dropped when it changes).
    static void ClearCache();
    static size_t cachedSpriteCount();
};

}  // namespace engine
