#pragma once
#include <cstdint>
#include <memory>

namespace engine {

class Tween;
class TweenManager;

// A safe reference to a tween: reads as inactive once the tween has completed or been killed,
// even after its pooled slot was reused, and after its scene is gone.
class TweenHandle {
public:
    TweenHandle() = default;

    // The tween while it is active (running or paused), else null.
    Tween* get() const;
    bool IsActive() const { return get() != nullptr; }
    bool IsPlaying() const;
    void Kill(bool complete = false);
    void Complete();
    void Pause();
    void Play();
    void reset() { *this = TweenHandle{}; }
    explicit operator bool() const { return IsActive(); }

private:
    friend class Tween;
    std::weak_ptr<TweenManager*> owner_;
    std::uint32_t index_ = 0;
    std::uint32_t generation_ = 0;
};

}  // namespace engine
