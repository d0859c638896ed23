#include "engine/routine/Routine.h"

#include <spdlog/spdlog.h>

#include <array>
#include <exception>
#include <new>
#include <vector>

#include "engine/core/Time.h"
#include "engine/routine/RoutineScheduler.h"

namespace engine {


#if defined(__SANITIZE_ADDRESS__)
// Under AddressSanitizer frames come straight from the heap, so a frame used after its routine
// ended is reported instead of hidden by the pool.
void* Routine::promise_type::operator new(std::size_t size) { return ::operator new(size); }
void Routine::promise_type::operator delete(void* p, std::size_t) noexcept { ::operator delete(p); }
#else
namespace {
// Size classes of 64 bytes up to 4 KiB; larger frames use the global heap.
constexpr std::size_t kClass = 64;
constexpr std::size_t kClasses = 64;
std::array<std::vector<void*>, kClasses>& FramePool() {
    // Never destroyed: frames may still be returned by objects torn down at exit.
    static auto* pool = new std::array<std::vector<void*>, kClasses>();
    return *pool;
}
std::size_t ClassOf(std::size_t size) { return (size + kClass - 1) / kClass - 1; }
}  // namespace

void* Routine::promise_type::operator new(std::size_t size) {
    std::size_t c = ClassOf(size);
    if (c >= kClasses) return ::operator new(size);
    auto& bucket = FramePool()[c];
    if (!bucket.empty()) {
        void* p = bucket.back();
        bucket.pop_back();
        return p;
    }
    bucket.reserve(bucket.capacity() + 16);
    return ::operator new((c + 1) * kClass);
}

void Routine::promise_type::operator delete(void* p, std::size_t size) noexcept {
    std::size_t c = ClassOf(size);
    if (c >= kClasses) {
        ::operator delete(p);
        return;
    }
    FramePool()[c].push_back(p);  // capacity reserved when the frame was made
}
#endif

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
    if (kind == WaitKind::Seconds) e->until = Time::time + seconds;
    if (kind == WaitKind::Realtime) e->until = Time::unscaledTime + seconds;
}
}  // namespace detail

}  // namespace engine
