/*
 * Finds, decodes and caches what lies under one root folder, and keeps the registered prefabs. The
 * static functions share a single State reached through S(), so SetRoot has to come before the
 * loads. A sprite request goes through LoadSpriteImpl: the memory cache, then the file search,
 * then a deferred texture for a plain SVG or an immediate decode for the rest. DecodeSprite takes
 * SVG rasters from the disk caches or draws and stores them. RasteriseAhead fills that cache in
 * spare time and leaves large pictures to a thread.
 */
#include "engine/resources/Resources.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <fmt/format.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <utility>
#include <nlohmann/json.hpp>

#include "engine/core/Platform.h"
#include "engine/render/Renderer.h"

namespace engine {

namespace fs = std::filesystem;

namespace {
// Large SVGs rasterised into the disk cache on a thread of their own: none fits in a frame's spare
// time. The thread touches nothing but its jobs and the files they name. Without threads (the
// browser) a job is done at once.
class LargeRasters {
public:
    // Carries its own copy of the SVG text and the full target path, so the worker needs nothing
    // from State, which has no lock.
    struct Job {
        std::string svg;
        int w, h;
        fs::path entry;
    };
    using Work = void (*)(const Job&);
    // A job in hand is finished before join returns, but queued ones are dropped, because Run
    // tests stop_ before it takes the next.
    ~LargeRasters() {
        if (!thread_.joinable()) return;
        {
            // Set under the lock: otherwise the flag could change between the worker's test and
            // its sleep, the wake-up would be lost and join would hang.
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }
    void Add(Job job, Work work) {
        if constexpr (!platform::kThreads) {
            work(job);
            return;
        }
        {
            std::lock_guard lock(mutex_);
            jobs_.push_back(std::move(job));
        }
        // Started by the first job, so a run without large pictures has no extra thread. The
        // thread keeps the `work` of that first call, so all calls must pass the same function.
        // The job is queued already, and Run looks at the queue before it sleeps, so an early
        // notify loses nothing.
        if (!thread_.joinable()) thread_ = std::thread([this, work] { Run(work); });
        wake_.notify_one();
    }
    // Waits until every job handed in so far is done (tests, and a build of the cache).
    void Drain() {
        std::unique_lock lock(mutex_);
        // Both tests are needed: the queue is already empty while the last job is still being
        // drawn. Without threads the queue stays empty and this returns at once.
        idle_.wait(lock, [this] { return jobs_.empty() && !busy_; });
    }

private:
    void Run(Work work) {
        std::unique_lock lock(mutex_);
        while (!stop_) {
            if (jobs_.empty()) {
                // Sent just before sleeping with the lock held, so a waiting Drain sees an empty
                // queue and busy_ false.
                idle_.notify_all();
                wake_.wait(lock, [this] { return stop_ || !jobs_.empty(); });
                continue;
            }
            Job job = std::move(jobs_.front());
            jobs_.pop_front();
            busy_ = true;
            // Unlocked while drawing, so that Add on the main thread does not wait for a whole
            // raster.
            lock.unlock();
            work(job);
            lock.lock();
            busy_ = false;
        }
        idle_.notify_all();
    }
    std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::deque<Job> jobs_;
    bool busy_ = false;
    bool stop_ = false;
    std::thread thread_;
};

struct State {
    fs::path root;
    float rasterScale = 1.f;
    unsigned generation = 0;  // renderer the sprite cache belongs to
    std::map<std::string, SpritePtr, std::less<>> sprites;
    std::map<std::string, Prefab, std::less<>> prefabs;
    // Filled by FindInSubfolders on the first search of a folder and emptied by SetRoot.
    std::map<std::string, std::map<std::string, fs::path>, std::less<>> folderIndex;  // folder -> file name -> path
    SpritePtr missing;
    unsigned missingGeneration = 0;
    bool reportedNoRenderer = false;
    fs::path rasterCache;
    fs::path shippedCache;  // read-only, built with the package
    // SVG sprites handed out but not drawn yet, oldest first: rasterised into the disk cache in
    // spare frame time, so that the screen or level that shows them later reads them from there.
    struct Ahead {
        fs::path file;
        float scale;
        // Weak, so that waiting in the queue does not keep alive a texture nobody holds any more.
        std::weak_ptr<Texture> texture;
    };
    std::deque<Ahead> ahead;
    LargeRasters large;  // last: stopped before the rest goes
};

// Built on the first call and torn down at program exit, where the member `large` joins its
// thread.
State& S() {
    static State s;
    return s;
}

bool HasExtension(std::string_view path) {
    auto slash = path.find_last_of('/');
    auto dot = path.find_last_of('.');
    // The dot must come after the last slash: "ship.svg" has an extension, "v1.2/ship" has none.
    return dot != std::string_view::npos && (slash == std::string_view::npos || dot > slash);
}

std::optional<std::string> ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    // For an empty file this sets the stream's fail bit, yet str() still gives an empty string, so
    // callers can tell an empty file from an unreadable one.
    ss << in.rdbuf();
    return std::move(ss).str();
}

// Finds `name` (with extension) anywhere under root/folder; an index per folder is built once.
std::optional<fs::path> FindInSubfolders(std::string_view folder, const std::string& name) {
    State& s = S();
    auto it = s.folderIndex.find(folder);
    // A folder that does not exist gets an empty index too, so it is not looked for again. Files
    // added later stay unseen until SetRoot clears the indexes.
    if (it == s.folderIndex.end()) {
        std::map<std::string, fs::path> index;
        std::error_code ec;
        fs::path base = s.root / fs::path(std::string(folder));
        if (fs::is_directory(base, ec)) {
            std::vector<fs::path> files;
            for (auto& e : fs::recursive_directory_iterator(base, ec))
                if (e.is_regular_file(ec)) files.push_back(e.path());
            // Directory order is unspecified. Sorting makes emplace, which keeps the first entry
            // of a name, pick the same file each time when two subfolders hold one of that name.
            std::sort(files.begin(), files.end());
            for (auto& f : files) index.emplace(f.filename().string(), f);
        }
        it = s.folderIndex.emplace(std::string(folder), std::move(index)).first;
    }
    auto f = it->second.find(name);
    if (f == it->second.end()) return std::nullopt;
    return f->second;
}

// Declared size of an SVG: width/height attributes of the root element, else its viewBox.
std::optional<glm::vec2> SvgDeclaredSize(const std::string& text) {
    auto start = text.find("<svg");
    if (start == std::string::npos) return std::nullopt;
    // Only the opening tag is searched, so the width of a shape further down is not taken for the
    // picture's.
    auto end = text.find('>', start);
    std::string tag = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    // The first ` name = "value"` (either quote); a plain scan, as a regex here cost start-up time.
    auto attr = [&](std::string_view name) -> std::optional<std::string> {
        auto space = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
        auto quote = [](char c) { return c == '"' || c == '\''; };
        for (size_t i = 0; i + 1 + name.size() <= tag.size(); ++i) {
            // The space before the name keeps "stroke-width" from matching "width"; the "="
            // required below rules out longer names that merely begin the same way.
            if (!space(tag[i]) || tag.compare(i + 1, name.size(), name) != 0) continue;
            size_t j = i + 1 + name.size();
            while (j < tag.size() && space(tag[j])) ++j;
            if (j >= tag.size() || tag[j] != '=') continue;
            ++j;
            while (j < tag.size() && space(tag[j])) ++j;
            if (j >= tag.size() || !quote(tag[j])) continue;
            const size_t value = ++j;
            while (j < tag.size() && !quote(tag[j])) ++j;
            if (j < tag.size()) return tag.substr(value, j - value);
        }
        return std::nullopt;
    };
    auto number = [](const std::string& v) -> float {
        // A percentage has no size of its own; 0 makes the caller fall back to the viewBox.
        if (v.find('%') != std::string::npos) return 0.f;
        try {
            // stof reads the leading number and ignores the rest, so "64px" gives 64. Text without
            // a number throws and counts as 0.
            return std::stof(v);
        } catch (...) {
            return 0.f;
        }
    };
    float w = 0.f, h = 0.f;
    if (auto a = attr("width")) w = number(*a);
    if (auto a = attr("height")) h = number(*a);
    // Both sides are needed; with only one given, the viewBox decides.
    if (w > 0.f && h > 0.f) return glm::vec2(w, h);
    if (auto vb = attr("viewBox")) {
        std::string v = *vb;
        // The numbers may be parted by commas or spaces: "0,0,64,32" becomes "0 0 64 32" and
        // yields 64x32.
        std::replace(v.begin(), v.end(), ',', ' ');
        std::istringstream in(v);
        float x, y, vw, vh;
        if (in >> x >> y >> vw >> vh && vw > 0.f && vh > 0.f) return glm::vec2(vw, vh);
    }
    return std::nullopt;
}


// ---- Rasterised SVGs kept on disk ----
// An entry: header, then width*height RGBA32 pixels. The checksum covers the header fields and
// the pixels, so a truncated or damaged file is never taken for a sprite.
struct RasterHeader {
    char magic[4] = {'V', 'X', 'R', 'S'};
    // The struct is stored as raw memory, so a change to its fields or to the pixel format needs a
    // new number here and in ReadRaster's test, to have old entries refused.
    uint32_t version = 1;
    uint32_t width = 0, height = 0;
    uint64_t checksum = 0;
};

// Mixes eight bytes at a time; memcpy is used because the data may not be aligned. Passing an
// earlier result as `h` chains several blocks into one value. File names and checksums rest on it,
// so a change to these steps makes all stored entries useless.
uint64_t HashBytes(const void* data, size_t n, uint64_t h = 0x9E3779B97F4A7C15ULL) {
    const auto* p = static_cast<const unsigned char*>(data);
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t w;
        std::memcpy(&w, p + i, 8);
        h = (h ^ w) * 0xff51afd7ed558ccdULL;
        h ^= h >> 29;
    }
    // The last 0 to 7 bytes are laid over the length and mixed in one more round: 20 bytes take
    // two full rounds and a tail of four.
    uint64_t tail = n;
    std::memcpy(&tail, p + i, n - i);
    h = (h ^ tail) * 0xc4ceb9fe1a85ec53ULL;
    return h ^ (h >> 31);
}

uint64_t RasterChecksum(const RasterHeader& hd, const void* pixels, size_t n) {
    // Each result seeds the next, so the same pixels claimed as 2x8 instead of 4x4 give another
    // checksum.
    uint64_t h = HashBytes(&hd.width, sizeof hd.width);
    h = HashBytes(&hd.height, sizeof hd.height, h);
    return HashBytes(pixels, n, h);
}

std::string RasterName(const std::string& svg, int w, int h) {
    // The name is made from the SVG's bytes, so an edited picture looks for a new entry and does
    // not meet its old raster. A 64x32 raster ends in "-64x32.px".
    return fmt::format("{:016x}-{}x{}.px", HashBytes(svg.data(), svg.size()), w, h);
}

// The cached raster of an SVG at w x h; null when there is none or it is damaged (then logged
// and, in the player's own cache, removed).
SDL_Surface* ReadRaster(const fs::path& file, int w, int h, bool own = true) {
    std::ifstream in(file, std::ios::binary);
    // No entry is the normal case on a first start, so it returns without a warning.
    if (!in) return nullptr;
    RasterHeader hd;
    const size_t n = static_cast<size_t>(w) * static_cast<size_t>(h) * 4;
    SDL_Surface* s = nullptr;
    // The header is checked before a surface is made, so a foreign file costs no allocation.
    bool ok = static_cast<bool>(in.read(reinterpret_cast<char*>(&hd), sizeof hd)) &&
              std::memcmp(hd.magic, "VXRS", 4) == 0 && hd.version == 1 && static_cast<int>(hd.width) == w &&
              static_cast<int>(hd.height) == h;
    if (ok) {
        s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        // The pixels are read in one block, which fits only when the rows have no padding. The
        // peek refuses a file with bytes left over after the pixels.
        ok = s && s->pitch == w * 4 && in.read(static_cast<char*>(s->pixels), static_cast<std::streamsize>(n)) &&
             in.peek() == std::char_traits<char>::eof() && RasterChecksum(hd, s->pixels, n) == hd.checksum;
    }
    if (!ok) {
        // The shipped cache is read-only and may come from another build: simply not used.
        if (own) spdlog::warn("resources: sprite cache entry {} is damaged; rasterising the SVG again", file.string());
        if (s) SDL_FreeSurface(s);
        std::error_code ec;
        if (own) fs::remove(file, ec);
        return nullptr;
    }
    // The caller owns the surface and must free it.
    return s;
}

// Writes next to the entry and renames, so that a reader never sees half a file.
void WriteRaster(const fs::path& file, SDL_Surface* surface) {
    // When the format already fits, `rgba` is the caller's own surface, which is why it is freed
    // below only if it differs.
    SDL_Surface* rgba = surface->format->format == SDL_PIXELFORMAT_RGBA32
                            ? surface
                            : SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    if (!rgba) return;
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    RasterHeader hd;
    hd.width = static_cast<uint32_t>(rgba->w);
    hd.height = static_cast<uint32_t>(rgba->h);
    // Rows are packed without padding, since ReadRaster expects exactly width * 4 bytes for each
    // and checks the sum over the same bytes.
    std::vector<char> rows(static_cast<size_t>(rgba->w) * static_cast<size_t>(rgba->h) * 4);
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(rows.data() + static_cast<size_t>(y) * static_cast<size_t>(rgba->w) * 4,
                    static_cast<const char*>(rgba->pixels) + static_cast<size_t>(y) * static_cast<size_t>(rgba->pitch),
                    static_cast<size_t>(rgba->w) * 4);
    if (rgba != surface) SDL_FreeSurface(rgba);
    hd.checksum = RasterChecksum(hd, rows.data(), rows.size());
    fs::path tmp = file;
    // The time and a stack address make the name differ between writers, such as the main thread
    // and the one in LargeRasters. The file stays in the entry's folder, so the rename does not
    // cross file systems.
    tmp += fmt::format(".{}.tmp", static_cast<unsigned long>(SDL_GetTicks64() ^ reinterpret_cast<uintptr_t>(&hd)));
    {
        // The inner scope closes the stream before the rename, so the buffered bytes are written
        // out by then.
        std::ofstream out(tmp, std::ios::binary);
        out.write(reinterpret_cast<const char*>(&hd), sizeof hd);
        out.write(rows.data(), static_cast<std::streamsize>(rows.size()));
        if (!out) {
            out.close();
            fs::remove(tmp, ec);
            return;  // a full or read-only disk only costs the next start its time
        }
    }
    fs::rename(tmp, file, ec);
    if (ec) fs::remove(tmp, ec);
}

// Converts the surface to RGBA32 (replacing it) and hands each pixel's four bytes to `f`.
template <class F>
void EachPixel(SDL_Surface*& surface, F f) {
    // `surface` is a reference: the old surface is freed and the caller's pointer moves to the
    // converted one. If the conversion fails, the caller keeps the original and `f` does not run.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    if (!rgba) return;
    SDL_FreeSurface(surface);
    surface = rgba;
    SDL_LockSurface(rgba);
    for (int y = 0; y < rgba->h; ++y) {
        auto* row = static_cast<Uint8*>(rgba->pixels) + y * rgba->pitch;
        for (int x = 0; x < rgba->w; ++x) f(row + x * 4);
    }
    SDL_UnlockSurface(rgba);
}

void Desaturate(SDL_Surface*& surface) {
    EachPixel(surface, [](Uint8* p) {
        // A weighted brightness in which green counts most: pure green gives 149, pure blue 29.
        // Alpha is left alone.
        auto l = static_cast<Uint8>(std::clamp(0.299f * p[0] + 0.587f * p[1] + 0.114f * p[2], 0.f, 255.f));
        p[0] = p[1] = p[2] = l;
    });
}

// Every pixel white: a silhouette that takes any colour as a tint. Its edge is where the picture
// starts to show (about a seventh covered), so it takes in a shape's soft glow with a crisp rim.
void Whiten(SDL_Surface*& surface) {
    EachPixel(surface, [](Uint8* p) {
        p[0] = p[1] = p[2] = 255;
        // Alpha of 20 or less becomes 0 and 50 or more becomes 255, with a short ramp between: 35
        // gives 127. The sum is done in int, so values below 20 go negative and are clamped
        // instead of wrapping.
        p[3] = static_cast<Uint8>(std::clamp((p[3] - 20) * 255 / 30, 0, 255));
    });
}

// The value is part of the sprite cache's key, so the three looks of one file are separate
// sprites.
enum class Variant { Plain, Grey, Silhouette };

// Decodes an image file at `scale`; null with the reason when it is empty, unreadable, not an
// image, or of an unusable size. `size` is its size in canvas pixels.
SDL_Surface* DecodeSprite(const fs::path& file, float scale, glm::vec2& size, std::string& why, bool useCache = false) {
    auto bytes = ReadFile(file);
    if (!bytes) {
        why = "unreadable";
        return nullptr;
    }
    if (bytes->empty()) {
        why = "the file is empty";
        return nullptr;
    }
    // SDL takes the length as an int, so anything longer could not be passed on.
    if (bytes->size() > static_cast<size_t>(INT32_MAX)) {
        why = "the file is too large";
        return nullptr;
    }
    const float maxSide = static_cast<float>(Resources::kMaxSpriteSide);
    auto insane = [&](glm::vec2 px, float limit) {
        // Tests for the good range and refuses the rest, so a NaN side, which fails every
        // comparison, is refused as well.
        if (px.x >= 1.f && px.y >= 1.f && px.x <= limit && px.y <= limit) return false;
        why = fmt::format("size {}x{} px is outside 1 to {} px a side", px.x, px.y, limit);
        return true;
    };
    // SDL reads straight from `bytes` without a copy, so `bytes` has to live until rw is closed.
    SDL_RWops* rw = SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()));
    if (!rw) {
        why = SDL_GetError();
        return nullptr;
    }
    SDL_Surface* surface = nullptr;
    if (file.extension() == ".svg") {
        if (auto declared = SvgDeclaredSize(*bytes)) {
            size = *declared;
            // 100x50 at scale 1.5 is drawn at 150x75, while `size` stays 100x50, so the picture
            // gets sharper but not larger.
            const glm::vec2 px{std::round(size.x * scale), std::round(size.y * scale)};
            // A high-density window rasterises at up to a few times the declared size.
            if (insane(size, maxSide) || insane(px, 4.f * maxSide)) {
                SDL_RWclose(rw);
                return nullptr;
            }
            const int w = std::max(1, static_cast<int>(px.x)), h = std::max(1, static_cast<int>(px.y));
            const std::string name = useCache ? RasterName(*bytes, w, h) : std::string();
            // The order is the player's own cache, then the shipped one, then drawing. A fresh
            // raster is stored only in the own cache, and an empty `entry` means there is none.
            const fs::path entry = useCache && !S().rasterCache.empty() ? S().rasterCache / name : fs::path();
            if (!entry.empty()) surface = ReadRaster(entry, w, h);
            std::error_code ec;
            if (!surface && useCache && !S().shippedCache.empty() && fs::exists(S().shippedCache / name, ec))
                surface = ReadRaster(S().shippedCache / name, w, h, false);
            if (!surface) {
                surface = IMG_LoadSizedSVG_RW(rw, w, h);
                if (surface && !entry.empty()) WriteRaster(entry, surface);
            }
        } else if (bytes->find("<svg") == std::string::npos) {
            // Not handed to SDL_image, which leaks what it parsed of a text without an image.
            SDL_RWclose(rw);
            why = "not an SVG (no <svg> element)";
            return nullptr;
        } else {
            // Without a declared size the SVG is drawn at the size SDL_image finds; `scale` and
            // the disk caches play no part.
            surface = IMG_LoadSVG_RW(rw);
            if (surface) size = {surface->w, surface->h};
        }
    } else {
        // The 0 leaves rw open, so that the single close below serves every way of decoding.
        surface = IMG_Load_RW(rw, 0);
        if (surface) size = {surface->w, surface->h};
    }
    SDL_RWclose(rw);
    if (!surface) {
        why = std::string("not a readable image: ") + IMG_GetError();
        return nullptr;
    }
    // Covers pictures whose size is known only after decoding, such as a PNG.
    if (insane({static_cast<float>(surface->w), static_cast<float>(surface->h)}, 4.f * maxSide)) {
        SDL_FreeSurface(surface);
        return nullptr;
    }
    return surface;
}

