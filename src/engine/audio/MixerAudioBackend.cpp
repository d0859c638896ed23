#include "engine/audio/MixerAudioBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <fmt/format.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// Global so that voices from a closed device never match a channel of a reopened one.
std::uint64_t g_nextSerial = 0;

int MixVolume(float v) { return static_cast<int>(std::lround(std::clamp(v, 0.f, 1.f) * MIX_MAX_VOLUME)); }
}  // namespace

std::unique_ptr<MixerAudioBackend> MixerAudioBackend::Open(std::string* error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        if (error) *error = fmt::format("audio subsystem: {}", SDL_GetError());
        return nullptr;
    }
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        if (error) *error = fmt::format("audio device: {}", Mix_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    std::unique_ptr<MixerAudioBackend> b(new MixerAudioBackend());
    b->serials_.assign(static_cast<size_t>(Mix_AllocateChannels(kInitialChannels)), 0);
    return b;
}

MixerAudioBackend::~MixerAudioBackend() {
    Mix_HaltChannel(-1);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool MixerAudioBackend::Owns(const AudioVoice& v) const {
    return v.channel >= 0 && v.channel < channelCount() && serials_[static_cast<size_t>(v.channel)] == v.serial;
}

int MixerAudioBackend::FreeChannel() {
    int ch = Mix_GroupAvailable(-1);
    while (ch < 0 && channelCount() < kMaxChannels) {
        const int before = channelCount();
        const int now = Mix_AllocateChannels(std::min(before * 2, kMaxChannels));
        serials_.resize(static_cast<size_t>(now), 0);
        if (now <= before) break;
        ch = before;  // the new channels are idle
    }
    return ch;
}

AudioVoice MixerAudioBackend::Play(Mix_Chunk* chunk, float volume, bool loop) {
    if (!chunk) return {};
    const int ch = FreeChannel();
    if (ch < 0) {
        if (!warnedFull_) spdlog::warn("audio: all {} channels busy; a sound was dropped", channelCount());
        warnedFull_ = true;
        return {};
    }
    Mix_Volume(ch, MixVolume(volume));  // before starting, so no buffer plays at the old level
    if (Mix_PlayChannel(ch, chunk, loop ? -1 : 0) < 0) {
        spdlog::warn("audio: cannot play a sound: {}", Mix_GetError());
        return {};
    }
    const AudioVoice v{ch, ++g_nextSerial};
    serials_[static_cast<size_t>(ch)] = v.serial;
    return v;
}

void MixerAudioBackend::Stop(const AudioVoice& voice) {
    if (!Owns(voice)) return;
    Mix_HaltChannel(voice.channel);
    serials_[static_cast<size_t>(voice.channel)] = 0;
}

void MixerAudioBackend::SetVolume(const AudioVoice& voice, float volume) {
    if (Owns(voice)) Mix_Volume(voice.channel, MixVolume(volume));
}

void MixerAudioBackend::StopAfter(const AudioVoice& voice, float seconds) {
    if (Owns(voice)) Mix_ExpireChannel(voice.channel, std::max(1, static_cast<int>(std::lround(seconds * 1000.f))));
}

void MixerAudioBackend::SetMasterVolume(float volume) { Mix_MasterVolume(MixVolume(volume)); }

}  // namespace engine
