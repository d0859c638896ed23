#include "engine/audio/AudioClip.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <fmt/format.h>
#include <spdlog/spdlog.h>

#include <functional>
#include <map>
#include <system_error>

#include "engine/audio/Audio.h"
#include "engine/resources/Resources.h"

namespace engine {

namespace {

// Keyed by path, with a leading '*' for streamed tracks.
std::map<std::string, std::shared_ptr<AudioClip>, std::less<>>& Cache() {
    static std::map<std::string, std::shared_ptr<AudioClip>, std::less<>> cache;
    return cache;
}

float Seconds(Uint32 bytes, SDL_AudioFormat format, int channels, int frequency) {
    const Uint32 frameBytes = static_cast<Uint32>(SDL_AUDIO_BITSIZE(format) / 8 * channels);
    if (frameBytes == 0 || frequency <= 0) return 0.f;
    return static_cast<float>(static_cast<double>(bytes / frameBytes) / frequency);
}

}  // namespace

AudioClip::~AudioClip() {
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
        Mix_Music* track = Mix_LoadMUS(file.c_str());
        if (!track) return fail(Mix_GetError());
        const double length = Mix_MusicDuration(track);
        if (!(length > 0.0)) {
            Mix_FreeMusic(track);
            return fail("the track has no length");
        }
        return std::shared_ptr<AudioClip>(new AudioClip(name, static_cast<float>(length), nullptr, track));
    }
    if (Audio::backend().wantsChunks()) {
        Mix_Chunk* chunk = Mix_LoadWAV(file.c_str());
        if (!chunk) return fail(Mix_GetError());
        int frequency = 0, channels = 0;
        Uint16 format = 0;
        Mix_QuerySpec(&frequency, &format, &channels);
        const float length = Seconds(chunk->alen, format, channels, frequency);
        return std::shared_ptr<AudioClip>(new AudioClip(name, length, chunk));
    }
    if (file.extension() != ".wav") return fail("only WAV sounds can be read without an audio device");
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
    const std::string key = (music ? "*" : "") + std::string(path);
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    std::string error;
    auto clip = LoadAny(Resources::root() / std::filesystem::path(path), music, &error);
    if (!clip) spdlog::warn("{}", error);
    cache.emplace(key, clip);
    return clip;
}

void AudioClip::ClearCache() { Cache().clear(); }

std::shared_ptr<AudioClip> AudioClip::Silent(std::string name, float seconds) {
    return std::shared_ptr<AudioClip>(new AudioClip(std::move(name), seconds > 0.f ? seconds : 0.f, nullptr));
}

}  // namespace engine