SpritePtr LoadSpriteImpl(std::string_view path, float scale, Variant variant) {
    State& s = S();
    Renderer* renderer = Renderer::current();
    if (!renderer) {
        if (!s.reportedNoRenderer) {
            spdlog::error("resources: sprite {} requested with no renderer; sprites need a Renderer", path);
            s.reportedNoRenderer = true;
        }
        return Resources::MissingSprite();
    }
    // Textures belong to one renderer, so a new generation empties the sprite cache. Sprites still
    // held elsewhere keep textures that are no longer valid.
    if (s.generation != renderer->generation()) {
        s.sprites.clear();
        s.generation = renderer->generation();
    }
    // Settled before the key is built, so that asking for the default and naming the same scale
    // share one entry.
    if (scale <= 0.f) scale = s.rasterScale;
    // Looked up on every spawn of a sprite: the key is built on the stack, copied only when stored.
    fmt::memory_buffer keyText;
    // A plain sprite at scale 1.5 gets a key like "Sprites/Ship|1.5|0".
    fmt::format_to(std::back_inserter(keyText), "{}|{}|{}", path, scale, static_cast<int>(variant));
    const std::string_view key(keyText.data(), keyText.size());
    if (auto it = s.sprites.find(key); it != s.sprites.end()) return it->second;

    std::optional<fs::path> file;
    std::string p(path);
    if (HasExtension(p)) {
        // A path with an extension is taken literally: no other type is tried and no subfolder is
        // searched.
        file = Resources::Resolve(p);
    } else {
        for (const char* ext : {".svg", ".png"})
            if ((file = Resources::Resolve(p + ext))) break;
        if (!file) {
            // "Sprites/Ship" that is not directly in Sprites is looked for by name anywhere below
            // that folder, again .svg before .png.
            auto slash = p.find_last_of('/');
            std::string folder = slash == std::string::npos ? std::string() : p.substr(0, slash);
            std::string base = slash == std::string::npos ? p : p.substr(slash + 1);
            for (const char* ext : {".svg", ".png"})
                if ((file = FindInSubfolders(folder, base + ext))) break;
        }
    }
    SpritePtr result;
    if (!file) {
        spdlog::error("resources: missing sprite \"{}\" (no .svg or .png under {})", path, s.root.string());
    } else {
        glm::vec2 size{0.f};
        std::string why;
        // SVG sprites are rasterised, or read from the cache, when first drawn: the many a run
        // never shows (other screens, other levels) cost neither start-up time nor memory.
        if (variant == Variant::Plain && file->extension() == ".svg") {
            const auto text = ReadFile(*file);
            const auto declared = text ? SvgDeclaredSize(*text) : std::nullopt;
            const float side = static_cast<float>(Resources::kMaxSpriteSide);
            // A deferred texture must state its size up front, so only an SVG with a usable
            // declared size qualifies. Others fall through to the immediate decode, which also
            // gives the reason for a refusal.
            if (declared && declared->x >= 1.f && declared->y >= 1.f && declared->x <= side && declared->y <= side) {
                // Must round as DecodeSprite does: RasteriseAhead builds the cache file's name
                // from this texture's size, and a pixel of difference would store an entry that is
                // not found when the sprite is drawn.
                const float w = std::max(1.f, std::round(declared->x * scale));
                const float h = std::max(1.f, std::round(declared->y * scale));
                if (w <= 4.f * side && h <= 4.f * side) {
                    auto sp = std::make_shared<Sprite>();
                    sp->name = p;
                    sp->size = *declared;
                    sp->texture = Texture::Deferred(*renderer, static_cast<int>(w), static_cast<int>(h),
                                                    [where = *file, scale]() -> SDL_Surface* {
                                                        glm::vec2 sz{0.f};
                                                        std::string err;
                                                        // The size from this decode is dropped, as the
                                                        // sprite already has the declared one.
                                                        SDL_Surface* out = DecodeSprite(where, scale, sz, err, true);
                                                        if (!out)
                                                            spdlog::error("resources: cannot use sprite {}: {}", where.string(), err);
                                                        return out;
                                                    });
                    s.ahead.push_back({*file, scale, sp->texture});
                    s.sprites.emplace(std::string(key), sp);
                    return sp;
                }
            }
        }
        SDL_Surface* surface = DecodeSprite(*file, scale, size, why, true);
        if (!surface) {
            spdlog::error("resources: cannot use sprite {}: {}; drawing a stand-in", file->string(), why);
        } else {
            // Applied after decoding, so the disk cache holds the plain picture and all three
            // variants can share it.
            if (variant == Variant::Grey) Desaturate(surface);
            if (variant == Variant::Silhouette) Whiten(surface);
            auto tex = Texture::FromSurface(*renderer, surface);
            SDL_FreeSurface(surface);
            if (tex) {
                auto sp = std::make_shared<Sprite>();
                sp->name = p;
                sp->texture = std::move(tex);
                sp->size = size;
                result = sp;
            } else {
                spdlog::error("resources: cannot make a texture of sprite {}: {}", file->string(), SDL_GetError());
            }
        }
    }
    if (!result) result = Resources::MissingSprite();
    s.sprites.emplace(std::string(key), result);  // a failure is remembered, so it logs once
    return result;
}

