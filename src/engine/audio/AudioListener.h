#pragma once

namespace engine {

// The global volume every source is heard through (0 silences everything).
class AudioListener {
public:
    static float volume() { return volume_; }
    // Clamped to [0, 1].
    static void SetVolume(float v);

private:
    static inline float volume_ = 1.f;
};

}  // namespace engine
