#include "engine/audio/AudioClip.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstring>
#include <fmt/format.h>
#include <spdlog/spdlog.h>

#include <array>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>

#include "engine/audio/Audio.h"
#include "engine/core/Platform.h"
#include "engine/resources/Resources.h"

namespace engine {

namespace {

// Keyed by path, with a leading '*' for streamed tracks.
std::map<std::string, std::shared_ptr<AudioClip>, std::less<>>& Cache() {
    // A null entry records a sound that failed to load.
    static std::map<std::string, std::shared_ptr<AudioClip>, std::less<>> cache;
    return cache;
}

float Seconds(Uint32 bytes, SDL_AudioFormat format, int channels, int frequency) {
    // Bytes in one sample across all channels. 16-bit stereo gives 4, so 176400 bytes are 44100
    // frames, or 1 second at 44100 Hz.
    const Uint32 frameBytes = static_cast<Uint32>(SDL_AUDIO_BITSIZE(format) / 8 * channels);
    if (frameBytes == 0 || frequency <= 0) return 0.f;
    return static_cast<float>(static_cast<double>(bytes / frameBytes) / frequency);
}

struct WavHeader {
    float seconds = 0.f;
    std::uint32_t bits = 0;  // per sample
    // Whether SDL's own loader reads exactly this length from it: 8- or 16-bit samples of up to 8
    // channels packed without padding, and every sample the header counts present in the file.
    bool plain = false;
};

// Seconds of PCM in a WAV file, from its header alone; nullopt for anything but plain PCM.
std::optional<WavHeader> ReadWavHeader(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    auto u32 = [](const unsigned char* p) { return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24; };
    auto u16 = [](const unsigned char* p) { return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8; };
    std::array<unsigned char, 12> riff{};
    if (!in.read(reinterpret_cast<char*>(riff.data()), 12) || std::memcmp(riff.data(), "RIFF", 4) != 0 ||
        std::memcmp(riff.data() + 8, "WAVE", 4) != 0)
        return std::nullopt;
    std::uint32_t channels = 0, rate = 0, bits = 0, blockAlign = 0;
    for (int chunks = 0; chunks < 64; ++chunks) {
        std::array<unsigned char, 8> head{};
        if (!in.read(reinterpret_cast<char*>(head.data()), 8)) return std::nullopt;
        const std::uint32_t size = u32(head.data() + 4);
        if (std::memcmp(head.data(), "fmt ", 4) == 0) {
            std::array<unsigned char, 16> fmt{};
            if (size < 16 || !in.read(reinterpret_cast<char*>(fmt.data()), 16) || u16(fmt.data()) != 1) return std::nullopt;
            channels = u16(fmt.data() + 2);
            rate = u32(fmt.data() + 4);
            blockAlign = u16(fmt.data() + 12);
            bits = u16(fmt.data() + 14);
            in.seekg(std::streamoff(size - 16 + (size & 1)), std::ios::cur);
        } else if (std::memcmp(head.data(), "data", 4) == 0) {
            const std::uint32_t frameBytes = channels * (bits / 8);
            if (frameBytes == 0 || rate == 0) return std::nullopt;
            const auto at = static_cast<std::uintmax_t>(in.tellg());
            std::error_code ec;
            const std::uintmax_t fileBytes = std::filesystem::file_size(file, ec);
            const bool plain = (bits == 8 || bits == 16) && channels <= 8 && blockAlign == frameBytes && !ec &&
                               at + size <= fileBytes;
            return WavHeader{static_cast<float>(static_cast<double>(size / frameBytes) / rate), bits, plain};
        } else {
            in.seekg(std::streamoff(size) + (size & 1), std::ios::cur);
        }
    }
    return std::nullopt;
}

// Held around every mixer load. The first load of a process sets up SDL's sample format
// converters, unguarded: a track opened while the decoder loads its first effect could find them
// half set and fail ("No conversion from source format to float available").
std::mutex& MixerLoads() {
    static std::mutex m;
    return m;
}

Mix_Chunk* LoadChunk(const char* file) {
    std::lock_guard lock(MixerLoads());
    return Mix_LoadWAV(file);
}

// One thread decoding WAVs for the mixer, so that resampling a game's worth of effects does not
// hold up the first frame. It runs while there is work and stops when the queue is empty.
class Decoder {
public:
    ~Decoder() { Finish(); }
    std::shared_future<Mix_Chunk*> Decode(std::string file) {
        std::packaged_task<Mix_Chunk*()> task([file = std::move(file)] {
            Mix_Chunk* chunk = LoadChunk(file.c_str());
            if (!chunk) spdlog::warn("sound \"{}\": {}", file, Mix_GetError());
            return chunk;
        });
        std::shared_future<Mix_Chunk*> result = task.get_future().share();
        if constexpr (!platform::kThreads) {
            task();  // no thread to hand it to: decoded here, before the first frame
            return result;
        }
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(task));
        if (!running_) {
            if (thread_.joinable()) thread_.join();
            running_ = true;
            thread_ = std::thread([this] { Run(); });
        }
        return result;
    }
    void Finish() {
        std::unique_lock lock(mutex_);
        idle_.wait(lock, [this] { return !running_; });
        if (thread_.joinable()) thread_.join();
    }

private:
    void Run() {
        std::unique_lock lock(mutex_);
        while (!queue_.empty()) {
            auto task = std::move(queue_.front());
            queue_.pop_front();
            // Decoding happens unlocked, so Decode can add work without waiting for the current
            // file.
            lock.unlock();
            task();
            lock.lock();
        }
        // Cleared under the same lock as the check for an empty queue. A task added at that moment
        // is therefore either seen by this loop or makes Decode start a new thread; it cannot be
        // stranded.
        running_ = false;
        idle_.notify_all();
    }
    std::mutex mutex_;
    std::condition_variable idle_;
    std::deque<std::packaged_task<Mix_Chunk*()>> queue_;
    std::thread thread_;
    bool running_ = false;
};

Decoder& Decoding() {
    static Decoder decoder;
    return decoder;
}

}  // namespace