std::string ParseErrorText(const std::string& file, const std::string& text, const nlohmann::json::parse_error& e) {
    size_t byte = std::min<size_t>(e.byte > 0 ? e.byte - 1 : 0, text.size());
    int line = 1, column = 1;
    for (size_t i = 0; i < byte; ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    std::string what = e.what();
    // Keep the parser's own reason, without its exception prefix and position.
    if (auto c = what.find("column"); c != std::string::npos) {
        if (auto colon = what.find(": ", c); colon != std::string::npos) what = what.substr(colon + 2);
    }
    return fmt::format("{}: line {}, column {}: {}", file, line, column, what);
}
}  // namespace

void Resources::SetRoot(const fs::path& assetsDir) {
    State& s = S();
    // The folder index and the sprite keys are relative to the root, so both are void once it
    // changes. Prefabs are not files and stay.
    s.root = assetsDir;
    s.folderIndex.clear();
    s.sprites.clear();
}

const fs::path& Resources::root() { return S().root; }

fs::path Resources::FindDefaultRoot(const char* argv0) {
    std::vector<fs::path> bases;
    std::error_code ec;
    // This link is Linux's own; where it cannot be read, argv0 below is the only guide to the
    // program's folder.
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) bases.push_back(self.parent_path());
    if (argv0 && *argv0) {
        fs::path a = fs::absolute(argv0, ec);
        if (!ec) bases.push_back(a.parent_path());
    }
    // Next to the program, then the installed layout (bin/ or games/ beside share/games/), then
    // the build tree, then the system-wide install, then the source tree.
    std::vector<fs::path> candidates;
    // The order is the priority, as the first match wins. One loop per layout tries a layout for
    // every base before the next layout.
    for (auto& b : bases) candidates.push_back(b / "assets");
    for (auto& b : bases) candidates.push_back(b / ".." / "share" / "games" / "vexar-raid");
    for (auto& b : bases) {
        candidates.push_back(b / ".." / "assets");
        candidates.push_back(b / ".." / ".." / "assets");
        candidates.push_back(b / ".." / "share" / "vexar-raid" / "assets");
    }
    candidates.push_back("/usr/share/games/vexar-raid");
    // The source tree (this file is src/engine/resources/Resources.cpp).
    candidates.push_back(fs::path(__FILE__).parent_path() / ".." / ".." / ".." / "assets");
    // A folder only counts when it holds the game's sprites, not merely because it is called assets.
    for (auto& c : candidates)
        if (fs::is_directory(c / "Sprites", ec)) return fs::weakly_canonical(c, ec);
    // An empty path means no candidate held a Sprites folder.
    return {};
}

