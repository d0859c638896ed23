#pragma once
#include <memory>

#include "engine/audio/AudioBackend.h"
#include "engine/core/Behaviour.h"

namespace engine {

class AudioClip;

// Plays one clip at a time. isPlaying follows the clip's length in real (unscaled) time, so a
// pause of the game's time scale does not stretch sounds; a looping source plays until stopped.
// Disabling the source or its object stops it; with playOnAwake it starts again when enabled.
class AudioSource : public Behaviour {
public:
    AudioSource() = default;
    ~AudioSource() override;

    const std::shared_ptr<AudioClip>& clip() const { return clip_; }
    // A different clip stops what is playing.
    void SetClip(std::shared_ptr<AudioClip> clip);
    float volume() const { return volume_; }
    void SetVolume(float v);  // clamped to [0, 1]
    bool mute() const { return mute_; }
    void SetMute(bool m);  // silences without stopping
    bool loop() const { return loop_; }
    // Takes effect at the next Play; turning it off while looping lets the current pass finish.
    void SetLoop(bool l);
    bool playOnAwake() const { return playOnAwake_; }
    void SetPlayOnAwake(bool p) { playOnAwake_ = p; }

    // Starts the clip from its beginning (restarting it if playing). Does nothing without a
    // clip or while the source is not active and enabled.
    void Play();
    void Stop();
    bool isPlaying() const;
    // Seconds into the clip (0 when not playing).
    float time() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    double Elapsed() const;
    float Effective() const { return mute_ ? 0.f : volume_; }

    std::shared_ptr<AudioClip> clip_;
    float volume_ = 1.f;
    bool mute_ = false;
    bool loop_ = false;
    bool playOnAwake_ = true;

    bool playing_ = false;
    bool playingLoop_ = false;
    double startedAt_ = 0.0;  // Time::unscaledTime at Play
    double stopsAt_ = -1.0;   // end of the current pass after looping was turned off
    AudioVoice voice_;
};

}  // namespace engine
