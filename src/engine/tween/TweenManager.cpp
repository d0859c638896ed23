/*
 * Hands out pooled tweens and steps the active ones once per frame. Create takes a recycled tween
 * or the next unused slot and appends it to active_; TweenPhase steps that list, then Purge
 * compacts it and recycles what has ended. Callbacks may append to active_ during a loop, so loops
 * that run them fix their count first, and only Purge shrinks the list. Children of a sequence are
 * skipped here and reached through their parent.
 */
#include "engine/tween/TweenManager.h"

#include "engine/core/Time.h"

namespace engine {

TweenManager::TweenManager(Scene&) : token_(std::make_shared<TweenManager*>(this)) {}

// Handles reach the manager through this shared cell, so one that holds it locked reads null
// rather than a dangling pointer.
TweenManager::~TweenManager() { *token_ = nullptr; }

TweenManager* TweenManager::Current() {
    Scene* s = Scene::current();
    return s ? &s->RequireSystem<TweenManager>() : nullptr;
}

Tween& TweenManager::Create() {
    Tween* t;
    if (!free_.empty()) {
        t = free_.back();
        free_.pop_back();
    } else {
        // With chunks of 64, the 65th tween in use at once triggers the second chunk.
        if (handedOut_ == slots_.size()) Grow();
        t = slots_[handedOut_++];
    }
    t->state_ = Tween::State::Active;
    active_.push_back(t);
    return *t;
}

void TweenManager::Grow() {
    // Made a chunk at a time: a wave starting many tweens at once costs one allocation, not one each.
    std::unique_ptr<Tween[]> made(new Tween[kChunk]);
    Tween* chunk = made.get();
    chunks_.push_back(std::move(made));
    for (std::size_t i = 0; i < kChunk; ++i) {
        chunk[i].manager_ = this;
        chunk[i].index_ = static_cast<std::uint32_t>(slots_.size());
        slots_.push_back(&chunk[i]);
    }
    // Room for every slot, so Recycle's push_back never has to allocate.
    free_.reserve(slots_.size());
}

Tween* TweenManager::Resolve(std::uint32_t index, std::uint32_t generation) const {
    if (index >= handedOut_) return nullptr;
    Tween* t = slots_[index];
    // A differing generation means the handle belongs to an earlier use of the slot.
    return t->generation_ == generation ? t : nullptr;
}

bool TweenManager::Matches(const Tween& t, const Object* target) {
    if (t.state_ != Tween::State::Active || t.TargetDead()) return false;
    const Object* own = t.target_.get();
    return own && (own == target || static_cast<const Object*>(t.targetObject_) == target);
}

int TweenManager::Kill(const Object* target, bool complete) {
    if (!target) return 0;
    int count = 0;
    // Completing runs callbacks, which may start new tweens; those are not touched.
    const std::size_t n = active_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Tween* t = active_[i];
        if (t->parent_ || t->state_ != Tween::State::Active) continue;
        if (Matches(*t, target)) {
            t->Kill(complete);
            ++count;
            continue;
        }
        // Reached only when the sequence itself does not match: two matching children add 2 to the
        // count, while a matching sequence adds 1.
        for (std::size_t k = 0; k < t->entries_.size(); ++k) {
            Tween* c = t->entries_[k].tween;
            if (c && Matches(*c, target)) {
                c->Kill(complete);
                ++count;
            }
        }
    }
    return count;
}

int TweenManager::KillAll(bool complete) {
    int count = 0;
    const std::size_t n = active_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Tween* t = active_[i];
        if (t->parent_ || t->state_ != Tween::State::Active) continue;
        t->Kill(complete);
        ++count;
    }
    return count;
}

std::size_t TweenManager::activeCount() const {
    std::size_t n = 0;
    for (const Tween* t : active_)
        if (!t->parent_ && t->IsActive()) ++n;
    return n;
}

void TweenManager::TweenPhase() {
    const double scaled = static_cast<double>(Time::deltaTime);
    const double real = static_cast<double>(Time::unscaledDeltaTime);
    // Tweens made during the phase (by callbacks) start next frame.
    const std::size_t n = active_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Tween* t = active_[i];
        if (t->parent_ || t->state_ != Tween::State::Active) continue;
        if (t->TargetDead()) {
            // Ended without Step or Kill, so no callbacks run; paused tweens are checked too.
            t->state_ = Tween::State::Done;
            continue;
        }
        if (!t->paused_) t->Step(t->realtime_ ? real : scaled);
    }
    // Waits until the loop is over, because a tween recycled midway could be handed out again
    // while still listed in active_.
    Purge();
}

void TweenManager::Recycle(Tween* t) {
    // Children go first, while entries_ still lists them; callback entries have no tween.
    for (auto& e : t->entries_)
        if (e.tween) Recycle(e.tween);
    t->Reset();
    free_.push_back(t);
}

void TweenManager::Purge() {
    std::size_t keep = 0;
    for (std::size_t i = 0; i < active_.size(); ++i) {
        Tween* t = active_[i];
        if (t->state_ == Tween::State::Active && !t->parent_) {
            // keep never passes i, so compacting in place keeps the order. With A a running
            // sequence, B done and C a child of A, [A, B, C] becomes [A]: B is recycled, C stays
            // out of the pool until A ends.
            active_[keep++] = t;
        } else if (t->state_ == Tween::State::Done && !t->parent_) {
            // A sequence takes its children back to the pool with it.
            Recycle(t);
        }
    }
    active_.resize(keep);
}

}  // namespace engine
