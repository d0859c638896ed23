/*
 * Ties C++20 coroutines to the RoutineEntry they run under. Awaiting a Routine makes the child the
 * entry's current routine, finishing it hands that place back to the parent, and each wait stores
 * its condition through SetWait. A nested chain shares one entry, whose current handle marks the
 * innermost step.
 */
#include "engine/routine/Routine.h"

#include <spdlog/spdlog.h>

#include <exception>
#include <new>

#include "engine/core/BlockPool.h"
#include "engine/core/Time.h"
#include "engine/routine/RoutineScheduler.h"

namespace engine {

// Routines start with every spawn (entries, deaths, waits): their frames come from the block pool.
void* Routine::promise_type::operator new(std::size_t size) { return BlockPool::Take(size); }
void Routine::promise_type::operator delete(void* p, std::size_t size) noexcept { BlockPool::Give(p, size); }

// The exception ends here: the coroutine goes on to its final suspend, so an awaiting parent
// resumes as if the child had returned normally.
void Routine::promise_type::unhandled_exception() noexcept {
    try {
        std::rethrow_exception(std::current_exception());
    } catch (const std::exception& e) {
        spdlog::error("routine stopped by an exception: {}", e.what());
    } catch (...) {
        spdlog::error("routine stopped by an unknown exception");
    }
    done = true;
}

coro::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
    auto& p = h.promise();
    p.done = true;
    if (p.parent) {
        if (p.entry) p.entry->current = p.parent;
        return p.parent;
    }
    return coro::noop_coroutine();
}

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (h_) h_.destroy();
        h_ = o.h_;
        o.h_ = nullptr;
    }
    return *this;
}

Routine::~Routine() {
    if (h_) h_.destroy();
}

// The child is still at its initial suspend, so returning its handle starts it at once.
coro::coroutine_handle<> Routine::await_suspend(Handle awaiting) noexcept {
    auto& child = h_.promise();
    child.parent = awaiting;
    child.entry = awaiting.promise().entry;
    if (child.entry) child.entry->current = h_;
    return h_;
}

namespace detail {
void SetWait(Routine::Handle h, WaitKind kind, double seconds, std::function<bool()> pred) {
    RoutineEntry* e = h.promise().entry;
    if (!e) return;
    e->current = h;
    e->kind = kind;
    e->frame = Time::frameCount;
    e->pred = std::move(pred);
    // An absolute deadline: waiting 2.5 s at time 10 gives 12.5.
    if (kind == WaitKind::Seconds) e->until = Time::time + seconds;
    if (kind == WaitKind::Realtime) e->until = Time::unscaledTime + seconds;
}
}  // namespace detail

}  // namespace engine
