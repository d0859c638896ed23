/*
 * Holds the one current sound back end: the opened device, or a static null back end whenever
 * there is none, so callers of backend() need no check.
 */
#include "engine/audio/Audio.h"

#include <spdlog/spdlog.h>

#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/MixerAudioBackend.h"
#include "engine/audio/NullAudioBackend.h"

namespace engine {

namespace {
NullAudioBackend g_null;
std::unique_ptr<AudioBackend> g_device;
}  // namespace

bool Audio::Init(bool headless) {
    Shutdown();
    if (headless) return false;
    std::string error;
    auto mixer = MixerAudioBackend::Open(&error);
    if (!mixer) {
        spdlog::warn("audio: {}; running without sound", error);
        return false;
    }
    g_device = std::move(mixer);
    // A new device has not heard the levels set earlier, so they are passed on here.
    g_device->SetMix(AudioListener::mix());
    return true;
}

void Audio::Shutdown() {
    // Cached clips were decoded for the current back end, so they are dropped before it closes.
    AudioClip::ClearCache();
    g_device.reset();
}

AudioBackend& Audio::backend() { return g_device ? *g_device : static_cast<AudioBackend&>(g_null); }

bool Audio::deviceOpen() { return g_device != nullptr; }

}  // namespace engine
