/*
 * Drives object lifetimes and the frame loop around two tables: objects_ owns the objects, and
 * behaviours_ lists their behaviours for the per-frame passes. Activation goes through
 * ApplyActivation or Activate, which wake behaviours and queue their Start; RunStarts then marks
 * them started, and from there ForEachRunning can call them. Destruction empties slots in
 * behaviours_ at once but closes the gaps only in EndFrame, so slot numbers hold still during a
 * pass. Callbacks may create, switch or destroy objects, so loops that run them use indexes,
 * copies or scratch lists. Each Frame needs an EndFrame after it, or deferred destroys pile up.
 */
#include "engine/core/Scene.h"

#include <bit>

#include <spdlog/spdlog.h>

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/routine/InvokeScheduler.h"
#include "engine/routine/RoutineScheduler.h"

namespace engine {

namespace {
Scene* g_current = nullptr;

// Lists the tree in pre-order, root first, with inactive objects included.
void Collect(GameObject* go, std::vector<GameObject*>& out) {
    out.push_back(go);
    for (Transform* ch : go->transform().children()) Collect(&ch->gameObject(), out);
}
}  // namespace

// Hands out a scratch list per nesting level, so lifecycle callbacks may re-enter.
class ScratchScope {
public:
    explicit ScratchScope(Scene& s) : s_(s) {
        // A level's list is made the first time nesting gets that deep and is then reused; clear
        // keeps its capacity, so later walks seldom allocate.
        if (static_cast<int>(s_.scratch_.size()) <= s_.scratchDepth_) s_.scratch_.emplace_back();
        list_ = &s_.scratch_[static_cast<size_t>(s_.scratchDepth_++)];
        list_->clear();
    }
    ~ScratchScope() { --s_.scratchDepth_; }
    std::vector<GameObject*>& list() { return *list_; }

private:
    Scene& s_;
    std::vector<GameObject*>* list_;
};

// Remembers the scene that was current, so that a scene opened on top of another hands back to it
// when destroyed.
Scene::Scene(std::string name)
    : name_(std::move(name)),
      previous_(g_current),
      routines_(std::make_unique<RoutineScheduler>()),
      invokes_(std::make_unique<InvokeScheduler>()) {
    g_current = this;
}

Scene::~Scene() {
    // A copy, because destroying a tree may change roots_. Roots go in reverse order, newest
    // registration first.
    std::vector<Transform*> roots = roots_;
    for (auto it = roots.rbegin(); it != roots.rend(); ++it) DestroyTree(&(*it)->gameObject());
    pendingDestroy_.clear();
    pendingStart_.clear();
    systems_.clear();
    // The schedulers must outlive the trees, since DestroyTree calls routines_->StopAll for their
    // behaviours.
    routines_.reset();
    invokes_.reset();
    if (g_current == this) g_current = previous_;
}

Scene* Scene::current() { return g_current; }

GameObject* Scene::CreateObject(std::string name, Transform* parent) {
    auto go = std::make_unique<GameObject>(this, std::move(name));
    GameObject* raw = go.get();
    int slot;
    // Freed slots are used again, last freed first, so an object's index stays fixed for its life
    // but the order of objects_ is not the order of creation.
    if (!freeSlots_.empty()) {
        slot = freeSlots_.back();
        freeSlots_.pop_back();
        objects_[static_cast<size_t>(slot)] = std::move(go);
    } else {
        slot = static_cast<int>(objects_.size());
        objects_.push_back(std::move(go));
    }
    raw->slot_ = slot;
    ++liveObjects_;
    if (parent) {
        raw->transform_.parent_ = parent;
        parent->children_.push_back(&raw->transform_);
        raw->activeInHierarchy_ = parent->gameObject().activeInHierarchy_;
    } else {
        roots_.push_back(&raw->transform_);
        raw->activeInHierarchy_ = true;
    }
    return raw;
}

GameObject* Scene::Instantiate(const Prefab& prefab, Transform* parent) {
    if (!prefab.build) {
        spdlog::error("Instantiate: template '{}' has no builder", prefab.name);
        return nullptr;
    }
    // Holds nest: a builder that itself calls Instantiate takes hold_ from 1 to 2 and back to 1,
    // so nothing wakes until the outermost call brings it to 0.
    HoldLifecycle();
    GameObject* go = prefab.build(*this, parent);
    // Named before the release, so Awake and OnEnable already see the final name.
    if (go) go->SetName(prefab.name + "(Clone)");
    ReleaseLifecycle(go);
    return go;
}

void Scene::ReleaseLifecycle(GameObject* root) {
    // The hold is given back even when root is null, so a builder that returns nothing does not
    // leave the scene asleep.
    if (hold_ > 0) --hold_;
    if (root && hold_ == 0 && running_) ApplyActivation(root);
}

void Scene::Begin() {
    // Set first, because ApplyActivation makes no callbacks while the scene is not running. The
    // roots are copied since those callbacks may add or remove some.
    running_ = true;
    std::vector<Transform*> roots = roots_;
    for (Transform* t : roots)
        if (t->gameObject().alive()) ApplyActivation(&t->gameObject());
}

void Scene::RegisterRoot(Transform* t) {
    if (std::find(roots_.begin(), roots_.end(), t) == roots_.end()) roots_.push_back(t);
}

void Scene::UnregisterRoot(Transform* t) {
    auto it = std::find(roots_.begin(), roots_.end(), t);
    // Erasing keeps the order of the remaining roots, which decides the one Find meets first.
    if (it != roots_.end()) roots_.erase(it);
}

void Scene::OnHierarchyChanged(GameObject* root) { ApplyActivation(root); }

// Works in two passes: the first brings the active flags of the whole tree up to date, even while
// held or not yet running, and the second makes the callbacks. A callback therefore never sees a
// half-updated tree.
void Scene::ApplyActivation(GameObject* root) {
    ScratchScope scope(*this);
    auto& list = scope.list();
    Collect(root, list);
    // Parents come before children, so each flag is computed from an up-to-date parent.
    for (GameObject* go : list) {
        Transform* p = go->transform_.parent_;
        go->activeInHierarchy_ = go->activeSelf_ && (!p || p->gameObject().activeInHierarchy_);
        if (go->activeInHierarchy_) MarkMayRun(go);
    }
    if (hold_ > 0 || !running_) return;
    for (GameObject* go : list) {
        // Indexed, because a callback may attach a component and so grow this vector.
        for (std::size_t i = 0; i < go->components_.size(); ++i) {
            auto* b = dynamic_cast<Behaviour*>(go->components_[i].get());
            if (!b || !b->alive()) continue;
            // Callbacks may flip the hierarchy again; act on the state as it is now.
            if (go->activeInHierarchy_)
                Activate(b);
            else
                Deactivate(b);
        }
    }
}

// Awake runs once, on the first activation of the object, even if the behaviour itself is
// disabled. OnEnable then needs enabled_ too, and enabledState_ records that it ran, so it is
// paired with one OnDisable.
void Scene::Activate(Behaviour* b) {
    GameObject& go = b->gameObject();
    if (!b->awoken_) {
        // Set before the call, so an activation from inside Awake does not run it again.
        b->awoken_ = true;
        b->Awake();
    }
    // Awake may have switched the object off; OnEnable then waits for the next activation.
    if (!b->alive() || !go.activeInHierarchy_) return;
    if (b->enabled_ && !b->enabledState_) {
        b->enabledState_ = true;
        b->OnEnable();
        if (!b->started_ && !b->startQueued_) {
            b->startQueued_ = true;
            pendingStart_.push_back(Ref<Behaviour>(b));
        }
    }
}

void Scene::Deactivate(Behaviour* b) {
    if (b->enabledState_) {
        b->enabledState_ = false;
        b->OnDisable();
    }
    // Routines stop only when the object is inactive. Disabling just the behaviour, as in
    // OnBehaviourEnabledChanged, leaves them running.
    if (!b->gameObject().activeInHierarchy_) routines_->StopAll(b);
}

void Scene::OnComponentAttached(GameObject* go, Component* c) {
    auto* b = dynamic_cast<Behaviour*>(c);
    if (!b) return;
    b->slot_ = static_cast<int>(behaviours_.size());
    behaviours_.push_back(b);
    MarkMayRun(b);
    if (hold_ == 0 && running_ && go->activeInHierarchy_) Activate(b);
}

void Scene::MarkMayRun(const Behaviour* b) {
    const auto slot = static_cast<std::size_t>(b->slot_);
    if (b->slot_ < 0 || slot >= behaviours_.size()) return;
    // Slot 70 is bit 6 of word 1; the bit set grows to reach that word.
    if (mayRun_.size() <= slot / 64) mayRun_.resize(slot / 64 + 1, 0);
    mayRun_[slot / 64] |= std::uint64_t{1} << (slot % 64);
}

void Scene::NoteLacksStep(const Behaviour* b, PassStep step) {
    const auto slot = static_cast<std::size_t>(b->slot_);
    // The slot must still hold this very behaviour, or the bit would make a pass skip another one.
    if (b->slot_ < 0 || slot >= behaviours_.size() || behaviours_[slot] != b) return;
    std::vector<std::uint64_t>& lacks = lacks_[step];
    if (lacks.size() <= slot / 64) lacks.resize(slot / 64 + 1, 0);
    lacks[slot / 64] |= std::uint64_t{1} << (slot % 64);
}

void Scene::MarkMayRun(GameObject* go) {
    for (auto& c : go->components_)
        if (auto* b = dynamic_cast<Behaviour*>(c.get())) MarkMayRun(b);
}

// Calls `call` on behaviours_[0, n) that are started, enabled and active, in slot order, as a plain
// pass over every slot would: a behaviour a call wakes further on is still reached.
template <class F>
void Scene::ForEachRunning(std::size_t n, PassStep step, F&& call) {
    const std::vector<std::uint64_t>& lacks = lacks_[step];
    for (std::size_t w = 0; w * 64 < n && w < mayRun_.size(); ++w) {
        const std::size_t base = w * 64;
        // Keeps only slots below n: with n = 70, word 1 has base 64 and a mask of its low six
        // bits. A full word is handled apart because shifting by 64 is undefined.
        const std::uint64_t inRange = n - base >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << (n - base)) - 1;
        std::uint64_t seen = 0;  // bits of this word already visited
        for (;;) {
            // Read afresh each round, since a call may set bits or resize either vector. The seen
            // mask keeps a behaviour from being called twice in one pass.
            const std::uint64_t bits = mayRun_[w] & inRange & ~seen & ~(w < lacks.size() ? lacks[w] : 0);
            if (!bits) break;
            const int j = std::countr_zero(bits);
            const std::uint64_t bit = std::uint64_t{1} << j;
            seen |= bit;
            Behaviour* b = behaviours_[base + static_cast<std::size_t>(j)];
            if (b && b->started_ && b->enabled_ && b->gameObject().activeInHierarchy_)
                call(b);
            else
                mayRun_[w] &= ~bit;  // marked again when it can run
        }
    }
}

