#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Message.h"
#include "engine/routine/Routine.h"

namespace engine {

class Collider2D;
struct Collision2D;
struct PointerEvent;

// A component with an enabled switch and the engine's lifecycle:
// Awake (once, first time the object is active in the hierarchy, even if disabled),
// OnEnable/OnDisable (enabled and active in hierarchy), Start (once, before the first Update),
// Update/LateUpdate (every frame, also at time scale 0), FixedUpdate (every 0.02 s of scaled
// time), OnDestroy (if it was ever awake).
class Behaviour : public Component {
public:
    Behaviour() = default;
    ~Behaviour() override;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool e);
    bool isActiveAndEnabled() const;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // Not overridden, these tell the scene that this kind of behaviour has no such step, and its
    // passes stop calling them: an override must not call them.
    virtual void Update();
    virtual void LateUpdate();
    virtual void FixedUpdate();
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    virtual void OnTriggerEnter2D(Collider2D* /*other*/) {}
    virtual void OnTriggerExit2D(Collider2D* /*other*/) {}
    virtual void OnCollisionEnter2D(const Collision2D& /*collision*/) {}
    virtual void OnCollisionExit2D(const Collision2D& /*collision*/) {}
    // Pointer on this object's UI rect or world collider (delivered by the event system).
    virtual void OnPointerDown(const PointerEvent& /*e*/) {}
    virtual void OnPointerUp(const PointerEvent& /*e*/) {}
    virtual void OnPointerClick(const PointerEvent& /*e*/) {}
    virtual void OnDrag(const PointerEvent& /*e*/) {}
    // Messages sent by name; behaviours that do not handle a name ignore it.
    virtual void OnMessage(Msg /*name*/, const MsgArg& /*arg*/) {}

    // Routines: run synchronously to the first wait; stop when the object is deactivated or
    // destroyed. Starting one on an inactive object does nothing and returns an empty handle.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle& handle);
    void StopAllRoutines();
    int routineCount() const { return routineCount_; }

    // Timed calls by name, in scaled time. They keep firing while the object is inactive and
    // stop when cancelled or when this behaviour is destroyed. A period of 0 fires once.
    void Invoke(std::string_view name, float delay, std::function<void()> fn);
    void InvokeRepeating(std::string_view name, float delay, float period, std::function<void()> fn);
    void CancelInvoke(std::string_view name);
    void CancelInvoke();
    bool IsInvoking(std::string_view name) const;
    bool IsInvoking() const;

private:
    friend class Scene;
    friend class GameObject;
    friend class RoutineScheduler;
    bool enabled_ = true;
    bool awoken_ = false;
    bool enabledState_ = false;  // OnEnable delivered and not yet matched by OnDisable
    bool started_ = false;
    bool startQueued_ = false;
    int routineCount_ = 0;
    int slot_ = -1;              // index in the scene's behaviour list
};

}  // namespace engine
