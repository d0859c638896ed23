#pragma once
#include "engine/audio/AudioBackend.h"

namespace engine {

// No device (headless runs, tests, or when the device cannot be opened): plays nothing.
class NullAudioBackend final : public AudioBackend {
public:
    const char* name() const override { return "null"; }
    bool wantsChunks() const override { return false; }
    AudioVoice Play(Mix_Chunk*, float, bool) override { return {}; }
    AudioVoice PlayMusic(_Mix_Music*, float, bool) override { return {}; }
    void Stop(const AudioVoice&) override {}
    void SetVolume(const AudioVoice&, float) override {}
    void StopAfter(const AudioVoice&, float) override {}
    void SetMix(const AudioMix&) override {}
};

}  // namespace engine