void Scene::OnBehaviourEnabledChanged(Behaviour* b) {
    // Marked before the early return, so that enabling during a hold is not lost to the passes.
    if (b->enabled_) MarkMayRun(b);
    if (hold_ > 0 || !running_ || !b->gameObject().activeInHierarchy_) return;
    if (b->enabled_)
        Activate(b);
    else if (b->enabledState_) {
        b->enabledState_ = false;
        b->OnDisable();
    }
}

void Scene::RunStarts() {
    // The size is read each time round, so behaviours queued by a Start get theirs in this same
    // call.
    for (std::size_t i = 0; i < pendingStart_.size(); ++i) {
        Behaviour* b = pendingStart_[i].get();
        if (!b) continue;
        // Cleared before the check below, so a behaviour disabled while waiting can be queued
        // again by its next OnEnable.
        b->startQueued_ = false;
        if (b->started_ || !b->isActiveAndEnabled()) continue;
        b->started_ = true;
        MarkMayRun(b);
        b->Start();
    }
    pendingStart_.clear();
}

void Scene::Frame(float unscaledDt) {
    // A long stall counts as at most kMaxFrame, which also bounds the fixed steps it can cause; a
    // negative time counts as zero.
    const float udt = std::clamp(unscaledDt, 0.f, Time::kMaxFrame);
    Time::unscaledDeltaTime = udt;
    Time::deltaTime = udt * Time::timeScale;
    Time::time += static_cast<double>(Time::deltaTime);
    Time::unscaledTime += static_cast<double>(udt);
    ++Time::frameCount;

    // Fixed steps in scaled time.
    fixedAccumulator_ += static_cast<double>(Time::deltaTime);
    const double step = static_cast<double>(Time::fixedDeltaTime);
    if (fixedAccumulator_ >= step - 1e-9) {
        const float frameDelta = Time::deltaTime;
        Time::inFixedStep = true;
        // FixedUpdate and FixedStep read the fixed step as deltaTime; the frame's own value is put
        // back after the loop.
        Time::deltaTime = Time::fixedDeltaTime;
        // With a step of 0.02 and 0.05 gathered, two steps run and 0.01 stays for later frames.
        // The small tolerance stops rounding from putting off a step that is due.
        while (fixedAccumulator_ >= step - 1e-9) {
            fixedAccumulator_ -= step;
            Time::fixedTime += step;
            ForEachRunning(behaviours_.size(), kFixedUpdateStep, [](Behaviour* b) { b->FixedUpdate(); });
            for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->FixedStep();
        }
        Time::inFixedStep = false;
        Time::deltaTime = frameDelta;
    }

    for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->PointerPhase();
    RunStarts();
    ForEachRunning(behaviours_.size(), kUpdateStep, [](Behaviour* b) { b->Update(); });
    routines_->ResumeFrame();
    invokes_->Run();
    for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->TweenPhase();
    ForEachRunning(behaviours_.size(), kLateUpdateStep, [](Behaviour* b) { b->LateUpdate(); });
    for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->LatePhase();
}