void AudioClip::FinishLoading() { Decoding().Finish(); }

Mix_Chunk* AudioClip::chunk() const {
    // The future is read once and then dropped, so later calls return the stored pointer at once.
    // After a failed decode that pointer is null although the clip keeps its length.
    if (decoding_.valid()) {
        chunk_ = decoding_.get();
        decoding_ = {};
    }
    return chunk_;
}

AudioClip::~AudioClip() {
    // Collects a decode still under way; otherwise its chunk would have no owner to free it.
    chunk();
    if (chunk_) Mix_FreeChunk(chunk_);  // also halts any channel still playing it
    if (music_) Mix_FreeMusic(music_);  // likewise for the track
}

std::shared_ptr<AudioClip> AudioClip::Load(const std::filesystem::path& pathWithoutExt, std::string* error) {
    return LoadAny(pathWithoutExt, false, error);
}

std::shared_ptr<AudioClip> AudioClip::LoadMusic(const std::filesystem::path& pathWithoutExt, std::string* error) {
    return LoadAny(pathWithoutExt, true, error);
}

std::shared_ptr<AudioClip> AudioClip::LoadAny(const std::filesystem::path& pathWithoutExt, bool music, std::string* error) {
    std::error_code ec;
    for (const char* ext : {".wav", ".ogg"}) {
        std::filesystem::path file = pathWithoutExt;
        // Appended rather than substituted, so a dot in the name survives: "hit.2" becomes
        // "hit.2.wav". When both files exist the WAV wins.
        file += ext;
        if (std::filesystem::is_regular_file(file, ec)) return LoadFileAs(file, music, error);
    }
    if (error) *error = fmt::format("sound \"{}\" not found (tried .wav and .ogg)", pathWithoutExt.string());
    return nullptr;
}

std::shared_ptr<AudioClip> AudioClip::LoadFile(const std::filesystem::path& file, std::string* error) {
    return LoadFileAs(file, false, error);
}

