/*
 * Thin forwarding between a main loop and the engine's static services (preferences, audio,
 * input), SDL's URL opener, and the systems a scene needs.
 */
#include "engine/app/EngineServices.h"

#include <SDL2/SDL_error.h>
#include <SDL2/SDL_misc.h>
#include <spdlog/spdlog.h>

#include "engine/audio/Audio.h"
#include "engine/core/Scene.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiNavigator.h"
#include "engine/input/Input.h"
#include "engine/prefs/Prefs.h"
#include "engine/prefs/SqlitePrefs.h"

namespace engine::services {

std::string OpenPrefs(const std::string& file) {
    std::string error;
    auto store = SqlitePrefs::Open(file, &error);
    // An empty result means success to the caller, so a failed open that left no text gets a
    // fallback message instead of passing for one.
    if (!store) return error.empty() ? "cannot open the preference store " + file : error;
    Prefs::Set(std::move(store));
    return {};
}

// Replaces the store that OpenPrefs handed over with none.
void ShutdownPrefs() { Prefs::Set(nullptr); }

void InitAudio(bool headless) { Audio::Init(headless); }
void ShutdownAudio() { Audio::Shutdown(); }

void ResetInput() { Input::Reset(); }
void BeginInputFrame() { Input::BeginFrame(); }
void HandleInputEvent(const SDL_Event& e, const Camera& camera) { Input::HandleSdlEvent(e, camera); }

bool OpenUrl(const std::string& url, std::string* error) {
    if (SDL_OpenURL(url.c_str()) == 0) return true;
    // SDL keeps one current error text, so it is copied here before another SDL call can replace
    // it.
    if (error) *error = SDL_GetError();
    return false;
}

void PrepareScene(Scene& scene) {
    scene.RequireSystem<PhysicsWorld>();
    scene.RequireSystem<TweenManager>();
    scene.RequireSystem<EventSystem>();
    scene.RequireSystem<UiNavigator>();
}

}  // namespace engine::services