void Scene::EndFrame() {
    routines_->ResumeEndOfFrame();
    if (!pendingDestroy_.empty()) {
        std::size_t keep = 0;
        for (std::size_t i = 0; i < pendingDestroy_.size(); ++i) {
            // Copied, because OnDestroy may call Destroy and make the vector reallocate. Such new
            // entries are reached by this same loop, and those without a delay go at once.
            PendingDestroy pd = pendingDestroy_[i];
            // Already destroyed, perhaps through a second request or with its parent: the entry is
            // dropped.
            if (!pd.target->ptr) continue;
            if (pd.at <= Time::time) {
                DestroyNow(pd.target->ptr);
            } else {
                // Entries not yet due slide to the front, in order; keep never passes i, so no
                // unread entry is overwritten.
                pendingDestroy_[keep++] = pd;
            }
        }
        pendingDestroy_.resize(keep);
    }
    if (behavioursDirty_) {
        behaviours_.erase(std::remove(behaviours_.begin(), behaviours_.end(), nullptr), behaviours_.end());
        for (std::size_t i = 0; i < behaviours_.size(); ++i) behaviours_[i]->slot_ = static_cast<int>(i);
        // Slots moved: every one may run until a pass looks.
        mayRun_.assign((behaviours_.size() + 63) / 64, ~std::uint64_t{0});
        for (auto& lacks : lacks_) lacks.clear();
        behavioursDirty_ = false;
    }
}

