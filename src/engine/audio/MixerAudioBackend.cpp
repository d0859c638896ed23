/*
 * Plays effects and one music track through SDL_mixer and hands out voices that go stale once
 * their slot is reused. Starting a sound stamps its channel, or the single music slot, with a
 * fresh serial; Stop, SetVolume and StopAfter first compare the voice with that stamp and ignore a
 * mismatch. Effects get the master level from the mixer's master volume, while music has it
 * multiplied into the track's own volume. A delayed music stop fires on SDL's timer thread and is
 * matched through one atomic serial.
 */
#include "engine/audio/MixerAudioBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <fmt/format.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <atomic>
#include <cmath>

#include "engine/audio/AudioClip.h"

namespace engine {

namespace {
// Global so that voices from a closed device never match a channel of a reopened one.
std::uint64_t g_nextSerial = 0;

// Maps 0 to 1 onto the mixer's 0 to 128: 0.3 gives 38.4, which rounds to 38.
int MixVolume(float v) { return static_cast<int>(std::lround(std::clamp(v, 0.f, 1.f) * MIX_MAX_VOLUME)); }

// The track a pending StopAfter timer may halt; the timer runs on SDL's timer thread.
std::atomic<std::uint64_t> g_musicToStop{0};

// Halts the music only if this timer's serial is still the pending one. The exchange clears it in
// the same step, so a stop cancelled or replaced before then does nothing. Returning 0 keeps SDL
// from repeating the timer.
Uint32 HaltMusicTimer(Uint32, void* param) {
    const auto serial = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(param));
    std::uint64_t expected = serial;
    if (g_musicToStop.compare_exchange_strong(expected, 0)) Mix_HaltMusic();
    return 0;
}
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
    // Sized by what the mixer really allocated, because channelCount() is this vector's size.
    b->serials_.assign(static_cast<size_t>(Mix_AllocateChannels(kInitialChannels)), 0);
    return b;
}

MixerAudioBackend::~MixerAudioBackend() {
    CancelMusicStop();
    Mix_HaltMusic();
    Mix_HaltChannel(-1);
    AudioClip::FinishLoading();  // no decode may run on a closed device
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// A sound's natural end does not clear its serial, so a finished voice still matches until its
// channel is reused or stopped.
bool MixerAudioBackend::Owns(const AudioVoice& v) const {
    if (v.music) return v.serial != 0 && v.serial == musicSerial_;
    return v.channel >= 0 && v.channel < channelCount() && serials_[static_cast<size_t>(v.channel)] == v.serial;
}

// With all 32 channels busy it grows to 64 and returns 32, the first new index. A result of -1
// means the cap is reached or the mixer gave no more.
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

void MixerAudioBackend::CancelMusicStop() {
    // Cleared before the timer is removed, so a callback firing in between finds nothing to halt.
    g_musicToStop = 0;
    if (musicStopTimer_) SDL_RemoveTimer(musicStopTimer_);
    musicStopTimer_ = 0;
}

// A track at 0.5 under master 0.5 and music 1 comes to 0.25, sent as 32.
void MixerAudioBackend::ApplyMusicVolume() { Mix_VolumeMusic(MixVolume(musicVolume_ * mix_.master * mix_.music)); }

AudioVoice MixerAudioBackend::PlayMusic(Mix_Music* music, float volume, bool loop) {
    if (!music) return {};
    // A stop still pending for the previous track must not cut this one short.
    CancelMusicStop();
    musicVolume_ = volume;
    ApplyMusicVolume();  // before starting, so no buffer plays at the old level
    // Mix_PlayMusic counts plays, so 1 means once, whereas Mix_PlayChannel counts repeats and
    // takes 0 for that.
    if (Mix_PlayMusic(music, loop ? -1 : 1) < 0) {
        spdlog::warn("audio: cannot play music: {}", Mix_GetError());
        musicSerial_ = 0;
        return {};
    }
    musicSerial_ = ++g_nextSerial;
    return AudioVoice{0, musicSerial_, true};
}

void MixerAudioBackend::Stop(const AudioVoice& voice) {
    if (!Owns(voice)) return;
    if (voice.music) {
        CancelMusicStop();
        Mix_HaltMusic();
        musicSerial_ = 0;
        return;
    }
    Mix_HaltChannel(voice.channel);
    serials_[static_cast<size_t>(voice.channel)] = 0;
}

void MixerAudioBackend::SetVolume(const AudioVoice& voice, float volume) {
    if (!Owns(voice)) return;
    if (voice.music) {
        musicVolume_ = volume;
        ApplyMusicVolume();
        return;
    }
    Mix_Volume(voice.channel, MixVolume(volume));
}

void MixerAudioBackend::StopAfter(const AudioVoice& voice, float seconds) {
    if (!Owns(voice)) return;
    if (voice.music) {
        CancelMusicStop();
        g_musicToStop = voice.serial;
        const auto ms = static_cast<Uint32>(std::max(1L, std::lround(seconds * 1000.f)));
        musicStopTimer_ = SDL_AddTimer(ms, HaltMusicTimer, reinterpret_cast<void*>(static_cast<std::uintptr_t>(voice.serial)));
        return;
    }
    // 0.25 s becomes 250 ms; a delay that rounds to 0 or below is raised to 1.
    Mix_ExpireChannel(voice.channel, std::max(1, static_cast<int>(std::lround(seconds * 1000.f))));
}

void MixerAudioBackend::SetMix(const AudioMix& mix) {
    auto level = [](float v) { return std::isfinite(v) ? std::clamp(v, 0.f, 1.f) : 0.f; };
    mix_ = {level(mix.master), level(mix.music), level(mix.effects)};
    // Every channel at once, the playing ones included.
    Mix_MasterVolume(MixVolume(mix_.master * mix_.effects));
    ApplyMusicVolume();
}

}  // namespace engine