void Resources::SetSpriteCacheDir(const fs::path& dir) { S().rasterCache = dir; }

namespace {
// Up to and including this many pixels is drawn within the frame: 512x512 still is, 1024x300 goes
// to the thread.
constexpr long long kAheadMaxPixels = 512 * 512;
}

int Resources::RasteriseAhead(double budgetMs) {
    State& s = S();
    // With no folder to write to, drawing ahead would gain nothing, so the queue is dropped.
    if (s.rasterCache.empty()) {
        s.ahead.clear();
        return 0;
    }
    using Clock = std::chrono::steady_clock;
    const auto end = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double, std::milli>(budgetMs));
    int made = 0;
    // The clock is read between pictures only, so the last one may run past the budget; a budget
    // of 0 starts none.
    while (!s.ahead.empty() && Clock::now() < end) {
        const State::Ahead next = std::move(s.ahead.front());
        s.ahead.pop_front();
        const auto texture = next.texture.lock();
        // The entry is already off the queue, so a picture skipped here or below does not come
        // round again.
        if (!texture || texture->loaded()) continue;  // gone, or drawn already
        auto bytes = ReadFile(next.file);
        if (!bytes) continue;
        const int w = texture->width(), h = texture->height();
        // Named from the file's present bytes and the texture's size, just as DecodeSprite will
        // look it up when the sprite is drawn.
        const std::string name = RasterName(*bytes, w, h);
        std::error_code ec;
        // Only existence is asked here; ReadRaster checks the contents when the entry is used.
        if (fs::exists(s.rasterCache / name, ec) || (!s.shippedCache.empty() && fs::exists(s.shippedCache / name, ec))) continue;
        // A large picture (a backdrop) takes longer than any frame can spare.
        if (static_cast<long long>(w) * h > kAheadMaxPixels) {
            // The job takes the text with it, since `bytes` ends with this pass of the loop. Work
            // is a plain function pointer, so the lambda can capture nothing, which keeps the main
            // thread's data out of the worker. A picture that fails here is simply left without an
            // entry and is tried again when drawn.
            s.large.Add({std::move(*bytes), w, h, s.rasterCache / name}, [](const LargeRasters::Job& job) {
                SDL_RWops* rw = SDL_RWFromConstMem(job.svg.data(), static_cast<int>(job.svg.size()));
                if (!rw) return;
                if (SDL_Surface* surface = IMG_LoadSizedSVG_RW(rw, job.w, job.h)) {
                    WriteRaster(job.entry, surface);
                    SDL_FreeSurface(surface);
                }
                SDL_RWclose(rw);
            });
            // Counts the picture as soon as it is handed over; WaitForLargeRasters is what tells
            // that it is finished.
            ++made;
            continue;
        }
        glm::vec2 size{0.f};
        std::string why;
        // Decoding with the cache on writes the entry; a failure is reported when it is drawn.
        if (SDL_Surface* surface = DecodeSprite(next.file, next.scale, size, why, true)) {
            SDL_FreeSurface(surface);
            ++made;
        }
    }
    return made;
}

