#pragma once
#include <cstdint>

struct Mix_Chunk;
struct _Mix_Music;

namespace engine {

// A sound started on a back end; serial tells a reused mixer channel from the one we started.
struct AudioVoice {
    int channel = -1;
    std::uint64_t serial = 0;
    bool music = false;  // the mixer's one streamed track rather than a channel
    explicit operator bool() const { return channel >= 0; }
};

// The levels every sound is heard at, each 0..1: the listener's master volume and the two groups
// a player sets apart (the streamed music track, the effects on channels).
struct AudioMix {
    float master = 1.f;
    float music = 1.f;
    float effects = 1.f;
};

// Where sound goes. Playback state (isPlaying, time) is kept by the sources themselves, by clip
// length in real time, so it is the same whichever back end runs.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual const char* name() const = 0;
    // True when clips should be decoded to mixer chunks.
    virtual bool wantsChunks() const = 0;
    // volume 0..1; returns an empty voice if nothing could be started.
    virtual AudioVoice Play(Mix_Chunk* chunk, float volume, bool loop) = 0;
    // A streamed track; only one plays at a time, a new one takes over from the last.
    virtual AudioVoice PlayMusic(_Mix_Music* music, float volume, bool loop) = 0;
    virtual void Stop(const AudioVoice& voice) = 0;
    virtual void SetVolume(const AudioVoice& voice, float volume) = 0;
    // Lets a looping voice finish its current pass, `seconds` from now.
    virtual void StopAfter(const AudioVoice& voice, float seconds) = 0;
    virtual void SetMix(const AudioMix& mix) = 0;
};

}  // namespace engine
