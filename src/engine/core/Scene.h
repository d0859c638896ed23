#pragma once
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "engine/core/Ref.h"

namespace engine {

class RoutineScheduler;
class InvokeScheduler;

// A per-scene service driven by the frame loop (physics, event system, tweens, ...).
class SceneSystem {
public:
    virtual ~SceneSystem() = default;
    virtual void FixedStep() {}     // each fixed step, after FixedUpdate
    virtual void PointerPhase() {}  // after the fixed steps, before Start/Update
    virtual void TweenPhase() {}    // after timed calls
    virtual void LatePhase() {}     // after LateUpdate
};

// Owns every object. Frame order: fixed steps (FixedUpdate, systems' FixedStep) -> pointer
// phase -> Start of new behaviours -> Update -> routines -> timed calls -> tweens -> LateUpdate
// -> (render, by the caller) -> EndFrame: end-of-frame routines, deferred destroys.
class Scene {
public:
    explicit Scene(std::string name = "Scene");
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // The scene most recently constructed and not yet destroyed.
    static Scene* current();
    const std::string& name() const { return name_; }
    // Scaled time run but not yet taken by a fixed step (a replay starts its level from the same).
    double fixedAccumulator() const { return fixedAccumulator_; }
    void SetFixedAccumulator(double t) { fixedAccumulator_ = t; }

    GameObject* CreateObject(std::string name, Transform* parent = nullptr);
    // Builds a copy of the template, named after it with "(Clone)" appended.
    GameObject* Instantiate(const Prefab& prefab, Transform* parent = nullptr);
    // Deferred to the end of the frame; delay in scaled seconds.
    void Destroy(Object* obj, float delay = 0.f);
    void DestroyImmediate(Object* obj);

    // Wakes every active object (Awake, OnEnable); Start runs before the first Update.
    void Begin();
    bool running() const { return running_; }

    // Holds lifecycle calls back while a tree is being assembled; Release wakes the tree.
    void HoldLifecycle() { ++hold_; }
    void ReleaseLifecycle(GameObject* root);

    void Frame(float unscaledDt);
    void EndFrame();
    void Step(float unscaledDt) { Frame(unscaledDt); EndFrame(); }

    const std::vector<Transform*>& roots() const { return roots_; }
    // "Root/Child/Grandchild" (first match at each level, inactive objects included)
    GameObject* Find(std::string_view path) const;
    GameObject* FindWithTag(std::string_view tag) const;

    RoutineScheduler& routines() { return *routines_; }
    InvokeScheduler& invokes() { return *invokes_; }

    template <class T>
    T* GetSystem() const {
        for (auto& s : systems_)
            if (auto* t = dynamic_cast<T*>(s.get())) return t;
        return nullptr;
    }
    template <class T>
    T& RequireSystem() {
        if (auto* t = GetSystem<T>()) return *t;
        auto s = std::make_unique<T>(*this);
        T* raw = s.get();
        systems_.push_back(std::move(s));
        return *raw;
    }

    int objectCount() const { return liveObjects_; }

    // Internal: lifecycle plumbing used by GameObject/Behaviour.
    void OnHierarchyChanged(GameObject* root);
    void OnComponentAttached(GameObject* go, Component* c);
    void OnBehaviourEnabledChanged(Behaviour* b);
    // A behaviour's base, empty Update, LateUpdate or FixedUpdate ran: its kind has no such step.
    enum PassStep { kUpdateStep, kLateUpdateStep, kFixedUpdateStep, kSteps };
    void NoteLacksStep(const Behaviour* b, PassStep step);
    void RegisterRoot(Transform* t);
    void UnregisterRoot(Transform* t);

private:
    void ApplyActivation(GameObject* root);
    void Activate(Behaviour* b);
    void Deactivate(Behaviour* b);
    void RunStarts();
    void DestroyNow(Object* obj);
    void DestroyTree(GameObject* go);
    void DestroyComponent(Component* c);
    std::vector<GameObject*>& Scratch();

    std::string name_;
    Scene* previous_ = nullptr;
    bool running_ = false;
    int hold_ = 0;
    int liveObjects_ = 0;
    double fixedAccumulator_ = 0.0;
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<int> freeSlots_;
    std::vector<Transform*> roots_;
    std::vector<Behaviour*> behaviours_;
    // One bit per slot of behaviours_, set whenever that behaviour may have become started, enabled
    // and active; a clear bit means it is not, so the frame's passes skip it without looking.
    std::vector<std::uint64_t> mayRun_;
    // Per step, one bit per slot: set once that behaviour showed it has no such step, so that
    // step's pass skips it without looking (cleared when slots move).
    std::vector<std::uint64_t> lacks_[kSteps];
    void MarkMayRun(const Behaviour* b);
    void MarkMayRun(GameObject* go);
    template <class F>
    void ForEachRunning(std::size_t n, PassStep step, F&& call);
    bool behavioursDirty_ = false;
    std::vector<Ref<Behaviour>> pendingStart_;
    struct PendingDestroy {
        std::shared_ptr<ObjectHandle> target;
        double at;
    };
    std::vector<PendingDestroy> pendingDestroy_;
    std::deque<std::vector<GameObject*>> scratch_;  // a deque: deeper levels never move shallower ones
    int scratchDepth_ = 0;
    std::unique_ptr<RoutineScheduler> routines_;
    std::unique_ptr<InvokeScheduler> invokes_;
    std::vector<std::unique_ptr<SceneSystem>> systems_;
    friend class ScratchScope;
};

// Destroys through the object's own scene.
void Destroy(Object* obj, float delay = 0.f);

}  // namespace engine