size_t Resources::rasteriseAheadCount() { return S().ahead.size(); }

void Resources::WaitForLargeRasters() { S().large.Drain(); }

void Resources::SetShippedSpriteCacheDir(const fs::path& dir) { S().shippedCache = dir; }
const fs::path& Resources::shippedSpriteCacheDir() { return S().shippedCache; }

fs::path Resources::FindShippedSpriteCache(const char* argv0) {
    // The environment comes first and is taken as given, without a look at the disk.
    if (const char* v = std::getenv("VEXAR_RASTER_CACHE")) return v;
    std::error_code ec;
    // Depends on the root, so SetRoot has to be called before this.
    if (fs::is_directory(S().root / "RasterCache", ec)) return S().root / "RasterCache";
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (ec && argv0 && *argv0) self = fs::absolute(argv0, ec);
    if (!ec && fs::is_directory(self.parent_path() / "raster-cache", ec)) return self.parent_path() / "raster-cache";
    return {};
}

int Resources::BuildSpriteCache(const fs::path& dir, float scale, std::vector<std::string>* faults) {
    State& s = S();
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec || !fs::is_directory(dir, ec)) {
        if (faults) faults->push_back(dir.string() + ": cannot make the folder");
        return 0;
    }
    std::vector<fs::path> svgs;
    // Steps with increment(ec) because a range-for would throw on an error in mid-walk; here the
    // walk ends instead.
    for (fs::recursive_directory_iterator it(s.root, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec) && it->path().extension() == ".svg") svgs.push_back(it->path());
    std::sort(svgs.begin(), svgs.end());
    // For the length of the build `dir` stands in as the own cache, so DecodeSprite writes there.
    // The shipped cache is switched off, as a hit in it would skip the writing. Both are put back
    // below.
    const fs::path own = std::exchange(s.rasterCache, dir);
    const fs::path shipped = std::exchange(s.shippedCache, fs::path());
    int made = 0;
    for (const fs::path& file : svgs) {
        glm::vec2 size{0.f};
        std::string why;
        if (SDL_Surface* surface = DecodeSprite(file, scale, size, why, true)) {
            SDL_FreeSurface(surface);
            // Counts each SVG that decodes, including one whose entry was already in `dir`.
            ++made;
        } else if (faults) {
            faults->push_back(file.string() + ": " + why);
        }
    }
    s.rasterCache = own;
    s.shippedCache = shipped;
    return made;
}
const fs::path& Resources::spriteCacheDir() { return S().rasterCache; }

