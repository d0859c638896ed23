/*
 * Owns the started coroutines and resumes each when its wait is over. Start runs the body up to
 * its first wait; after that ResumeFrame and ResumeEndOfFrame look at the wait stored in the entry
 * and continue the innermost routine. Ending a routine marks its entry dead, and Purge recycles
 * dead entries only when no pass or resume is on the stack, which depth_ counts. Loops over the
 * active list can therefore use plain indices while routines start and stop others.
 */
#include "engine/routine/RoutineScheduler.h"

#include <algorithm>

#include "engine/core/Behaviour.h"
#include "engine/core/Time.h"

namespace engine {

RoutineScheduler::~RoutineScheduler() {
    for (RoutineEntry* e : active_)
        if (!e->dead) Kill(e);
}

RoutineHandle RoutineScheduler::Start(Behaviour* owner, Routine routine) {
    Routine::Handle h = routine.Release();
    if (!h) return {};
    RoutineEntry* e;
    if (!free_.empty()) {
        e = free_.back();
        free_.pop_back();
    } else {
        storage_.push_back(std::make_unique<RoutineEntry>());
        e = storage_.back().get();
        // Gives the free list room for every entry in existence, so Purge can push to it without
        // allocating.
        free_.reserve(storage_.size());
    }
    *e = RoutineEntry{};
    e->root = h;
    e->current = h;
    e->owner = owner;
    e->id = nextId_++;
    // Id 0 means an empty handle, so it is skipped when the counter wraps.
    if (nextId_ == 0) nextId_ = 1;
    h.promise().entry = e;
    active_.push_back(e);
    if (owner) ++owner->routineCount_;
    RoutineHandle handle{e->id};
    // The body may already finish in here; the returned handle then matches no living entry and
    // stopping it does nothing.
    Resume(e);
    return handle;
}

void RoutineScheduler::Resume(RoutineEntry* e) {
    // The old wait is cleared first because the body stores its next one while it runs.
    e->kind = WaitKind::None;
    e->pred = nullptr;
    ++depth_;
    e->running = true;
    e->current.resume();
    e->running = false;
    --depth_;
    if (e->dead) {
        // Stopped from inside its own body: the frame could only be destroyed once suspended.
        if (e->root) e->root.destroy();
        e->root = nullptr;
        e->current = nullptr;
    } else if (e->root.promise().done) {
        Kill(e);
    }
}

// Safe to repeat: the owner's routine count drops only on the first call. A frame that is
// executing cannot be destroyed, so in that case only the mark is set and Resume finishes the job.
void RoutineScheduler::Kill(RoutineEntry* e) {
    if (e->dead) return;
    e->dead = true;
    if (e->owner) --e->owner->routineCount_;
    e->pred = nullptr;
    if (e->running) return;  // destroyed by Resume once the body suspends
    Routine::Handle root = e->root;
    e->root = nullptr;
    e->current = nullptr;
    // Destroying the root frame destroys any nested routine it is awaiting, running locals' destructors.
    if (root) root.destroy();
}

void RoutineScheduler::Stop(Behaviour* owner, RoutineHandle handle) {
    if (!handle) return;
    for (RoutineEntry* e : active_)
        if (!e->dead && e->id == handle.id && e->owner == owner) {
            Kill(e);
            break;
        }
    if (depth_ == 0) Purge();
}

void RoutineScheduler::StopAll(Behaviour* owner) {
    if (owner && owner->routineCount_ == 0) return;
    for (std::size_t i = 0; i < active_.size(); ++i) {
        RoutineEntry* e = active_[i];
        if (!e->dead && e->owner == owner) Kill(e);
    }
    if (depth_ == 0) Purge();
}

void RoutineScheduler::ResumeFrame() {
    ++depth_;
    const std::size_t n = active_.size();
    for (std::size_t i = 0; i < n; ++i) {
        RoutineEntry* e = active_[i];
        // A wait begun in this frame is passed over, so a next-frame wait really spans a frame
        // change.
        if (e->dead || e->frame == Time::frameCount) continue;
        bool ready = false;
        switch (e->kind) {
            case WaitKind::Seconds: ready = Time::time >= e->until; break;
            case WaitKind::Realtime: ready = Time::unscaledTime >= e->until; break;
            case WaitKind::Until: ready = !e->pred || e->pred(); break;
            case WaitKind::NextFrame: ready = true; break;
            case WaitKind::EndOfFrame:
            case WaitKind::None: break;
        }
        if (ready && !e->dead) Resume(e);
    }
    --depth_;
    Purge();
}

void RoutineScheduler::ResumeEndOfFrame() {
    ++depth_;
    const std::size_t n = active_.size();
    for (std::size_t i = 0; i < n; ++i) {
        RoutineEntry* e = active_[i];
        // There is no frame check here, so a wait begun earlier in the same frame ends in that
        // frame. Each entry is visited once, so a body looping on this wait advances one step per
        // call.
        if (!e->dead && e->kind == WaitKind::EndOfFrame) Resume(e);
    }
    --depth_;
    Purge();
}

void RoutineScheduler::Purge() {
    if (depth_ != 0) return;
    auto it = std::remove_if(active_.begin(), active_.end(), [this](RoutineEntry* e) {
        if (!e->dead) return false;
        free_.push_back(e);
        return true;
    });
    active_.erase(it, active_.end());
}

std::size_t RoutineScheduler::activeCount() const {
    return static_cast<std::size_t>(std::count_if(active_.begin(), active_.end(), [](auto* e) { return !e->dead; }));
}

}  // namespace engine
