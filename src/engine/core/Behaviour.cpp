/*
 * Gives components their enabled switch, routines and timed calls by forwarding to the scene that
 * owns their object. The scene's schedulers hold the pending work, keyed by this behaviour, so the
 * calls here need a game object that belongs to a scene. The default step methods report
 * themselves to the scene as absent.
 */
#include "engine/core/Behaviour.h"

#include <spdlog/spdlog.h>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/routine/InvokeScheduler.h"
#include "engine/routine/RoutineScheduler.h"

namespace engine {

Behaviour::~Behaviour() = default;

void Behaviour::Update() { gameObject().scene().NoteLacksStep(this, Scene::kUpdateStep); }
void Behaviour::LateUpdate() { gameObject().scene().NoteLacksStep(this, Scene::kLateUpdateStep); }
void Behaviour::FixedUpdate() { gameObject().scene().NoteLacksStep(this, Scene::kFixedUpdateStep); }

void Behaviour::SetEnabled(bool e) {
    if (enabled_ == e) return;
    // Stored before the scene is told, so isActiveAndEnabled() already gives the new answer during
    // that call.
    enabled_ = e;
    gameObject().scene().OnBehaviourEnabledChanged(this);
}

bool Behaviour::isActiveAndEnabled() const { return enabled_ && gameObject().activeInHierarchy(); }

RoutineHandle Behaviour::StartRoutine(Routine routine) {
    if (!gameObject().activeInHierarchy() || !alive()) {
        spdlog::warn("routine not started: '{}' is inactive", gameObject().name());
        return {};  // the Routine's destructor frees the frame
    }
    // The routine is moved into the scheduler with this behaviour as its owner, which is what lets
    // StopAllRoutines find it.
    return gameObject().scene().routines().Start(this, std::move(routine));
}

void Behaviour::StopRoutine(RoutineHandle& handle) {
    gameObject().scene().routines().Stop(this, handle);
    // Emptied whatever Stop did, so the caller's handle no longer refers to the routine.
    handle = {};
}

void Behaviour::StopAllRoutines() { gameObject().scene().routines().StopAll(this); }

void Behaviour::Invoke(std::string_view name, float delay, std::function<void()> fn) {
    gameObject().scene().invokes().Add(this, name, delay, 0.f, std::move(fn));
}

// Shares one list with Invoke, which passes a period of 0, so cancelling by name covers both
// kinds.
void Behaviour::InvokeRepeating(std::string_view name, float delay, float period, std::function<void()> fn) {
    gameObject().scene().invokes().Add(this, name, delay, period, std::move(fn));
}

void Behaviour::CancelInvoke(std::string_view name) { gameObject().scene().invokes().Cancel(this, name); }
void Behaviour::CancelInvoke() { gameObject().scene().invokes().CancelAll(this); }
bool Behaviour::IsInvoking(std::string_view name) const { return gameObject().scene().invokes().IsInvoking(this, name); }
bool Behaviour::IsInvoking() const { return gameObject().scene().invokes().IsInvoking(this); }

}  // namespace engine
