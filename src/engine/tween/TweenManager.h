#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/tween/Tween.h"

namespace engine {

// The scene's tweens: a pool of Tween objects advanced once per frame in the tween phase,
// by Time::deltaTime (or Time::unscaledDeltaTime for real-time tweens). Ended tweens go back to
// the pool at the end of the phase, so a running game makes no new ones after warm-up.
class TweenManager : public SceneSystem {
public:
    explicit TweenManager(Scene& scene);
    ~TweenManager() override;

    // The current scene's manager (made on first use); null when there is no scene.
    static TweenManager* Current();

    // A fresh tween with default settings that animates nothing (a timer until set up).
    Tween& Create();
    // Kills (optionally completing) every tween whose target is `target`; a GameObject also
    // matches tweens on any of its components (its Transform included). Returns how many.
    int Kill(const Object* target, bool complete = false);
    int KillAll(bool complete = false);

    // Tweens running or paused, sequences counted once.
    std::size_t activeCount() const;
    // Tweens handed out so far (active or back in the pool).
    std::size_t poolSize() const { return handedOut_; }

    void TweenPhase() override;

    // Internal: handle look-up.
    Tween* Resolve(std::uint32_t index, std::uint32_t generation) const;
    const std::shared_ptr<TweenManager*>& token() const { return token_; }

private:
    static bool Matches(const Tween& t, const Object* target);
    void Recycle(Tween* t);
    void Purge();
    void Grow();

    static constexpr std::size_t kChunk = 64;
    std::vector<std::unique_ptr<Tween[]>> chunks_;
    std::vector<Tween*> slots_;  // every tween made, by index; the first handedOut_ have been used
    std::size_t handedOut_ = 0;
    std::vector<Tween*> free_;
    std::vector<Tween*> active_;
    std::shared_ptr<TweenManager*> token_;
};

}  // namespace engine