fs::path Resources::DefaultSpriteCacheDir() {
    // Only an absolute path is accepted, as the XDG rules ask; anything else falls back to the
    // home folder.
    if (const char* x = std::getenv("XDG_CACHE_HOME"); x && *x == '/') return fs::path(x) / "vexar-raid";
    if (const char* home = std::getenv("HOME"); home && *home) return fs::path(home) / ".cache" / "vexar-raid";
    // Given to SetSpriteCacheDir, an empty path means running without a disk cache.
    return {};
}

void Resources::SetRasterScale(float scale) {
    State& s = S();
    if (scale <= 0.f) scale = 1.f;
    // Nothing is dropped here: the scale is part of the sprite key, so later requests make new
    // sprites, while those already handed out keep their raster.
    if (scale != s.rasterScale) s.rasterScale = scale;
}

float Resources::rasterScale() { return S().rasterScale; }

std::optional<fs::path> Resources::Resolve(std::string_view file) {
    std::error_code ec;
    fs::path p = S().root / fs::path(std::string(file));
    // A folder of that name does not count as a match.
    if (fs::is_regular_file(p, ec)) return p;
    return std::nullopt;
}

SpritePtr Resources::LoadSprite(std::string_view path, float scale) { return LoadSpriteImpl(path, scale, Variant::Plain); }
SpritePtr Resources::LoadGreySprite(std::string_view path, float scale) { return LoadSpriteImpl(path, scale, Variant::Grey); }
SpritePtr Resources::LoadSilhouetteSprite(std::string_view path, float scale) {
    return LoadSpriteImpl(path, scale, Variant::Silhouette);
}

