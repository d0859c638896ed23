/*
 * Keeps the global sound levels in range and passes the combined mix to the audio back end
 * whenever one of them is set.
 */
#include "engine/audio/AudioListener.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/Audio.h"

namespace engine {

namespace {
// NaN and infinities become 0; std::clamp alone would let NaN through.
float Level(float v) { return std::isfinite(v) ? std::clamp(v, 0.f, 1.f) : 0.f; }
}  // namespace

void AudioListener::Apply() { Audio::backend().SetMix(mix()); }

void AudioListener::SetVolume(float v) {
    volume_ = Level(v);
    Apply();
}

void AudioListener::SetMusicVolume(float v) {
    music_ = Level(v);
    Apply();
}

void AudioListener::SetEffectsVolume(float v) {
    effects_ = Level(v);
    Apply();
}

void AudioListener::SetSuspended(bool on) {
    suspended_ = on;
    Apply();
}

}  // namespace engine
