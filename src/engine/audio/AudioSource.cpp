/*
 * Drives one voice on the current back end while keeping its own clock. Play records the start
 * time and loop mode, and isPlaying and time are worked out from those and the clip's length,
 * never by asking the mixer. A sound the back end could not start therefore still counts as
 * playing for its full length.
 */
#include "engine/audio/AudioSource.h"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

namespace engine {

AudioSource::~AudioSource() {
    if (voice_) Audio::backend().Stop(voice_);
}

void AudioSource::SetClip(std::shared_ptr<AudioClip> clip) {
    if (clip == clip_) return;
    Stop();
    clip_ = std::move(clip);
}

void AudioSource::SetVolume(float v) {
    volume_ = std::isfinite(v) ? std::clamp(v, 0.f, 1.f) : 0.f;
    if (voice_) Audio::backend().SetVolume(voice_, Effective());
}

void AudioSource::SetMute(bool m) {
    mute_ = m;
    if (voice_) Audio::backend().SetVolume(voice_, Effective());
}

void AudioSource::SetLoop(bool l) {
    loop_ = l;
    // Tests the mode the current playback began with, as `loop_` may have changed since.
    if (!l && playingLoop_ && isPlaying()) {
        const double length = clip_->length();
        const double elapsed = Elapsed();
        // A 2 second clip that has looped for 5 seconds is 1 second into its pass, so 1 second
        // remains.
        const double remaining = length > 0.0 ? length - std::fmod(elapsed, length) : 0.0;
        stopsAt_ = Time::unscaledTime + remaining;
        playingLoop_ = false;
        Audio::backend().StopAfter(voice_, static_cast<float>(remaining));
    }
}

void AudioSource::Play() {
    if (!clip_) return;
    if (!isActiveAndEnabled()) {
        spdlog::debug("audio source on '{}' is disabled; not playing '{}'", gameObject().name(), clip_->name());
        return;
    }
    if (voice_) Audio::backend().Stop(voice_);
    playing_ = true;
    playingLoop_ = loop_;
    startedAt_ = Time::unscaledTime;
    // A negative value means no end time is set; one left from an earlier loop would cut this
    // playback short.
    stopsAt_ = -1.0;
    // chunk() can block here until the background decode of this clip is done.
    voice_ = clip_->music() ? Audio::backend().PlayMusic(clip_->music(), Effective(), loop_)
                            : Audio::backend().Play(clip_->chunk(), Effective(), loop_);
}

void AudioSource::Stop() {
    if (voice_) Audio::backend().Stop(voice_);
    voice_ = {};
    playing_ = false;
}

double AudioSource::Elapsed() const { return std::max(0.0, Time::unscaledTime - startedAt_); }

bool AudioSource::isPlaying() const {
    if (!playing_ || !clip_) return false;
    // A looping clip of zero length counts as stopped, which also keeps time() from dividing by
    // zero in fmod.
    if (playingLoop_) return clip_->length() > 0.f;
    if (stopsAt_ >= 0.0) return Time::unscaledTime < stopsAt_;
    return Elapsed() < static_cast<double>(clip_->length());
}

float AudioSource::time() const {
    if (!isPlaying()) return 0.f;
    const double length = clip_->length();
    return static_cast<float>(std::fmod(Elapsed(), length));
}

void AudioSource::OnEnable() {
    if (playOnAwake_ && clip_) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() { Stop(); }

}  // namespace engine