SpritePtr Resources::MissingSprite() {
    State& s = S();
    Renderer* r = Renderer::current();
    unsigned gen = r ? r->generation() : 0;
    if (s.missing && s.missingGeneration == gen) return s.missing;
    auto sp = std::make_shared<Sprite>();
    sp->name = "missing";
    sp->size = {64.f, 64.f};
    sp->missing = true;
    if (r) {
        SDL_Surface* surf = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_RGBA32);
        if (surf) {
            // Magenta and black checks: impossible to mistake for real art.
            for (int y = 0; y < 8; ++y)
                for (int x = 0; x < 8; ++x) {
                    SDL_Rect px{x, y, 1, 1};
                    // Checks of 4x4 pixels: (0, 0) is magenta, (4, 0) black and (4, 4) magenta
                    // again.
                    bool m = ((x / 4) + (y / 4)) % 2 == 0;
                    SDL_FillRect(surf, &px, m ? SDL_MapRGBA(surf->format, 255, 0, 255, 255) : SDL_MapRGBA(surf->format, 0, 0, 0, 255));
                }
            sp->texture = Texture::FromSurface(*r, surf);
            // FromSurface chose linear filtering, which would blur 8 pixels shown at 64 into a
            // smear.
            if (sp->texture) SDL_SetTextureScaleMode(sp->texture->sdl(), SDL_ScaleModeNearest);
            SDL_FreeSurface(surf);
        }
    }
    s.missing = sp;
    s.missingGeneration = gen;
    return sp;
}

