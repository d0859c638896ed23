#pragma once

namespace engine {

// The global volume every source is heard through (0 silences everything).
class AudioListener {
public:
    static float volume() { return volume_; }
    // Clamped to [0, 1].
    static void SetVolume(float v);
    // While suspended (the window lost focus or is minimised) nothing is heard, whatever the
    // volume; the volume itself is kept for when it comes back.
    static bool suspended() { return suspended_; }
    static void SetSuspended(bool on);
    // What the back end plays at: the volume, or 0 while suspended.
    static float effectiveVolume() { return suspended_ ? 0.f : volume_; }

private:
    static inline float volume_ = 1.f;
    static inline bool suspended_ = false;
};

}  // namespace engine
