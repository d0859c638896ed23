#pragma once
#include <functional>
#include <glm/glm.hpp>
#include <utility>

#include "engine/tween/Tween.h"

namespace engine {

class Object;
class Transform;

// Entry points for tweens in the current scene (Scene::current()'s TweenManager):
//   Tweens::Move(transform(), {0, 0, 0}, 0.5f).SetEase(Ease::Linear).OnComplete([this] { ... });
// Each returns the new tween for fluent set-up; keep its TweenHandle across frames.
// Without a scene they log an error and return an inert tween.
class Tweens {
public:
    // Position in world or parent space; the *X/*Y/*Z forms move one axis and leave the others free.
    static Tween& Move(Transform& t, const glm::vec3& end, float duration);
    static Tween& MoveX(Transform& t, float end, float duration);
    static Tween& MoveY(Transform& t, float end, float duration);
    static Tween& MoveZ(Transform& t, float end, float duration);
    static Tween& LocalMove(Transform& t, const glm::vec3& end, float duration);
    static Tween& LocalMoveX(Transform& t, float end, float duration);
    static Tween& LocalMoveY(Transform& t, float end, float duration);
    static Tween& LocalMoveZ(Transform& t, float end, float duration);
    // Local scale.
    static Tween& Scale(Transform& t, const glm::vec3& end, float duration);
    static Tween& Scale(Transform& t, float uniform, float duration);
    static Tween& ScaleX(Transform& t, float end, float duration);
    static Tween& ScaleY(Transform& t, float end, float duration);
    // Euler angles in degrees (world / local). An endless spin:
    //   LocalRotate(t, {0, 0, 180}, 1, RotateMode::FastBeyond360).SetEase(Ease::Linear).SetLoops(-1, LoopType::Incremental)
    static Tween& Rotate(Transform& t, const glm::vec3& endEuler, float duration, RotateMode mode = RotateMode::Fast);
    static Tween& LocalRotate(Transform& t, const glm::vec3& endEuler, float duration,
                              RotateMode mode = RotateMode::Fast);

    // A value through a getter and a setter; the end value's type (float, vec2, vec3, vec4) picks
    // the setter's argument. Small captures keep the tween allocation-free. SetTarget ties the
    // tween to an object (kill by target, dies with it).
    template <class Get, class Set>
    static Tween& To(Get getter, Set setter, float end, float duration) {
        return ToVector([g = std::move(getter)]() { return glm::vec4(static_cast<float>(g()), 0.f, 0.f, 0.f); },
                        [s = std::move(setter)](const glm::vec4& v) { s(v.x); }, glm::vec4(end, 0.f, 0.f, 0.f),
                        duration);
    }
    template <class Get, class Set>
    static Tween& To(Get getter, Set setter, const glm::vec2& end, float duration) {
        return ToVector([g = std::move(getter)]() { return glm::vec4(glm::vec2(g()), 0.f, 0.f); },
                        [s = std::move(setter)](const glm::vec4& v) { s(glm::vec2(v)); }, glm::vec4(end, 0.f, 0.f),
                        duration);
    }
    template <class Get, class Set>
    static Tween& To(Get getter, Set setter, const glm::vec3& end, float duration) {
        return ToVector([g = std::move(getter)]() { return glm::vec4(glm::vec3(g()), 0.f); },
                        [s = std::move(setter)](const glm::vec4& v) { s(glm::vec3(v)); }, glm::vec4(end, 0.f), duration);
    }
    template <class Get, class Set>
    static Tween& To(Get getter, Set setter, const glm::vec4& end, float duration) {
        return ToVector([g = std::move(getter)]() { return glm::vec4(g()); },
                        [s = std::move(setter)](const glm::vec4& v) { s(v); }, end, duration);
    }
    // The untyped form behind To.
    static Tween& ToVector(std::function<glm::vec4()> getter, std::function<void(const glm::vec4&)> setter,
                           const glm::vec4& end, float duration);

    // An empty sequence; see Tween::Append.
    static Tween& Sequence();
    // Runs fn after `delay` seconds (scaled unless SetUpdate(true)).
    static Tween& DelayedCall(float delay, std::function<void()> fn);

    // See TweenManager::Kill.
    static int Kill(const Object* target, bool complete = false);
    static int KillAll(bool complete = false);

private:
    static Tween& Make();
};

}  // namespace engine
