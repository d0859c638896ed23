#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace engine {

// SDL_mixer on the default audio device. Every sound gets its own channel; the channel count
// doubles whenever all are busy, so any number of sources can overlap.
class MixerAudioBackend final : public AudioBackend {
public:
    static constexpr int kInitialChannels = 32;
    static constexpr int kMaxChannels = 1024;

    // Null with *error when the device cannot be opened.
    static std::unique_ptr<MixerAudioBackend> Open(std::string* error);
    ~MixerAudioBackend() override;

    const char* name() const override { return "sdl_mixer"; }
    bool wantsChunks() const override { return true; }
    AudioVoice Play(Mix_Chunk* chunk, float volume, bool loop) override;
    AudioVoice PlayMusic(_Mix_Music* music, float volume, bool loop) override;
    void Stop(const AudioVoice& voice) override;
    void SetVolume(const AudioVoice& voice, float volume) override;
    void StopAfter(const AudioVoice& voice, float seconds) override;
    void SetMix(const AudioMix& mix) override;

    int channelCount() const { return static_cast<int>(serials_.size()); }

private:
    MixerAudioBackend() = default;
    bool Owns(const AudioVoice& v) const;
    int FreeChannel();

    void ApplyMusicVolume();
    void CancelMusicStop();

    std::vector<std::uint64_t> serials_;  // serial of the voice last started on each channel
    std::uint64_t musicSerial_ = 0;       // serial of the track last started
    float musicVolume_ = 1.f;
    // The mixer's master volume leaves music alone, so the master and music levels are applied
    // to the track here.
    AudioMix mix_;
    int musicStopTimer_ = 0;
    bool warnedFull_ = false;
};

}  // namespace engine
