/*
 * Stores the global volume and suspended state and pushes the resulting level to the current back
 * end on each change.
 */
#include "engine/audio/AudioListener.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/Audio.h"

namespace engine {

void AudioListener::SetVolume(float v) {
    // std::clamp would let NaN through.
    volume_ = std::isfinite(v) ? std::clamp(v, 0.f, 1.f) : 0.f;
    Audio::backend().SetMasterVolume(effectiveVolume());
}

void AudioListener::SetSuspended(bool on) {
    suspended_ = on;
    Audio::backend().SetMasterVolume(effectiveVolume());
}

}  // namespace engine