std::optional<std::string> Resources::LoadText(std::string_view path, std::string* error) {
    std::string file = HasExtension(path) ? std::string(path) : std::string(path) + ".txt";
    auto p = Resolve(file);
    std::optional<std::string> text = p ? ReadFile(*p) : std::nullopt;
    // An empty file is valid text and comes back as an empty string; only one that is absent or
    // unreadable counts as missing.
    if (!text) {
        std::string msg = fmt::format("missing text asset {} (looked in {})", file, root().string());
        spdlog::error("resources: {}", msg);
        if (error) *error = msg;
    }
    return text;
}

std::optional<nlohmann::json> Resources::LoadJson(std::string_view path, std::string* error) {
    std::string file = HasExtension(path) ? std::string(path) : std::string(path) + ".json";
    auto p = Resolve(file);
    std::optional<std::string> text = p ? ReadFile(*p) : std::nullopt;
    std::string msg;
    if (!text) {
        msg = fmt::format("missing JSON asset {} (looked in {})", file, root().string());
    } else {
        try {
            // Success leaves from here; every failure sets msg and shares the log line and the
            // null result below.
            return nlohmann::json::parse(*text);
        } catch (const nlohmann::json::parse_error& e) {
            msg = ParseErrorText(file, *text, e);
        } catch (const std::exception& e) {
            msg = fmt::format("{}: {}", file, e.what());
        }
    }
    spdlog::error("resources: {}", msg);
    if (error) *error = msg;
    return std::nullopt;
}

std::optional<std::vector<uint8_t>> Resources::LoadBytes(std::string_view file, std::string* error) {
    auto p = Resolve(file);
    std::optional<std::string> data = p ? ReadFile(*p) : std::nullopt;
    if (!data) {
        std::string msg = fmt::format("missing file {} (looked in {})", file, root().string());
        spdlog::error("resources: {}", msg);
        if (error) *error = msg;
        return std::nullopt;
    }
    return std::vector<uint8_t>(data->begin(), data->end());
}

void Resources::RegisterPrefab(std::string path, Prefab prefab) {
    // An unnamed prefab takes the last part of its path: "Prefabs/Ship" is named "Ship". This has
    // to happen before `path` is moved into the map.
    if (prefab.name.empty()) {
        auto slash = path.find_last_of('/');
        prefab.name = slash == std::string::npos ? path : path.substr(slash + 1);
    }
    // Registering a path again replaces the prefab in place, so a pointer from GetPrefab then
    // shows the new one.
    S().prefabs.insert_or_assign(std::move(path), std::move(prefab));
}

const Prefab* Resources::GetPrefab(std::string_view path) {
    auto& m = S().prefabs;
    // The pointer stays good while other prefabs are added, as map nodes do not move, but not past
    // ClearPrefabs.
    if (auto it = m.find(path); it != m.end()) return &it->second;
    spdlog::error("resources: no prefab registered as \"{}\"", path);
    return nullptr;
}

bool Resources::HasPrefab(std::string_view path) { return S().prefabs.find(path) != S().prefabs.end(); }
std::vector<std::string> Resources::PrefabPaths() {
    std::vector<std::string> paths;
    // The map is ordered, so the paths come out sorted.
    for (const auto& [path, prefab] : S().prefabs) paths.push_back(path);
    return paths;
}
void Resources::ClearPrefabs() { S().prefabs.clear(); }

void Resources::ClearCache() {
    // Sprites in use live on through their shared pointers; the next request for one loads it
    // again as a separate sprite.
    S().sprites.clear();
    S().missing.reset();
}

size_t Resources::cachedSpriteCount() { return S().sprites.size(); }

bool Resources::CheckSpriteFile(const fs::path& file, std::string* error) {
    glm::vec2 size{0.f};
    std::string why;
    // The cache is left off, so the file itself is decoded and an older raster cannot hide a
    // fault. No renderer is needed.
    SDL_Surface* surface = DecodeSprite(file, 1.f, size, why);
    if (!surface) {
        if (error) *error = why;
        return false;
    }
    SDL_FreeSurface(surface);
    return true;
}

bool Resources::CheckSoundFile(const fs::path& file, std::string* error) {
    auto fail = [&](std::string why) {
        if (error) *error = std::move(why);
        return false;
    };
    std::error_code ec;
    const auto bytes = fs::file_size(file, ec);
    if (ec) return fail("unreadable: " + ec.message());
    if (bytes == 0) return fail("the file is empty");
    // The comparison is case-sensitive, so ".WAV" is refused.
    if (file.extension() != ".wav") return fail("expected a .wav sound");
    SDL_AudioSpec spec{};
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    if (!SDL_LoadWAV(file.c_str(), &spec, &buffer, &length)) return fail(std::string("not a readable WAV: ") + SDL_GetError());
    // Only the length and the format are needed from here on, so the samples go at once.
    SDL_FreeWAV(buffer);
    // Bytes per moment of sound across all channels: 16-bit stereo takes 4. The test below keeps
    // the division that follows from meeting a zero.
    const int frame = static_cast<int>(SDL_AUDIO_BITSIZE(spec.format) / 8) * spec.channels;
    if (frame <= 0 || spec.freq <= 0) return fail("no audio format");
    // 176400 bytes in frames of 4 at 44100 Hz last 1 second.
    const double seconds = static_cast<double>(length) / frame / spec.freq;
    if (length == 0) return fail("holds no sound");
    if (seconds > kMaxSoundSeconds)
        return fail(fmt::format("{:.0f} s long; at most {:.0f} s", seconds, kMaxSoundSeconds));
    return true;
}

}  // namespace engine