std::shared_ptr<AudioClip> AudioClip::LoadFileAs(const std::filesystem::path& file, bool music, std::string* error) {
    const std::string name = file.stem().string();
    auto fail = [&](std::string why) -> std::shared_ptr<AudioClip> {
        if (error) *error = fmt::format("sound \"{}\": {}", file.string(), why);
        return nullptr;
    };
    if (music && Audio::backend().wantsChunks()) {
        Mix_Music* track = nullptr;
        {
            std::lock_guard lock(MixerLoads());
            track = Mix_LoadMUS(file.c_str());
        }
        if (!track) return fail(Mix_GetError());
        const double length = Mix_MusicDuration(track);
        if (!(length > 0.0)) {
            Mix_FreeMusic(track);
            return fail("the track has no length");
        }
        return std::shared_ptr<AudioClip>(new AudioClip(name, static_cast<float>(length), nullptr, track));
    }
    if (Audio::backend().wantsChunks() && file.extension() == ".wav") {
        // The header gives the length at once; the samples are decoded in the background.
        if (auto header = ReadWavHeader(file)) {
            std::shared_ptr<AudioClip> clip(new AudioClip(name, header->seconds, nullptr));
            // Samples the mixer has no converter for are refused here: its loader's own refusal
            // leaks what it had read.
            if (header->bits != 8 && header->bits != 16 && header->bits != 24 && header->bits != 32) {
                spdlog::warn("sound \"{}\": {}-bit samples cannot be played (8, 16, 24 or 32)", file.string(),
                             header->bits);
                return clip;
            }
            clip->decoding_ = Decoding().Decode(file.string());
            return clip;
        }
    }
    if (Audio::backend().wantsChunks()) {
        Mix_Chunk* chunk = LoadChunk(file.c_str());
        if (!chunk) return fail(Mix_GetError());
        int frequency = 0, channels = 0;
        Uint16 format = 0;
        Mix_QuerySpec(&frequency, &format, &channels);
        const float length = Seconds(chunk->alen, format, channels, frequency);
        return std::shared_ptr<AudioClip>(new AudioClip(name, length, chunk));
    }
    if (file.extension() != ".wav") return fail("only WAV sounds can be read without an audio device");
    // Only the length is wanted: a plain file's header gives it without reading the samples.
    if (auto header = ReadWavHeader(file); header && header->plain)
        return std::shared_ptr<AudioClip>(new AudioClip(name, header->seconds, nullptr));
    SDL_AudioSpec spec{};
    Uint8* buffer = nullptr;
    Uint32 bytes = 0;
    if (!SDL_LoadWAV(file.c_str(), &spec, &buffer, &bytes)) return fail(SDL_GetError());
    const float length = Seconds(bytes, spec.format, spec.channels, spec.freq);
    SDL_FreeWAV(buffer);
    return std::shared_ptr<AudioClip>(new AudioClip(name, length, nullptr));
}

std::shared_ptr<AudioClip> AudioClip::FromAssets(std::string_view path) { return FromAssetsAs(path, false); }

std::shared_ptr<AudioClip> AudioClip::MusicFromAssets(std::string_view path) { return FromAssetsAs(path, true); }

std::shared_ptr<AudioClip> AudioClip::FromAssetsAs(std::string_view path, bool music) {
    auto& cache = Cache();
    // The prefix lets one path be cached both as a stream and as decoded samples.
    const std::string key = (music ? "*" : "") + std::string(path);
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    std::string error;
    auto clip = LoadAny(Resources::root() / std::filesystem::path(path), music, &error);
    if (!clip) spdlog::warn("{}", error);
    cache.emplace(key, clip);
    return clip;
}

// Drops only the cache's references; a clip that a source still holds lives on.
void AudioClip::ClearCache() { Cache().clear(); }

std::shared_ptr<AudioClip> AudioClip::Silent(std::string name, float seconds) {
    // The comparison also turns NaN into 0.
    return std::shared_ptr<AudioClip>(new AudioClip(std::move(name), seconds > 0.f ? seconds : 0.f, nullptr));
}

}  // namespace engine