void Scene::Destroy(Object* obj, float delay) {
    if (!obj || !obj->alive()) return;
    // Stores the handle, not the pointer, so the object may die earlier by another way. The time
    // is scaled, so delayed destroys wait while timeScale is 0.
    pendingDestroy_.push_back({obj->handle(), Time::time + static_cast<double>(std::max(0.f, delay))});
}

void Scene::DestroyImmediate(Object* obj) {
    if (obj && obj->alive()) DestroyNow(obj);
}

void Scene::DestroyNow(Object* obj) {
    if (auto* go = dynamic_cast<GameObject*>(obj)) {
        DestroyTree(go);
    } else if (auto* t = dynamic_cast<Transform*>(obj)) {
        // A transform cannot go alone: destroying it destroys its whole object and children.
        DestroyTree(&t->gameObject());
    } else if (auto* c = dynamic_cast<Component*>(obj)) {
        DestroyComponent(c);
    }
}

// Goes phase by phase over the whole tree: flags off, OnDisable and routines stopped, OnDestroy,
// detach, handles cleared, memory freed. OnDisable and OnDestroy thus run while all the tree's
// objects still exist.
void Scene::DestroyTree(GameObject* root) {
    if (!root || !root->alive()) return;
    ScratchScope scope(*this);
    auto& list = scope.list();
    Collect(root, list);
    for (GameObject* go : list) go->activeInHierarchy_ = false;
    for (GameObject* go : list)
        for (auto& c : go->components_)
            if (auto* b = dynamic_cast<Behaviour*>(c.get())) {
                if (b->enabledState_) {
                    b->enabledState_ = false;
                    b->OnDisable();
                }
                routines_->StopAll(b);
            }
    for (GameObject* go : list)
        for (auto& c : go->components_)
            if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && b->awoken_) b->OnDestroy();
    root->transform_.DetachFromParent();
    for (GameObject* go : list) {
        for (auto& c : go->components_)
            if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && b->slot_ >= 0) {
                behaviours_[static_cast<size_t>(b->slot_)] = nullptr;
                behavioursDirty_ = true;
            }
        // All handles are cleared before the first object is freed, so destructors find no live
        // reference into the tree.
        go->MarkDestroyed();
    }
    for (GameObject* go : list) {
        int slot = go->slot_;
        go->slot_ = -1;
        --liveObjects_;
        freeSlots_.push_back(slot);
        objects_[static_cast<size_t>(slot)].reset();
    }
}

