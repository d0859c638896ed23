#pragma once

#include "engine/audio/AudioBackend.h"

namespace engine {

// The global volume every source is heard through (0 silences everything), and the levels of
// the music and of the effects under it.
class AudioListener {
public:
    static float volume() { return volume_; }
    // Clamped to [0, 1].
    static void SetVolume(float v);
    // The streamed track's level and the effects' level, each clamped to [0, 1]; applied to
    // what is playing at once.
    static float musicVolume() { return music_; }
    static void SetMusicVolume(float v);
    static float effectsVolume() { return effects_; }
    static void SetEffectsVolume(float v);
    // While suspended (the window lost focus or is minimised) nothing is heard, whatever the
    // volume; the volume itself is kept for when it comes back.
    static bool suspended() { return suspended_; }
    static void SetSuspended(bool on);
    // What the back end plays at: the volume, or 0 while suspended.
    static float effectiveVolume() { return suspended_ ? 0.f : volume_; }
    static AudioMix mix() { return {effectiveVolume(), music_, effects_}; }

private:
    static void Apply();
    static inline float volume_ = 1.f;
    static inline float music_ = 1.f;
    static inline float effects_ = 1.f;
    static inline bool suspended_ = false;
};

}  // namespace engine
