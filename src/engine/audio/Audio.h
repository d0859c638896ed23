#pragma once
#include "engine/audio/AudioBackend.h"

namespace engine {

// Chooses the sound back end. Until Init, and in headless runs, the null back end is used.
class Audio {
public:
    // headless: the null back end. Otherwise opens the device with SDL_mixer; if that fails,
    // logs one warning and uses the null back end. Returns true when a device is open.
    // Call before loading clips (clips decode for the back end that is current).
    static bool Init(bool headless);
    static void Shutdown();
    static AudioBackend& backend();
    static bool deviceOpen();
};

}  // namespace engine