void Scene::DestroyComponent(Component* c) {
    GameObject& go = c->gameObject();
    if (auto* b = dynamic_cast<Behaviour*>(c)) {
        if (b->enabledState_) {
            b->enabledState_ = false;
            b->OnDisable();
        }
        routines_->StopAll(b);
        if (b->awoken_) b->OnDestroy();
        if (b->slot_ >= 0) {
            behaviours_[static_cast<size_t>(b->slot_)] = nullptr;
            behavioursDirty_ = true;
        }
    }
    // Erasing the owning pointer deletes the component, so c must not be used after this.
    auto it = std::find_if(go.components_.begin(), go.components_.end(), [c](auto& p) { return p.get() == c; });
    if (it != go.components_.end()) go.components_.erase(it);
}

GameObject* Scene::Find(std::string_view path) const {
    auto slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    for (Transform* t : roots_) {
        if (t->gameObject().name() != first) continue;
        if (slash == std::string_view::npos) return &t->gameObject();
        // When the rest of the path is not under this root, the search goes on to later roots of
        // the same name.
        if (Transform* f = t->Find(path.substr(slash + 1))) return &f->gameObject();
    }
    return nullptr;
}

GameObject* Scene::FindWithTag(std::string_view tag) const {
    // Searches in slot order, inactive objects included, so with several matches the oldest need
    // not win.
    for (auto& o : objects_)
        if (o && o->alive() && o->CompareTag(tag)) return o.get();
    return nullptr;
}

void Destroy(Object* obj, float delay) {
    if (!obj || !obj->alive()) return;
    if (auto* go = dynamic_cast<GameObject*>(obj))
        go->scene().Destroy(obj, delay);
    else if (auto* c = dynamic_cast<Component*>(obj))
        c->gameObject().scene().Destroy(obj, delay);
}

}  // namespace engine
